#include "screens/backup/word_grid.h"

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
    connect(this, &WordGrid::gridChanged, this, [this] {
        setImplicitHeight(rows() * m_cellHeight + std::max(0, rows() - 1) * m_spacing);
        update();
    });
}

void WordGrid::changed()
{
    Q_EMIT gridChanged();
}

int WordGrid::rows() const
{
    return m_columns > 0 ? int((m_words.size() + m_columns - 1) / m_columns) : 0;
}

void WordGrid::setWords(const QStringList &words)
{
    if (words != m_words) {
        m_words = words;
        changed();
    }
}

void WordGrid::setColumns(int columns)
{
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
    if (index < 0 || index >= m_words.size())
        return {};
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
    for (int i = 0; i < m_words.size(); ++i) {
        const QRectF cell = cellRect(i);
        QPainterPath outline;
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

        textArea.setLeft(textArea.left() + numberWidth + 8);
        painter.setFont(m_wordFont);
        painter.setPen(m_wordColor);
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                         wordMetrics.elidedText(m_words[i], Qt::ElideRight, textArea.width()));
    }
}

void WordGrid::paint(QPainter *painter)
{
    if (!m_blurred) {
        paintCells(*painter);
        return;
    }
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QImage layer(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.scale(dpr, dpr);
        paintCells(p);
    }
    gaussianBlur(layer, m_blurSigma * dpr);
    painter->drawImage(QRectF(0, 0, width(), height()), layer);
}

} // namespace qelt
