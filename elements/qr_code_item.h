#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstddef>
#include <vector>

class QPainter;

namespace qelt {

// A QR code of a text (byte mode, smallest version that holds it, error correction
// level M), drawn as a square in the middle of the item on a light background with a
// quiet zone of four modules. The three finder patterns are squares so that scanners lock
// on at once; every other dark module is a dot.
class QrCodeItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(QrCode)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor background READ background WRITE setBackground NOTIFY colorChanged)
    // Every module a plain square, in place of the round data modules.
    Q_PROPERTY(bool squareModules READ squareModules WRITE setSquareModules NOTIFY colorChanged)
    // Modules on each side of the symbol, without the quiet zone; 0 when nothing is drawn
    // (no text, or a text longer than a QR code holds).
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)

public:
    static constexpr int quietZone = 4;

    explicit QrCodeItem(QQuickItem *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor background() const { return m_background; }
    void setBackground(const QColor &color);
    int modules() const { return m_modules; }
    bool squareModules() const { return m_square; }
    void setSquareModules(bool square);

    // Where the modules are drawn, without the quiet zone, centred in the item; modules
    // of 2 to 6 pixels are whole pixels.
    QRectF symbolRect() const;
    // Whether the module at (row, column) of the symbol is dark.
    bool isDark(int row, int column) const { return m_dark[std::size_t(row) * m_modules + column]; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void textChanged();
    void colorChanged();

private:
    void encode();

    QString m_text;
    QColor m_color{0x0B, 0x0B, 0x0E};
    QColor m_background{Qt::white};
    int m_modules = 0;
    bool m_square = false;
    std::vector<bool> m_dark;
};

} // namespace qelt
