#pragma once

// Finding the stamp in a PDF: its first pages rendered at 200 dpi by the PDF engine and
// searched for a QR code, and the text lines of the page that has one and of the page
// before it.

#include "core/verify/verify.h"

#include <QByteArray>
#include <QList>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

// Pages searched for a stamp, from the first.
inline constexpr int kVerifyPages = 5;
// Pixels per point of the rendering that is searched: 200 dpi.
inline constexpr double kVerifyScale = 200.0 / 72.0;
// The longest side of a page's rendering: a larger page is rendered at a lower resolution
// (a Letter page at 200 dpi is 2200 pixels high). The code search reads a picture whole
// only up to this size, so more pixels would only be reduced again.
inline constexpr int kMaxVerifyLongSide = 3400;
// Pixels of renderings waiting for their search at one time.
inline constexpr qint64 kMaxPixelsInFlight = 24'000'000;

// Pixels per point at which a page of w × h points is searched: 200 dpi, lower for pages
// whose long side would exceed kMaxVerifyLongSide pixels.
double verifyScaleFor(double width, double height);

struct PdfVerifyScan {
    int pageIndex = 0; // 0-based page of the code; 0 when none was found
    std::optional<FoundQr> found;
    double scale = kVerifyScale;  // pixels per point of the rendering that gave the code and the lines
    QList<OcrLine> lines;         // of that page
    QList<OcrLine> previousLines; // of the page before it; empty for the first page or when none was found
};

// Renders the pages one at a time on the engine's worker and searches them on the general
// pool, the next page rendering while earlier ones are searched as long as the renderings
// waiting hold at most kMaxPixelsInFlight pixels; stops rendering at the first page with a
// code. A PDF the engine cannot open fails with the engine's error.
QCoro::Task<PdfVerifyScan> scanPdfForVerify(QByteArray pdf);

namespace pdfjob {
// The same scan on the calling thread (fuzzing, tools without an event loop).
PdfVerifyScan verifyScan(const QByteArray &pdf);
} // namespace pdfjob

} // namespace qelt
