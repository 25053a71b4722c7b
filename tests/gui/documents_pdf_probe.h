#pragma once

// What the documents tests read back from the PDFs the wallet hands out, through the
// wallet's own PDF engine; and original pages made for the tests. (A unit of its own:
// the engine's rendered-page record and the attest service's original page share a name.)

#include <QByteArray>
#include <QRect>
#include <QSizeF>
#include <QString>

namespace qelt::testing {

struct PdfProbe {
    int pages = 0;
    QSizeF firstPage; // points, as displayed
    QString text;     // the texts of all pages
    QString qr;       // the first QR code found on a page, "" when none
    QRect ink;        // the box of the first page's dark pixels, at 72 dpi
};

PdfProbe probePdf(const QByteArray &pdf);

// A one-page PDF of `size` points with a line of text, written by Qt.
QByteArray originalPdf(QSizeF size, const QString &text);

} // namespace qelt::testing
