#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qelt {

// The blurred shadow (or glow) of a rounded rectangle the size of this item. It is
// drawn outside the item's bounds; put it under the shape it belongs to. Computed on
// the CPU, so it looks the same with every scene graph backend, on a picture made
// smaller by the blur's width (a wide blur has no fine detail), and kept for items
// that cast the same shadow.
class SoftShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shadowChanged)
    // Blur radius as design tools give it (sigma = 0.57735 × radius + 0.5).
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shadowChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shadowChanged)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY shadowChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY shadowChanged)

public:
    explicit SoftShadow(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    qreal blurRadius() const { return m_blurRadius; }
    qreal cornerRadius() const { return m_cornerRadius; }
    qreal offsetX() const { return m_offsetX; }
    qreal offsetY() const { return m_offsetY; }
    void setColor(const QColor &color);
    void setBlurRadius(qreal radius);
    void setCornerRadius(qreal radius);
    void setOffsetX(qreal offset);
    void setOffsetY(qreal offset);

    // The shadow picture for a device pixel ratio (its own ratio tells how many of its
    // pixels make one item unit), and how far it reaches beyond the shape on every side
    // (in item units).
    QImage render(qreal devicePixelRatio) const;
    qreal margin() const;

Q_SIGNALS:
    void shadowChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void invalidate();

    QColor m_color = Qt::black;
    qreal m_blurRadius = 10;
    qreal m_cornerRadius = 0;
    qreal m_offsetX = 0;
    qreal m_offsetY = 0;
    bool m_dirty = true;
};

} // namespace qelt
