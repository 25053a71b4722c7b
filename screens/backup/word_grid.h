#pragma once

#include "screens/backup/backup_screen_model.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qelt {

// The words of a recovery phrase in numbered cells, filled row by row. While `blurred`
// the cells are drawn through a Gaussian blur of `blurSigma`, so that no word can be read.
// The words come from the backup model, one at a time while painting, and each copy is
// wiped once drawn: the grid keeps none of them.
class WordGrid : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qelt::BackupScreenModel *source READ source WRITE setSource NOTIFY gridChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY gridChanged)
    Q_PROPERTY(qreal cellHeight READ cellHeight WRITE setCellHeight NOTIFY gridChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY gridChanged)
    Q_PROPERTY(qreal cellRadius MEMBER m_cellRadius NOTIFY gridChanged)
    Q_PROPERTY(bool blurred READ blurred WRITE setBlurred NOTIFY gridChanged)
    Q_PROPERTY(qreal blurSigma MEMBER m_blurSigma NOTIFY gridChanged)
    Q_PROPERTY(QColor cellColor MEMBER m_cellColor NOTIFY gridChanged)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor NOTIFY gridChanged)
    Q_PROPERTY(QColor indexColor MEMBER m_indexColor NOTIFY gridChanged)
    Q_PROPERTY(QColor wordColor MEMBER m_wordColor NOTIFY gridChanged)
    Q_PROPERTY(QFont indexFont MEMBER m_indexFont NOTIFY gridChanged)
    Q_PROPERTY(QFont wordFont MEMBER m_wordFont NOTIFY gridChanged)
    Q_PROPERTY(int rows READ rows NOTIFY gridChanged)

public:
    explicit WordGrid(QQuickItem *parent = nullptr);

    BackupScreenModel *source() const { return m_source; }
    int wordCount() const { return m_source ? m_source->wordCount() : 0; }
    int columns() const { return m_columns; }
    qreal cellHeight() const { return m_cellHeight; }
    qreal spacing() const { return m_spacing; }
    bool blurred() const { return m_blurred; }
    int rows() const;
    void setSource(BackupScreenModel *source);
    void setColumns(int columns);
    void setCellHeight(qreal height);
    void setSpacing(qreal spacing);
    void setBlurred(bool blurred);

    // Where the cell of the word at `index` (from 0) lies, in item coordinates.
    Q_INVOKABLE QRectF cellRect(int index) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void gridChanged();

private:
    void changed();
    void paintCells(QPainter &painter) const;

    QPointer<BackupScreenModel> m_source;
    int m_columns = 3;
    qreal m_cellHeight = 48;
    qreal m_spacing = 10;
    qreal m_cellRadius = 12;
    bool m_blurred = true;
    qreal m_blurSigma = 9;
    QColor m_cellColor = Qt::black;
    QColor m_borderColor = Qt::transparent;
    QColor m_indexColor = Qt::gray;
    QColor m_wordColor = Qt::white;
    QFont m_indexFont;
    QFont m_wordFont;
};

// Lets screen readers read the words while they are shown (word_grid_accessible.cpp).
void installWordGridAccessible();
// Tells readers that the grid's words came or went.
void notifyWordGridAccessible(WordGrid *grid);

} // namespace qelt
