/*
 * Encodes a text with libqrencode into a grid of dark and light modules and paints that grid. A
 * new text is encoded at once into m_modules and m_dark, while colours and module shape only
 * schedule a repaint. symbolRect fits the grid to the item's size, and paint derives the position
 * of its cells from that rectangle.
 */
#include "elements/qr_code_item.h"

#include <QPainter>
#include <QRectF>

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qelt {

namespace {

// Modules along one side of a finder pattern.
constexpr int kFinder = 7;
// Diameter of a data dot as a share of the module: a small gap keeps the dots apart.
constexpr qreal kDot = 0.9;

} // namespace

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void QrCodeItem::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Encoding comes before the signal because textChanged also announces the module count, which
    // handlers must find up to date.
    encode();
    Q_EMIT textChanged();
    update();
}

void QrCodeItem::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void QrCodeItem::setBackground(const QColor &color)
{
    if (color == m_background)
        return;
    m_background = color;
    Q_EMIT colorChanged();
    update();
}

void QrCodeItem::setSquareModules(bool square)
{
    if (square == m_square)
        return;
    m_square = square;
    Q_EMIT colorChanged();
    update();
}

void QrCodeItem::encode()
{
    // Reset first, so that an empty text or a failed encoding leaves no modules and paint stops
    // after the background.
    m_modules = 0;
    m_dark.clear();
    const QByteArray bytes = m_text.toUtf8();
    if (bytes.isEmpty())
        return;
    // Version 0: the smallest that holds the data. Too much data gives no code.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return;
    m_modules = code->width;
    m_dark.resize(std::size_t(m_modules) * m_modules);
    // The lowest bit of a libqrencode byte tells dark from light; the others describe the module's
    // role. The bytes run row by row, the order isDark relies on.
    for (std::size_t i = 0; i < m_dark.size(); ++i)
        m_dark[i] = (code->data[i] & 1) != 0;
}

QRectF QrCodeItem::symbolRect() const
{
    const qreal side = std::floor(std::min(width(), height()));
    if (m_modules == 0 || side <= 0)
        return QRectF();
    // The quiet zone counts towards the fit. For 21 modules in a side of 100, span is 29 and cell
    // 3.45, floored to 3; the symbol is then 63 wide and starts at 19.
    const int span = m_modules + 2 * quietZone;
    qreal cell = side / span;
    // Small modules are kept to whole pixels so that their edges stay sharp; large ones
    // fill the item.
    if (cell >= 2 && cell < 6)
        cell = std::floor(cell);
    const qreal extent = cell * m_modules;
    return QRectF(std::round((width() - extent) / 2), std::round((height() - extent) / 2), extent, extent);
}

void QrCodeItem::paint(QPainter *painter)
{
    const qreal side = std::floor(std::min(width(), height()));
    if (side <= 0)
        return;
    // Covers the whole square, so the quiet zone gets the background colour too.
    painter->fillRect(QRectF((width() - side) / 2, (height() - side) / 2, side, side), m_background);
    if (m_modules == 0)
        return;

    const QRectF symbol = symbolRect();
    const qreal cell = symbol.width() / m_modules;
    const QPointF origin = symbol.topLeft();
    const auto cellRect = [&](int row, int column, int span) {
        return QRectF(origin.x() + column * cell, origin.y() + row * cell, span * cell, span * cell);
    };
    // With 21 modules far is 14, so the corners cover indices 0 to 6 and 14 to 20; the bottom
    // right corner has no finder.
    const auto inFinder = [&](int row, int column) {
        const int far = m_modules - kFinder;
        return (row < kFinder && column < kFinder) || (row < kFinder && column >= far)
            || (row >= far && column < kFinder);
    };

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);

    // Finder patterns: a dark 7 × 7 square, a light 5 × 5 inside, a dark 3 × 3 eye.
    for (const auto &[row, column] : {std::pair{0, 0}, std::pair{0, m_modules - kFinder},
                                      std::pair{m_modules - kFinder, 0}}) {
        // The order matters: each smaller square is painted over the one before.
        painter->fillRect(cellRect(row, column, 7), m_color);
        painter->fillRect(cellRect(row + 1, column + 1, 5), m_background);
        painter->fillRect(cellRect(row + 2, column + 2, 3), m_color);
    }

    painter->setBrush(m_color);
    // Half the gap on each side: a cell of 10 gives an inset of 0.5 and a dot of 9.
    const qreal inset = cell * (1 - kDot) / 2;
    for (int row = 0; row < m_modules; ++row) {
        for (int column = 0; column < m_modules; ++column) {
            if (!isDark(row, column) || inFinder(row, column))
                continue;
            if (m_square)
                painter->fillRect(cellRect(row, column, 1), m_color);
            else
                painter->drawEllipse(cellRect(row, column, 1).adjusted(inset, inset, -inset, -inset));
        }
    }
}

} // namespace qelt
