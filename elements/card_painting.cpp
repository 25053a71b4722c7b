/*
 * Paints two gradient boxes for QML, the balance card and a bordered box, and tells where the
 * card's flag band begins at a given height. paintBalanceCard and balanceCardBandStart share the
 * band constants, so the painted band and the reported edge move together. Property changes end in
 * update(), which schedules the next paint().
 */
#include "elements/card_painting.h"

#include "elements/flag_painting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace qelt {

namespace {

// The flag band across the card's upper right, in fractions of the card's size.
const QPointF kBandFrom(0.66, -0.2);
const QPointF kBandTo(1.08, 0.62);
constexpr qreal kBandWidthFactor = 0.34;

} // namespace

qreal balanceCardBandStart(const QSizeF &size, qreal y)
{
    if (size.isEmpty())
        return 0;
    const QPointF p1(kBandFrom.x() * size.width(), kBandFrom.y() * size.height());
    const QPointF d(QPointF(kBandTo.x() * size.width(), kBandTo.y() * size.height()) - p1);
    // On a 300 × 200 card this is 200 * 0.34 / 2 = 34. At y = 0 the centre line is at 198 + 40 *
    // 126 / 164, about 228.7, and half the band measured level is 34 * 206.8 / 164, about 42.9, so
    // the band begins near 186.
    const qreal halfThickness = std::min(size.width(), size.height()) * kBandWidthFactor / 2;
    // The centre line at y, less the band's half thickness measured across the line.
    return p1.x() + (y - p1.y()) * d.x() / d.y() - halfThickness * std::hypot(d.x(), d.y()) / d.y();
}

void paintBalanceCard(QPainter &painter, const QSizeF &size, qreal radius, const CardFaceColors &colors)
{
    if (size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    painter.setClipPath(outline);

    QLinearGradient face(QPointF(0, 0), QPointF(size.width(), size.height()));
    face.setColorAt(0, colors.light);
    face.setColorAt(0.45, colors.middle);
    face.setColorAt(1, colors.dark);
    painter.fillRect(QRectF(QPointF(0, 0), size), face);

    // Over the gradient and under the highlight, so the white sheen lies on the flag as well.
    paintFlagBand(painter, size, kBandFrom, kBandTo, kBandWidthFactor, 1.0);

    // Centred at (-0.9, -1.1) of the card's alignment space (-1 to 1 from edge to edge),
    // with a radius of 1.2 times the shorter side.
    const QPointF centre(size.width() * (1 - 0.9) / 2, size.height() * (1 - 1.1) / 2);
    // On a 300 × 200 card the centre is (15, -10), just above the top edge, and the radius is 240.
    QRadialGradient highlight(centre, 1.2 * std::min(size.width(), size.height()));
    highlight.setColorAt(0, QColor(255, 255, 255, qRound(0.16 * 255)));
    highlight.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(QPointF(0, 0), size), highlight);
    painter.restore();
}

BalanceCardPainter::BalanceCardPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The colours notify through radiusChanged too, so this one connection repaints for them as
    // well.
    connect(this, &BalanceCardPainter::radiusChanged, this, [this] { update(); });
}

void BalanceCardPainter::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

qreal BalanceCardPainter::bandStartAt(qreal y) const
{
    return balanceCardBandStart(size(), y);
}

void BalanceCardPainter::paint(QPainter *painter)
{
    paintBalanceCard(*painter, size(), m_radius, {m_light, m_middle, m_dark});
}

DiagonalGradientBox::DiagonalGradientBox(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &DiagonalGradientBox::boxChanged, this, [this] { update(); });
}

void DiagonalGradientBox::paint(QPainter *painter)
{
    const QSizeF area = size();
    if (area.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(QPointF(0, 0), QPointF(area.width(), area.height()));
    fill.setColorAt(0, m_startColor);
    // Both this stop and the last carry the end colour, so it stays flat from here to the corner.
    // QGradient takes positions from 0 to 1 only, hence the clamp.
    fill.setColorAt(std::clamp(m_endStop, 0.0, 1.0), m_endColor);
    fill.setColorAt(1, m_endColor);
    // The border is drawn inside the box, along its rounded outline.
    const qreal inset = m_borderColor.alpha() > 0 ? m_borderWidth / 2 : 0;
    const QRectF box = QRectF(QPointF(0, 0), area).adjusted(inset, inset, -inset, -inset);
    painter->setBrush(fill);
    if (inset > 0)
        painter->setPen(QPen(m_borderColor, m_borderWidth));
    else
        painter->setPen(Qt::NoPen);
    // The pen is centred on the path: with radius 16 and border 2 the path is inset by 1 and has
    // radius 15, which brings the border's outer edge back to 16.
    painter->drawRoundedRect(box, std::max<qreal>(0, m_radius - inset), std::max<qreal>(0, m_radius - inset));
}

} // namespace qelt
