/*
 * Exposes to QML a painted item whose colour and stroke width share one change signal, so a
 * binding to either is evaluated again when the other changes.
 */
#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qelt {

// Three quarters of a circle, the turning part of a circular progress indicator.
class ProgressArc : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY arcChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY arcChanged)

public:
    explicit ProgressArc(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    qreal strokeWidth() const { return m_strokeWidth; }
    void setColor(const QColor &color);
    void setStrokeWidth(qreal width);

    // May run on the render thread while the GUI thread waits.
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void arcChanged();

private:
    QColor m_color = Qt::white;
    qreal m_strokeWidth = 2.4;
};

} // namespace qelt
