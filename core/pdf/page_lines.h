#pragma once

// The order in which a page's text lines are read, wherever a page's words are taken:
// the text of a user's PDF page that is signed, and the printed words that the verifier
// compares with it (from a PDF's text layer or read from a picture). Both sides read the
// same page in this one order, so a layout in columns, a rotated page or a stamp laid
// onto the page never reorders its words.

#include <QList>
#include <QString>
#include <QStringList>

namespace qelt {

struct OcrLine;

// Rows from the top: a line whose vertical centre lies within the height of the first
// line of the row being formed joins that row; within a row, lines from the left. Ties
// keep the given order. Only the lines' relative positions count, so the order is the
// same at every rendering scale.
QList<OcrLine> readingOrder(QList<OcrLine> lines);

// The lines' texts, in the given order.
QStringList lineTexts(const QList<OcrLine> &lines);

} // namespace qelt
