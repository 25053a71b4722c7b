#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qelt {

// The words of a recovery phrase in numbered cells, filled row by row. While `blurred`
// the cells are drawn through a Gaussian blur of `blurSigma`, so that no word can be read.
class WordGrid : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList words READ words WRITE setWords NOTIFY gridChanged)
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

    const QStringList &words() const { return m_words; }
    int columns() const { return m_columns; }
    qreal cellHeight() const { return m_cellHeight; }
    qreal spacing() const { return m_spacing; }
    bool blurred() const { return m_blurred; }
    int rows() const;
    void setWords(const QStringList &words);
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

    QStringList m_words;
    int m_columns = 3;
    qreal m_cellHeight = 48;
    qreal m_spacing = 10;
    qreal m_cellRadius = 12;
    bool m_blurred = true;
    qreal m_blurSigma = 9;
    QColor m_cellColor{0x14, 0x14, 0x17};
    QColor m_borderColor{0x27, 0x27, 0x2E};
    QColor m_indexColor{0x8F, 0x8F, 0x9A};
    QColor m_wordColor = Qt::white;
    QFont m_indexFont;
    QFont m_wordFont;
};

} // namespace qelt
