#pragma once

// Reading the printed words of a picture (Tesseract 5, English), for pages photographed or
// scanned: pure work on plain values, for a general background worker.

#include "core/pdf/pdf_engine.h"
#include "core/verify/verify.h"

#include <QImage>
#include <QList>
#include <QString>

namespace qelt {

// The text lines read in a picture. A photo is seldom square to the page: the boxes are
// turned back by the page's tilt (the median slope of the lines' base lines) about the
// picture's top left corner, so that lines read in rows as on the page.
struct PictureText {
    QList<OcrLine> lines; // in Tesseract's order, each trimmed, boxes in the turned-back pixels
    double tilt = 0;      // radians, clockwise in the picture

    // A box of the picture (a found code) in the same turned-back pixels.
    FoundQr turnedBack(FoundQr code) const;
};

// The lines Tesseract reads in the picture. Lines without a letter or digit (specks, rules
// and borders read as "|" or "—") are left out. Fails with a state error when the
// recogniser cannot start.
PictureText readPicture(const QImage &picture);

// A text as its words are compared when they were read from a picture: normalizeDocText,
// then typographic quotes, dashes and ligatures as their plain forms (the recogniser
// gives either for the same print).
QString ocrComparable(const QString &text);

} // namespace qelt
