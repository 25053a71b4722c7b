#pragma once

#include <QColor>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace qelt {

// Colours of the flag.
inline constexpr QRgb kFlagField = 0xFFE11937;
inline constexpr QRgb kFlagDark = 0xFF09090B;

// Paints the flag's diagonal band onto an area of `size`: a white strip from `from` to
// `to` (fractions of the size), long enough to overrun every edge and
// shorter side × widthFactor thick, with a dark strip of 0.7 of that thickness over it.
void paintFlagBand(QPainter &painter, const QSizeF &size, QPointF from, QPointF to,
                   qreal widthFactor, qreal opacity);

// The flag mark on an area of `size`: the red field with the band from its top-left to
// its bottom-right corner, everything outside the rounded outline of `radius` cut away.
void paintFlagMark(QPainter &painter, const QSizeF &size, qreal radius);

// The band as an item of its own (the faint band behind the onboarding screen).
class FlagBandPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QPointF from READ from WRITE setFrom NOTIFY bandChanged)
    Q_PROPERTY(QPointF to READ to WRITE setTo NOTIFY bandChanged)
    Q_PROPERTY(qreal widthFactor READ widthFactor WRITE setWidthFactor NOTIFY bandChanged)
    // Opacity of each of the two strips (the item's own opacity would blend them as one).
    Q_PROPERTY(qreal bandOpacity READ bandOpacity WRITE setBandOpacity NOTIFY bandChanged)

public:
    explicit FlagBandPainter(QQuickItem *parent = nullptr);

    QPointF from() const { return m_from; }
    QPointF to() const { return m_to; }
    qreal widthFactor() const { return m_widthFactor; }
    qreal bandOpacity() const { return m_opacity; }
    void setFrom(QPointF from);
    void setTo(QPointF to);
    void setWidthFactor(qreal widthFactor);
    void setBandOpacity(qreal opacity);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void bandChanged();

private:
    void changed();

    QPointF m_from{0, 0};
    QPointF m_to{1, 1};
    qreal m_widthFactor = 0.42;
    qreal m_opacity = 1.0;
};

// The flag itself: the red field with the band from its top-left to its bottom-right
// corner, clipped to a rounded rectangle, flagWidth × flagHeight, centred in the item
// and turned by `tilt` radians (the painter turns it, so its edges stay smooth; make the
// item large enough for the turned flag). FlagMark.qml adds the size rule and the glow.
class FlagMarkPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal flagWidth MEMBER m_flagWidth NOTIFY flagChanged)
    Q_PROPERTY(qreal flagHeight MEMBER m_flagHeight NOTIFY flagChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY flagChanged)
    Q_PROPERTY(qreal tilt MEMBER m_tilt NOTIFY flagChanged)

public:
    explicit FlagMarkPainter(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void flagChanged();

private:
    qreal m_flagWidth = 0;
    qreal m_flagHeight = 0;
    qreal m_radius = 0;
    qreal m_tilt = 0;
};

// The network's logo: the flag's field and band on a rounded square, size × size.
class NorvaleLogo : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit NorvaleLogo(QQuickItem *parent = nullptr);

    qreal size() const { return m_size; }
    void setSize(qreal size);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sizeChanged();

private:
    qreal m_size = 37.5;
};

} // namespace qelt
