#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace qelt {

// The three stops of the card's gradient, from the top-left corner to the bottom-right.
// The theme gives them (its accentLight, accent and accentDark).
struct CardFaceColors {
    QColor light;
    QColor middle;
    QColor dark;
};

// The face of the balance card on an area of `size`, clipped to its rounded outline of
// `radius`: the diagonal gradient of `colors` from the top-left to the bottom-right
// corner, the flag's band across the upper right, and a soft white highlight from the
// top-left.
void paintBalanceCard(QPainter &painter, const QSizeF &size, qreal radius, const CardFaceColors &colors);
// Where the flag band begins at height y of a card of `size`: everything left of it is
// clear of the band. The band leans right going down, so at the top of a line of text is
// where the line comes nearest to it.
qreal balanceCardBandStart(const QSizeF &size, qreal y);

class BalanceCardPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor lightColor MEMBER m_light NOTIFY radiusChanged)
    Q_PROPERTY(QColor middleColor MEMBER m_middle NOTIFY radiusChanged)
    Q_PROPERTY(QColor darkColor MEMBER m_dark NOTIFY radiusChanged)

public:
    explicit BalanceCardPainter(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    // balanceCardBandStart for this item's size.
    Q_INVOKABLE qreal bandStartAt(qreal y) const;

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void radiusChanged();

private:
    qreal m_radius = 30;
    QColor m_light = Qt::black;
    QColor m_middle = Qt::black;
    QColor m_dark = Qt::black;
};

// A rounded box filled with a diagonal gradient from `startColor` at the top-left corner
// to `endColor`, reached at `endStop` of the way to the bottom-right corner, with a
// border of `borderColor` (the intro card of the creation tabs).
class DiagonalGradientBox : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY boxChanged)
    Q_PROPERTY(QColor startColor MEMBER m_startColor NOTIFY boxChanged)
    Q_PROPERTY(QColor endColor MEMBER m_endColor NOTIFY boxChanged)
    Q_PROPERTY(qreal endStop MEMBER m_endStop NOTIFY boxChanged)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor NOTIFY boxChanged)
    Q_PROPERTY(qreal borderWidth MEMBER m_borderWidth NOTIFY boxChanged)

public:
    explicit DiagonalGradientBox(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void boxChanged();

private:
    qreal m_radius = 0;
    QColor m_startColor = Qt::black;
    QColor m_endColor = Qt::black;
    qreal m_endStop = 1;
    QColor m_borderColor = Qt::transparent;
    qreal m_borderWidth = 1;
};

} // namespace qelt
