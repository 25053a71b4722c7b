/*
 * Paints a three-quarter ring with round ends, repainting when its colour or stroke width changes.
 */
#include "elements/progress_arc.h"

#include <QPainter>
#include <QPen>

namespace qelt {

ProgressArc::ProgressArc(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ProgressArc::setColor(const QColor &color)
{
    if (color != m_color) {
        m_color = color;
        Q_EMIT arcChanged();
        update();
    }
}

void ProgressArc::setStrokeWidth(qreal width)
{
    if (!qFuzzyCompare(width, m_strokeWidth)) {
        m_strokeWidth = width;
        Q_EMIT arcChanged();
        update();
    }
}

void ProgressArc::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, m_strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    // The stroke is centred on the arc, so half its width is kept free to stay inside the item.
    const qreal inset = m_strokeWidth / 2;
    // Angles are in sixteenths of a degree, counter-clockwise from 3 o'clock: the arc starts at 12
    // o'clock and runs clockwise to 9 o'clock.
    painter->drawArc(QRectF(inset, inset, width() - 2 * inset, height() - 2 * inset), 90 * 16,
                     -270 * 16);
}

} // namespace qelt
