#include "core/verify/pdf_scan.h"

#include "core/errors.h"
#include "core/pdf/pdf_worker.h"
#include "core/verify/qr_finder.h"

#include <QCoro/QCoroFuture>

#include <atomic>
#include <utility>

namespace qelt {

namespace {

// The page at 200 dpi; a null image when the engine gives no bitmap for it.
QImage renderOrNull(const QByteArray &pdf, int index)
{
    try {
        return pdfjob::render(pdf, index, 200.0);
    } catch (const StateError &) {
        return QImage();
    }
}

} // namespace

QCoro::Task<PdfVerifyScan> scanPdfForVerify(QByteArray pdf)
{
    const int count = std::min(
        co_await runOnPool<int>(pdfEnginePool(), [pdf] { return pdfjob::pageCount(pdf); }), kVerifyPages);
    // Each page is rendered on the engine's worker and then searched on the general pool,
    // so that pages are searched side by side while the next ones render. The results are
    // taken in page order; once a code is found, the jobs still waiting do nothing.
    const auto stop = std::make_shared<std::atomic_bool>(false);
    QList<QFuture<detail::JobOutcome<std::optional<FoundQr>>>> searches;
    for (int i = 0; i < count; ++i) {
        QFuture<detail::JobOutcome<QImage>> rendered = startOnPool<QImage>(
            pdfEnginePool(), [pdf, i, stop] { return *stop ? QImage() : renderOrNull(pdf, i); });
        searches.append(rendered.then(QThreadPool::globalInstance(), [stop](detail::JobOutcome<QImage> page) {
            detail::JobOutcome<std::optional<FoundQr>> outcome;
            outcome.error = page.error;
            if (outcome.error)
                return outcome;
            try {
                outcome.value = *stop || page.value->isNull() ? std::nullopt : findQr(*page.value);
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        }));
    }
    for (int i = 0; i < count; ++i) {
        detail::JobOutcome<std::optional<FoundQr>> outcome = co_await searches[i];
        if (outcome.error)
            *stop = true;
        std::optional<FoundQr> found = std::move(outcome).take();
        if (!found)
            continue;
        *stop = true;
        PdfVerifyScan scan;
        scan.pageIndex = i;
        scan.found = std::move(found);
        std::tie(scan.lines, scan.previousLines) =
            co_await runOnPool<std::pair<QList<OcrLine>, QList<OcrLine>>>(pdfEnginePool(), [pdf, i] {
                return std::pair(pdfjob::pageLines(pdf, i, kVerifyScale),
                                 i > 0 ? pdfjob::pageLines(pdf, i - 1, kVerifyScale) : QList<OcrLine>());
            });
        co_return scan;
    }
    co_return PdfVerifyScan{};
}

namespace pdfjob {

PdfVerifyScan verifyScan(const QByteArray &pdf)
{
    const int count = std::min(pageCount(pdf), kVerifyPages);
    for (int i = 0; i < count; ++i) {
        std::optional<FoundQr> found = findQr(renderOrNull(pdf, i));
        if (!found)
            continue;
        PdfVerifyScan scan;
        scan.pageIndex = i;
        scan.found = std::move(found);
        scan.lines = pageLines(pdf, i, kVerifyScale);
        if (i > 0)
            scan.previousLines = pageLines(pdf, i - 1, kVerifyScale);
        return scan;
    }
    return PdfVerifyScan{};
}

} // namespace pdfjob

} // namespace qelt
