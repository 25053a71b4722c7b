/*
 * Draws the blurred shadow of a rounded rectangle as one image node of the scene graph. Property
 * and size changes set m_dirty and request an update; updatePaintNode then has render supply the
 * picture, uploads it as a texture and places it around the item, shifted by the offsets. Rendered
 * pictures are kept in a cache that all instances share.
 */
#include "elements/soft_shadow.h"

#include "elements/blur.h"

#include <QPainter>
#include <QList>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qelt {

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void SoftShadow::invalidate()
{
    m_dirty = true;
    Q_EMIT shadowChanged();
    update();
}

void SoftShadow::setColor(const QColor &color)
{
    if (color != m_color) {
        m_color = color;
        invalidate();
    }
}

void SoftShadow::setBlurRadius(qreal radius)
{
    if (!qFuzzyCompare(radius, m_blurRadius)) {
        m_blurRadius = radius;
        invalidate();
    }
}

void SoftShadow::setCornerRadius(qreal radius)
{
    if (!qFuzzyCompare(radius, m_cornerRadius)) {
        m_cornerRadius = radius;
        invalidate();
    }
}

void SoftShadow::setOffsetX(qreal offset)
{
    if (!qFuzzyCompare(offset, m_offsetX)) {
        m_offsetX = offset;
        invalidate();
    }
}

void SoftShadow::setOffsetY(qreal offset)
{
    if (!qFuzzyCompare(offset, m_offsetY)) {
        m_offsetY = offset;
        invalidate();
    }
}

void SoftShadow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Moving the item leaves the picture valid; only a new size calls for another one.
    if (newGeometry.size() != oldGeometry.size()) {
        m_dirty = true;
        update();
    }
}

qreal SoftShadow::margin() const
{
    // Beyond three sigma a Gaussian has almost faded out, so the picture's edge does not cut the
    // blur visibly. A sigma of 4 gives a margin of 13.
    return std::ceil(3 * blurRadiusToSigma(m_blurRadius)) + 1;
}

namespace {

// The shadows drawn so far, by everything that shapes them: the same shadow under
// several items (the home screen's tiles) is computed once.
struct ShadowKey {
    // The offsets are left out because they only move the finished picture.
    QSizeF size;
    qreal cornerRadius;
    qreal blurRadius;
    QRgb color;
    qreal dpr;
    bool operator==(const ShadowKey &o) const
    {
        return size == o.size && cornerRadius == o.cornerRadius && blurRadius == o.blurRadius && color == o.color
            && dpr == o.dpr;
    }
};

QList<std::pair<ShadowKey, QImage>> &shadowCache()
{
    static QList<std::pair<ShadowKey, QImage>> cache;
    return cache;
}

} // namespace

QImage SoftShadow::render(qreal dpr) const
{
    const ShadowKey key{size(), m_cornerRadius, m_blurRadius, m_color.rgba(), dpr};
    auto &cache = shadowCache();
    for (const auto &[cached, image] : std::as_const(cache))
        if (cached == key)
            return image;

    // A wide blur leaves no detail finer than a few pixels: it is computed on a picture
    // `shrink` times smaller than the device pixels and drawn enlarged with linear
    // filtering, which looks the same and costs a small part of the work.
    const qreal sigma = blurRadiusToSigma(m_blurRadius) * dpr;
    // A sigma below 8 device pixels keeps full resolution, 10 gives 2, and 32 or more gives the
    // limit of 8. The blur below divides sigma by the same number, so its width on screen stays
    // the same.
    const int shrink = std::clamp(int(sigma / 4), 1, 8);
    const qreal scale = dpr / shrink;
    const qreal m = margin();
    const QSizeF full(width() + 2 * m, height() + 2 * m);
    QImage mask(QSize(int(std::ceil(full.width() * scale)), int(std::ceil(full.height() * scale))),
                QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner block ends the painter before the blur works on the mask's pixels.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(m, m, width(), height()), m_cornerRadius, m_cornerRadius);
        p.fillPath(shape, Qt::black);
    }
    gaussianBlur(mask, sigma / shrink);

    QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(scale);
    const QRgb c = m_color.rgba();
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *a = mask.constScanLine(y);
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // The mask scales the colour's own alpha: 128 under a mask value of 128 gives 64. The
            // result is premultiplied, as the image format requires.
            const int alpha = qAlpha(c) * a[x] / 255;
            o[x] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
        }
    }
    // Holds at most 16 pictures and drops the one added first, however recently it was used.
    if (cache.size() >= 16)
        cache.removeFirst();
    cache.append({key, out});
    return out;
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    // With no area or no window there is nothing to draw; the old node is deleted here, since
    // returning null alone would leak it.
    if (width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its texture when a new one replaces it or when it is destroyed itself.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture, so one must be set even if no property changed.
        m_dirty = true;
    }
    if (m_dirty) {
        const QImage image = render(window()->effectiveDevicePixelRatio());
        node->setTexture(window()->createTextureFromImage(image));
        m_dirty = false;
    }
    const qreal m = margin();
    // Set on every update, with the same margin render used, so the picture is not stretched out
    // of place. For an item 100 wide and a margin of 13, it starts at -13 plus the offset and is
    // 126 wide.
    node->setRect(QRectF(-m + m_offsetX, -m + m_offsetY, width() + 2 * m, height() + 2 * m));
    return node;
}

} // namespace qelt
