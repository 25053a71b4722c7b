#pragma once

// PDFs built for the tests with MuPDF itself: pages with given boxes, rotation and
// text, encrypted files, and files carrying a signature or a certification.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace qelt::testing {

struct FixturePage {
    QRectF mediaBox{0, 0, 612, 792};  // x0, y0 as left/bottom; width/height
    std::optional<QRectF> cropBox;
    int rotate = 0;
    QString text = QStringLiteral("Original page"); // Helvetica lines from (x0 + 72, y0 + 100) down
    bool reversedMediaBox = false; // write the media box as (x1, y1, x0, y0)
};

QByteArray fixturePdf(const QList<FixturePage> &pages);

enum class FixtureLock { userPassword, ownerPasswordOnly };
QByteArray encryptedPdf(FixtureLock lock);

// A one-page PDF with `signatures` signed signature fields, and when docMdp is set a
// certification (Perms/DocMDP) with that permission; permission 0 leaves out the
// transform parameters.
QByteArray signedPdf(int signatures, std::optional<int> docMdp);

// The QR code found in the picture, as text; "" when none.
QString decodeQr(const QImage &picture);

// Bounding box, in pixels, of the pixels darker than `threshold` (0-255 gray).
QRect darkBox(const QImage &picture, int threshold = 96);

} // namespace qelt::testing
