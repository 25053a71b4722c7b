/*
 * Draws a blurred rounded rectangle as a texture in the scene graph. Setters and size changes only
 * mark the picture dirty and ask for an update; updatePaintNode() then calls render() and uploads
 * the result. A move of the item reuses the texture. render() and updatePaintNode() both take
 * their padding from margin(), and must agree on it or the picture would be stretched.
 */
#include "elements/soft_shadow.h"

#include "elements/blur.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>

namespace qelt {

SoftShadow::SoftShadow(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode().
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
    if (newGeometry.size() != oldGeometry.size()) {
        m_dirty = true;
        update();
    }
}

qreal SoftShadow::margin() const
{
    // Three sigmas hold nearly the whole Gaussian. For radius 10, sigma is 6.27, three sigmas are
    // 18.8, and the margin is 19 + 1 = 20; a 100 × 50 item then needs a 140 × 90 picture.
    return std::ceil(3 * blurRadiusToSigma(m_blurRadius)) + 1;
}

QImage SoftShadow::render(qreal dpr) const
{
    const qreal m = margin();
    const QSizeF full(width() + 2 * m, height() + 2 * m);
    QImage mask(QSize(int(std::ceil(full.width() * dpr)), int(std::ceil(full.height() * dpr))),
                QImage::Format_Alpha8);
    // A new QImage has undefined pixels.
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(m, m, width(), height()), m_cornerRadius, m_cornerRadius);
        p.fillPath(shape, Qt::black);
    }
    // The mask is in device pixels, so sigma is scaled too. The block above has ended the painter
    // before the blur changes its image.
    gaussianBlur(mask, blurRadiusToSigma(m_blurRadius) * dpr);

    QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    const QRgb c = m_color.rgba();
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *a = mask.constScanLine(y);
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // Coverage scales the colour's own alpha: 128 with a mask value of 128 gives 64. The
            // format of the output requires premultiplied channels.
            const int alpha = qAlpha(c) * a[x] / 255;
            o[x] = qPremultiply(qRgba(qRed(c), qGreen(c), qBlue(c), alpha));
        }
    }
    return out;
}

QSGNode *SoftShadow::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet, so one must be made even if the settings did not change.
        m_dirty = true;
    }
    if (m_dirty) {
        const QImage image = render(window()->effectiveDevicePixelRatio());
        node->setTexture(window()->createTextureFromImage(image));
        m_dirty = false;
    }
    const qreal m = margin();
    node->setRect(QRectF(-m + m_offsetX, -m + m_offsetY, width() + 2 * m, height() + 2 * m));
    return node;
}

} // namespace qelt
