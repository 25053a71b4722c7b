#pragma once

// The signed page's PDFs: the page typeset by the wallet with its QR stamp, the stamp
// laid onto (or after) the user's own PDF page, and the stamp on a picture of the
// original page; and the verdicts, before signing, of whether a page's payload fits a
// QR code and whether its text fits one page.

#include "core/documents/attest.h"
#include "core/pdf/doc_fonts.h"
#include "core/pdf/pdf_engine.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

inline constexpr double kPointsPerMm = 72.0 / 25.4;

// The facts that the PDF prints besides the payload.
struct Stamp {
    QString issuer;
    QString docType;
    qint64 page = 0;
    qint64 pages = 0;

    static Stamp of(const SignedPage &signed_);
    static Stamp of(const DocPage &page);
};

// The QR verdict for one page.
struct QrFit {
    std::optional<int> version; // 1 to 40, none when the payload is too long for any
    int overflow = 0;           // when there is no version: about how many characters must go, at least 1

    // Printed side of the QR square: (4 × version + 25) × 0.4 mm, at least 40 mm.
    double sideMm() const;
};

// The layout verdict.
struct PageFit {
    std::optional<double> fontSize; // the body size that fits, or none
    int overflow = 0;               // when no size fits: about how many characters must go, at least 1
};

// A paper format with its effective margins, in points.
struct PaperFormat {
    QString name; // "Letter" or "A4"
    QSizeF size;
    double margin = 0; // the same on every side

    QSizeF contentSize() const { return {size.width() - 2 * margin, size.height() - 2 * margin}; }
};

// "a4" gives A4 with 20 mm margins, any other code Letter with 72-point margins.
PaperFormat paperFormat(const QString &code);

// Byte-mode capacity of a QR code of the version (1-40) at error correction level M.
int qrCapacity(int version);
// The smallest version whose capacity holds a payload of that many bytes, or none.
std::optional<int> qrVersionFor(qsizetype payloadLength);

QrFit qrFit(const DocPage &page);
PageFit fitPage(const DocPage &page, const Stamp &stamp, const QString &paper, const DocFonts &fonts,
                QrPlacement placement);

// The typeset page: the text laid out with the stamp block, or with a stamp page after it.
QByteArray renderDocPdf(const SignedPage &signed_, const DocFonts &fonts);
// One page of width × height points holding only the badge in the placement's corner,
// or, for nextPage, a stamp page of that size.
QByteArray stampOverlayPdf(const SignedPage &signed_, const DocFonts &fonts, double width, double height);
// A page of the original's size showing the picture of the original page, stretched to
// fill it, with the badge in a corner, or followed by a stamp page.
QByteArray renderOriginalPdf(const SignedPage &signed_, const DocFonts &fonts, const QByteArray &picture);

// The signed PDF built on the kept original PDF (page 0 is the signed page): the badge
// laid onto the page as it is displayed (crop box offset and rotation taken into
// account), or a stamp page appended. The original's bytes stay unchanged at the start.
QCoro::Task<QByteArray> stampedOriginalPdf(SignedPage signed_, DocFonts fonts, QByteArray original);

// The compositions above on the PDF engine's worker thread, for callers on the window's
// thread. The fonts come from loadDocFonts, called once on the application's thread.
QCoro::Task<PageFit> fitPageAsync(DocPage page, Stamp stamp, QString paper, DocFonts fonts, QrPlacement placement);
QCoro::Task<QByteArray> renderDocPdfAsync(SignedPage signed_, DocFonts fonts);
QCoro::Task<QByteArray> renderOriginalPdfAsync(SignedPage signed_, DocFonts fonts, QByteArray picture);

// The label a stamp page prints for a document type: the built-in label, and for any
// other type the words of its slug, which every checker rebuilds from the stamp alone
// (a custom type's own label is known only on the devices that hold that type).
QString stampDocLabel(const QString &docType);
// "This page is the norvale stamp for page {page} of {pages} of the {label} before it.
// Keep them together." with the label of stampDocLabel in lower case.
QString stampPageNote(const Stamp &stamp);

// The last 10 characters of the address (the whole text when it has 10 or fewer).
QString signerTail(const QString &address);

// Width and height of the badge for a QR square of `sideMm`, in points.
QSizeF badgeSize(double sideMm, const DocFonts &fonts);

} // namespace qelt
