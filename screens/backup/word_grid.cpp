/*
 * Paints the recovery words as a grid of numbered cells, sharp or blurred. The setters here and
 * the source's phraseChanged all lead to changed(), whose gridChanged signal recomputes the
 * implicit height and schedules a repaint before the accessibility side is notified. Words are
 * fetched from the model one at a time while painting and wiped once drawn, so the grid stores
 * none.
 */
#include "screens/backup/word_grid.h"

#include "core/secure.h"
#include "elements/blur.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <cmath>

namespace qelt {

WordGrid::WordGrid(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    installWordGridAccessible();
    connect(this, &WordGrid::gridChanged, this, [this] {
        // Four rows of height 40 with spacing 8 need 4 * 40 + 3 * 8 = 184. The max keeps an empty
        // grid at 0 instead of minus one spacing.
        setImplicitHeight(rows() * m_cellHeight + std::max(0, rows() - 1) * m_spacing);
        update();
    });
}

void WordGrid::changed()
{
    Q_EMIT gridChanged();
    notifyWordGridAccessible(this);
}

int WordGrid::rows() const
{
    // Rounds up so that a part-filled last row counts: 13 words in 3 columns give 15 / 3 = 5 rows.
    return m_columns > 0 ? (wordCount() + m_columns - 1) / m_columns : 0;
}

void WordGrid::setSource(BackupScreenModel *source)
{
    if (source == m_source)
        return;
    // Without this, the former source would go on triggering repaints.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source)
        connect(m_source, &BackupScreenModel::phraseChanged, this, &WordGrid::changed);
    changed();
}

void WordGrid::setColumns(int columns)
{
    // Zero and negative counts are refused because cellRect() divides by m_columns.
    if (columns != m_columns && columns > 0) {
        m_columns = columns;
        changed();
    }
}

void WordGrid::setCellHeight(qreal height)
{
    if (!qFuzzyCompare(height, m_cellHeight)) {
        m_cellHeight = height;
        changed();
    }
}

void WordGrid::setSpacing(qreal spacing)
{
    if (!qFuzzyCompare(spacing, m_spacing)) {
        m_spacing = spacing;
        changed();
    }
}

void WordGrid::setBlurred(bool blurred)
{
    if (blurred != m_blurred) {
        m_blurred = blurred;
        changed();
    }
}

QRectF WordGrid::cellRect(int index) const
{
    if (index < 0 || index >= wordCount())
        return {};
    // Only the gaps between columns are taken off. Width 320 with 3 columns and spacing 10 gives
    // cells of 100, and index 4 lands in row 1, column 1, at x = 110.
    const qreal cellWidth = (width() - (m_columns - 1) * m_spacing) / m_columns;
    const int row = index / m_columns;
    const int column = index % m_columns;
    return QRectF(column * (cellWidth + m_spacing), row * (m_cellHeight + m_spacing), cellWidth,
                  m_cellHeight);
}

void WordGrid::paintCells(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFontMetricsF indexMetrics(m_indexFont);
    const QFontMetricsF wordMetrics(m_wordFont);
    const qreal padding = 12;
    const int count = wordCount();
    for (int i = 0; i < count; ++i) {
        const QRectF cell = cellRect(i);
        QPainterPath outline;
        // The half-unit inset keeps the one-unit border inside the cell, since a pen is centred on
        // its path.
        outline.addRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), m_cellRadius, m_cellRadius);
        painter.fillPath(outline, m_cellColor);
        painter.setPen(QPen(m_borderColor, 1));
        painter.drawPath(outline);

        const QString number = QString::number(i + 1);
        const qreal numberWidth = indexMetrics.horizontalAdvance(number);
        QRectF textArea = cell.adjusted(padding, 0, -padding, 0);
        painter.setFont(m_indexFont);
        painter.setPen(m_indexColor);
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, number);

        // The word starts 8 after its own number, so two-digit numbers push it further right and
        // leave less room before it is elided.
        textArea.setLeft(textArea.left() + numberWidth + 8);
        painter.setFont(m_wordFont);
        painter.setPen(m_wordColor);
        QString word = m_source->wordAt(i);
        QString shown = wordMetrics.elidedText(word, Qt::ElideRight, textArea.width());
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, shown);
        // The elided text can be a separate copy of the word, so both strings are wiped.
        secureWipe(shown);
        secureWipe(word);
    }
}

void WordGrid::paint(QPainter *painter)
{
    if (!m_blurred) {
        paintCells(*painter);
        return;
    }
    // The layer is sized in device pixels, rounded up, to stay crisp on scaled displays: width 101
    // at ratio 1.5 gives 152 pixels.
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QImage layer(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the image's pixels.
        QPainter p(&layer);
        p.scale(dpr, dpr);
        paintCells(p);
    }
    // Sigma is scaled like the layer, so the blur looks equally strong at any pixel ratio.
    gaussianBlur(layer, m_blurSigma * dpr);
    painter->drawImage(QRectF(0, 0, width(), height()), layer);
}

} // namespace qelt
