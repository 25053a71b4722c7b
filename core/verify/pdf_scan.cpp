/*
 * Searches the first pages of a PDF for a QR code and returns the text lines of the page that has
 * it and of the page before. scanPdfForVerify sends each use of the document to the engine's pool
 * and each code search to the global pool, so the two overlap; verifyScan takes the same steps one
 * after another on the calling thread. Both go through the pages in order, so the lowest page with
 * a code wins, and both end in foundOn.
 */
#include "core/verify/pdf_scan.h"

#include "core/errors.h"
#include "core/pdf/pdf_worker.h"
#include "core/verify/qr_finder.h"

#include <QCoro/QCoroFuture>

#include <cmath>
#include <utility>

namespace qelt {

namespace {

// The page at its search scale, and that scale; a null image when the engine gives no
// bitmap for it.
std::pair<QImage, double> renderForSearch(const QByteArray &pdf, int index)
{
    const PdfPageBox box = pdfjob::box(pdf, index);
    const double scale = verifyScaleFor(box.width, box.height);
    try {
        // Pixels per point times 72 is dots per inch: 200/72 gives 200. Only a StateError from
        // this call becomes a null image; the box is read before the try, so its errors reach the
        // caller.
        return {pdfjob::render(pdf, index, scale * 72.0), scale};
    } catch (const StateError &) {
        return {QImage(), scale};
    }
}

PdfVerifyScan foundOn(const QByteArray &pdf, int index, FoundQr found, double scale)
{
    PdfVerifyScan scan;
    scan.pageIndex = index;
    scan.found = std::move(found);
    scan.scale = scale;
    // Same scale as the search, so line boxes and the code's box share one pixel grid.
    scan.lines = pdfjob::pageLines(pdf, index, scale);
    if (index > 0)
        scan.previousLines = pdfjob::pageLines(pdf, index - 1, scale);
    return scan;
}

} // namespace

double verifyScaleFor(double width, double height)
{
    const double longSide = std::max(width, height);
    // A page 842 points long allows 3400 / 842 = 4.04 and keeps 200/72 = 2.78; one of 2448 points
    // gets 3400 / 2448 = 1.39, which is 100 dpi.
    return longSide > 0 ? std::min(kVerifyScale, kMaxVerifyLongSide / longSide) : kVerifyScale;
}

QCoro::Task<PdfVerifyScan> scanPdfForVerify(QByteArray pdf)
{
    const int count = std::min(
        co_await runOnPool<int>(pdfEnginePool(), [pdf] { return pdfjob::pageCount(pdf); }), kVerifyPages);
    struct Search {
        QFuture<detail::JobOutcome<std::optional<FoundQr>>> found;
        qint64 pixels = 0;
        double scale = kVerifyScale;
    };
    QList<Search> searches;
    qint64 inFlight = 0;
    int rendered = 0;
    // rendered == i lets page i start even over the pixel budget, so searches[i] exists after the
    // inner loop. The next page's size is not known yet, so the last one's stands in for it.
    for (int i = 0; i < count; ++i) {
        // Render ahead while the pixels waiting allow it and no earlier page has shown a code.
        while (rendered < count
               && (rendered == i
                   || inFlight + (searches.isEmpty() ? 0 : searches.last().pixels) <= kMaxPixelsInFlight)) {
            if (i < searches.size() && searches[i].found.isFinished()) {
                const detail::JobOutcome<std::optional<FoundQr>> done = searches[i].found.result();
                if (done.error || (done.value && *done.value))
                    break;
            }
            std::pair<QImage, double> page = co_await runOnPool<std::pair<QImage, double>>(
                pdfEnginePool(), [pdf, rendered] { return renderForSearch(pdf, rendered); });
            Search search;
            search.pixels = qint64(page.first.width()) * page.first.height();
            search.scale = page.second;
            search.found = startOnPool<std::optional<FoundQr>>(
                QThreadPool::globalInstance(), [image = std::move(page.first)]() -> std::optional<FoundQr> {
                    return image.isNull() ? std::nullopt : findQr(image);
                });
            inFlight += search.pixels;
            searches.append(std::move(search));
            ++rendered;
        }
        detail::JobOutcome<std::optional<FoundQr>> outcome = co_await searches[i].found;
        inFlight -= searches[i].pixels;
        std::optional<FoundQr> found = std::move(outcome).take();
        if (!found)
            continue;
        const double scale = searches[i].scale;
        // Searches of later pages may still be running; each owns its image through its lambda.
        co_return co_await runOnPool<PdfVerifyScan>(
            pdfEnginePool(), [pdf, i, found = *found, scale] { return foundOn(pdf, i, found, scale); });
    }
    co_return PdfVerifyScan{};
}

namespace pdfjob {

PdfVerifyScan verifyScan(const QByteArray &pdf)
{
    const int count = std::min(pageCount(pdf), kVerifyPages);
    for (int i = 0; i < count; ++i) {
        // The inner block releases the page's bitmap before foundOn runs.
        std::optional<FoundQr> found;
        double scale = kVerifyScale;
        {
            auto [image, pageScale] = renderForSearch(pdf, i);
            scale = pageScale;
            found = findQr(image);
        }
        if (found)
            return foundOn(pdf, i, *found, scale);
    }
    return PdfVerifyScan{};
}

} // namespace pdfjob

} // namespace qelt
