/*
 * Paints a flag and its diagonal band, with Qt Quick items around the two painting functions. Both
 * functions take their strips from one geometry helper, so the band keeps the same proportions
 * wherever it appears. The band alone is left unclipped for the caller to cut, while the flag mark
 * cuts its strips to a rounded outline. The items hold the parameters and ask for a repaint when
 * these change.
 */
#include "elements/flag_painting.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qelt {

namespace {

// The white strip and the dark strip over it, in the coordinates of the painted area.
struct BandPaths {
    QPainterPath white;
    QPainterPath dark;
};

// Builds both strips lying flat around the origin, then turns and moves them together. For a 100 ×
// 100 area, corner to corner with factor 0.42, the white strip is 42 thick and the dark one 29.4,
// which leaves 6.3 of white on either side.
BandPaths bandPaths(const QSizeF &size, QPointF from, QPointF to, qreal widthFactor)
{
    const QPointF p1(from.x() * size.width(), from.y() * size.height());
    const QPointF p2(to.x() * size.width(), to.y() * size.height());
    const QPointF d = p2 - p1;
    // The extra length adds the longer side at both ends, so the strip's square ends fall outside
    // the area when the points lie on or beyond its edges.
    const qreal length = std::hypot(d.x(), d.y()) + 2 * std::max(size.width(), size.height());
    const qreal thickness = std::min(size.width(), size.height()) * widthFactor;

    QTransform along;
    along.translate((p1.x() + p2.x()) / 2, (p1.y() + p2.y()) / 2);
    // QTransform applies the latest operation first: the strip is turned about its own centre and
    // then moved to the midpoint. The reverse order would swing it around the area's corner.
    along.rotateRadians(std::atan2(d.y(), d.x()));
    BandPaths paths;
    QPainterPath white;
    white.addRect(QRectF(-length / 2, -thickness / 2, length, thickness));
    QPainterPath dark;
    dark.addRect(QRectF(-length / 2, -thickness * 0.35, length, thickness * 0.7));
    paths.white = along.map(white);
    paths.dark = along.map(dark);
    return paths;
}

} // namespace

void paintFlagBand(QPainter &painter, const QSizeF &size, QPointF from, QPointF to,
                   qreal widthFactor, qreal opacity)
{
    const BandPaths band = bandPaths(size, from, to, widthFactor);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies with the opacity already set on the painter instead of replacing it. As the
    // strips are filled one after the other, white shows through the dark strip when the opacity
    // is below 1.
    painter.setOpacity(painter.opacity() * opacity);
    painter.fillPath(band.white, Qt::white);
    painter.fillPath(band.dark, QColor::fromRgb(kFlagDark));
    painter.restore();
}

// ---- FlagBandPainter -------------------------------------------------------------------

FlagBandPainter::FlagBandPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

// The setters call this after storing a value that differs, so bindings that write the same value
// again cause no repaint.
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

// The field and the band, each cut to the rounded outline as a path, so that every
// edge stays antialiased under any transformation of the painter.
void paintFlagMark(QPainter &painter, const QSizeF &size, qreal radius)
{
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), size), radius, radius);
    // Running from corner to corner, the band follows the diagonal of a flag that is not square,
    // too.
    const BandPaths band = bandPaths(size, {0, 0}, {1, 1}, 0.42);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, QColor::fromRgb(kFlagField));
    painter.fillPath(band.white.intersected(outline), Qt::white);
    painter.fillPath(band.dark.intersected(outline), QColor::fromRgb(kFlagDark));
    painter.restore();
}

FlagMarkPainter::FlagMarkPainter(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // The properties are written straight to their members, so this signal is the place to ask for
    // a repaint.
    connect(this, &FlagMarkPainter::flagChanged, this, [this] { update(); });
}

void FlagMarkPainter::paint(QPainter *painter)
{
    // Read from the last call back: the flag's centre goes to the origin, is turned there, and
    // then moves to the item's centre. QPainter::rotate takes degrees, hence the conversion from
    // radians.
    painter->translate(width() / 2, height() / 2);
    painter->rotate(m_tilt * 180 / M_PI);
    painter->translate(-m_flagWidth / 2, -m_flagHeight / 2);
    paintFlagMark(*painter, QSizeF(m_flagWidth, m_flagHeight), m_radius);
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
        // The size acts as the implicit size, so a layout or an explicit width can still override
        // it.
        setImplicitSize(size, size);
        Q_EMIT sizeChanged();
        update();
    }
}

void NorvaleLogo::paint(QPainter *painter)
{
    // Uses the item's real size, not m_size: a 40 × 30 item gets a square of side 30, moved 5 to
    // the right, with radius 9.
    const qreal side = std::min(width(), height());
    painter->translate((width() - side) / 2, (height() - side) / 2);
    paintFlagMark(*painter, QSizeF(side, side), side * 0.3);
}

} // namespace qelt
