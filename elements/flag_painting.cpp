#include "elements/flag_painting.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qelt {

void paintFlagBand(QPainter &painter, const QSizeF &size, QPointF from, QPointF to,
                   qreal widthFactor, qreal opacity)
{
    const QPointF p1(from.x() * size.width(), from.y() * size.height());
    const QPointF p2(to.x() * size.width(), to.y() * size.height());
    const QPointF d = p2 - p1;
    const qreal length = std::hypot(d.x(), d.y()) + 2 * std::max(size.width(), size.height());
    const qreal thickness = std::min(size.width(), size.height()) * widthFactor;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.translate((p1 + p2) / 2);
    painter.rotate(std::atan2(d.y(), d.x()) * 180 / M_PI);
    painter.setOpacity(painter.opacity() * opacity);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(-length / 2, -thickness / 2, length, thickness));
    painter.setBrush(QColor::fromRgb(kFlagDark));
    painter.drawRect(QRectF(-length / 2, -thickness * 0.35, length, thickness * 0.7));
    painter.restore();
}

// ---- FlagBandPainter -------------------------------------------------------------------

FlagBandPainter::FlagBandPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void FlagBandPainter::changed()
{
    Q_EMIT bandChanged();
    update();
}

void FlagBandPainter::setFrom(QPointF from)
{
    if (from != m_from) {
        m_from = from;
        changed();
    }
}

void FlagBandPainter::setTo(QPointF to)
{
    if (to != m_to) {
        m_to = to;
        changed();
    }
}

void FlagBandPainter::setWidthFactor(qreal widthFactor)
{
    if (!qFuzzyCompare(widthFactor, m_widthFactor)) {
        m_widthFactor = widthFactor;
        changed();
    }
}

void FlagBandPainter::setBandOpacity(qreal opacity)
{
    if (!qFuzzyCompare(opacity, m_opacity)) {
        m_opacity = opacity;
        changed();
    }
}

void FlagBandPainter::paint(QPainter *painter)
{
    paintFlagBand(*painter, size(), m_from, m_to, m_widthFactor, m_opacity);
}

// ---- FlagMarkPainter -------------------------------------------------------------------

namespace {

// The field with its band, then everything outside the rounded outline cut away with
// an antialiased edge (a clip path would give a hard one).
void paintFlag(QPainter &painter, const QSizeF &size, qreal radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgb(kFlagField));
    paintFlagBand(painter, size, {0, 0}, {1, 1}, 0.42, 1.0);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.fillPath(outline, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace

FlagMarkPainter::FlagMarkPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void FlagMarkPainter::setRadius(qreal radius)
{
    if (!qFuzzyCompare(radius, m_radius)) {
        m_radius = radius;
        Q_EMIT radiusChanged();
        update();
    }
}

void FlagMarkPainter::paint(QPainter *painter)
{
    paintFlag(*painter, size(), m_radius);
}

// ---- NorvaleLogo -----------------------------------------------------------------------

NorvaleLogo::NorvaleLogo(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(m_size, m_size);
}

void NorvaleLogo::setSize(qreal size)
{
    if (!qFuzzyCompare(size, m_size)) {
        m_size = size;
        setImplicitSize(size, size);
        Q_EMIT sizeChanged();
        update();
    }
}

void NorvaleLogo::paint(QPainter *painter)
{
    const qreal side = std::min(width(), height());
    painter->translate((width() - side) / 2, (height() - side) / 2);
    paintFlag(*painter, QSizeF(side, side), side * 0.3);
}

} // namespace qelt
