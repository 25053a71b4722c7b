/*
 * Sorts lines by top edge, cuts them into rows in one pass and orders each row by left edge.
 */
#include "core/pdf/page_lines.h"

#include "core/pdf/pdf_engine.h"

#include <algorithm>

namespace qelt {

QList<OcrLine> readingOrder(QList<OcrLine> lines)
{
    std::stable_sort(lines.begin(), lines.end(), [](const OcrLine &a, const OcrLine &b) {
        return a.top < b.top || (a.top == b.top && a.left < b.left);
    });
    QList<OcrLine> ordered;
    ordered.reserve(lines.size());
    qsizetype rowStart = 0;
    const auto closeRow = [&](qsizetype end) {
        std::stable_sort(lines.begin() + rowStart, lines.begin() + end,
                         [](const OcrLine &a, const OcrLine &b) { return a.left < b.left; });
        for (qsizetype k = rowStart; k < end; ++k)
            ordered.append(lines[k]);
        rowStart = end;
    };
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const OcrLine &first = lines[rowStart];
        const double centre = (lines[k].top + lines[k].bottom) / 2;
        // Tops ascend, so only the bottom needs testing: after a first line at 10 to 20, one at 14
        // to 24 (centre 19) joins, one at 16 to 26 (centre 21) starts a new row.
        if (centre > first.bottom)
            closeRow(k);
    }
    // The last row has no successor to close it; an empty list passes through unchanged.
    closeRow(lines.size());
    return ordered;
}

QStringList lineTexts(const QList<OcrLine> &lines)
{
    QStringList texts;
    texts.reserve(lines.size());
    for (const OcrLine &line : lines)
        texts.append(line.text);
    return texts;
}

} // namespace qelt
