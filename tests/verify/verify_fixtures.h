#pragma once

// Signed pages for the verifier's tests: pages attested on a devnet by the demo network's
// verified signer, their PDFs as the wallet composes them, a page with one word changed
// under the same stamp, photos made from rendered pages, and QR pictures.

#include "core/client.h"
#include "core/documents/attest.h"
#include "core/keys.h"
#include "devnet/genesis.h"
#include "support/devnet_fixture.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace qelt::testing {

// The test accounts with the demo network's modules (attesting costs 2000 qelm).
devnet::Genesis verifyGenesis();
// The demo network's verified signer and an account that is not verified.
WalletKey signerKey();
QString unverifiedAddress();

const QString &sampleText();
DocPage samplePage(const QString &issuer, const QString &text = sampleText(), const QString &name = {});

// Signs the page on the devnet (MsgAttest from the signer), optionally with an end date.
void attestOnDevnet(TestDevnet &devnet, CosmosClient &client, const DocPage &page,
                    std::optional<QDateTime> expiresAt = std::nullopt);
void revokeOnDevnet(TestDevnet &devnet, CosmosClient &client, const QString &hash, const QString &reason);

// The typeset signed PDF with the stamp in the placement.
QByteArray typesetPdf(const DocPage &page, QrPlacement placement);
// The page typeset with `printedText`, the stamp of `page` laid onto it in the corner
// (or appended after it) as the wallet stamps a user's own PDF.
QByteArray stampedPagePdf(const DocPage &page, const QString &printedText, QrPlacement placement);

// A phone's photo of the rendered page: its long side `longSide` pixels, grain, stored
// turned a quarter to the left with the orientation tag that turns it upright, JPEG.
QByteArray photoOfPage(const QByteArray &pdf, int index, int longSide = 4000);
// How a photo of a page is taken: the frame's size in pixels, the share of the frame's
// height the page fills, its tilt in degrees, the blur radius in pixels, and the JPEG
// quality (0 for a PNG).
struct PhotoShot {
    QSize frame{1800, 2400};
    double pageShare = 0.9;
    double tiltDegrees = 0;
    int blur = 0;
    int quality = 85;
};
// A photo of a rendered page on a desk, with grain.
QByteArray photoOf(const QImage &page, const PhotoShot &shot);

// A JPEG whose EXIF orientation tag is `orientation` (1-8), of the picture as stored.
QByteArray jpegWithOrientation(const QImage &stored, int orientation, int quality = 85);
// A picture file (PNG) of the QR code of `text`, `modulePixels` per module, on grey paper.
QByteArray qrPicturePng(const QString &text, int modulePixels = 6);
QByteArray pngOf(const QImage &image);
// A PNG whose header says width × height (8-bit grey), with a few bytes of image data.
QByteArray pngHeaderOnly(quint32 width, quint32 height);
// A PDF of one page of width × height points that holds only the picture, as scanners
// save a scan.
QByteArray pictureOnlyPdf(const QImage &picture, double width = 612, double height = 792);

// A block of text drawn on a composed page: its top left corner and the width it wraps in,
// in points, in the regular document font at `size` points.
struct TextBlock {
    QPointF at;
    double width = 0;
    QString text;
    double size = 10;
};
// A one-page PDF of width × height points with the blocks drawn on it, as other programs
// write letters, invoices and receipts.
QByteArray composedPdf(QSizeF size, const QList<TextBlock> &blocks);
// A one-page PDF with nothing on its page.
QByteArray blankPdf(QSizeF size = QSizeF(612, 792));

// A page of the user's own PDF signed as the sign screen does: the page kept as the
// original, its text read by the engine, attested on the devnet, and the stamp laid onto
// it or appended after it.
struct SignedOriginal {
    DocPage page;
    QByteArray pdf;
};
SignedOriginal signOriginal(TestDevnet &devnet, CosmosClient &client, const QByteArray &userPdf, QrPlacement placement,
                            const QString &docType = QStringLiteral("job-letter"));

} // namespace qelt::testing
