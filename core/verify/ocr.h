#pragma once

// Reading the printed words of a picture (Tesseract 5, English), for pages photographed or
// scanned: pure work on plain values, for a general background worker.

#include "core/pdf/pdf_engine.h"

#include <QImage>
#include <QList>
#include <QString>

namespace qelt {

// The text lines Tesseract reads in the picture, in its own order, each trimmed, with its
// box in pixels of the picture (origin at the top left). Lines without a letter or digit
// (specks, rules and borders read as "|" or "—") are left out. Fails with a state error
// when the recogniser cannot start.
QList<OcrLine> readPictureLines(const QImage &picture);

// A text as its words are compared when they were read from a picture: normalizeDocText,
// then typographic quotes, dashes and ligatures as their plain forms (the recogniser
// gives either for the same print).
QString ocrComparable(const QString &text);

} // namespace qelt
