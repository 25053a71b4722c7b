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
    scan.lines = pdfjob::pageLines(pdf, index, scale);
    if (index > 0)
        scan.previousLines = pdfjob::pageLines(pdf, index - 1, scale);
    return scan;
}

} // namespace

double verifyScaleFor(double width, double height)
{
    const double pixels = width * kVerifyScale * height * kVerifyScale;
    if (pixels <= double(kMaxVerifyPixels))
        return kVerifyScale;
    return kVerifyScale * std::sqrt(double(kMaxVerifyPixels) / pixels);
}

QCoro::Task<PdfVerifyScan> scanPdfForVerify(QByteArray pdf)
{
    const int count = std::min(
        co_await runOnPool<int>(pdfEnginePool(), [pdf] { return pdfjob::pageCount(pdf); }), kVerifyPages);
    for (int i = 0; i < count; ++i) {
        std::pair<QImage, double> rendered = co_await runOnPool<std::pair<QImage, double>>(
            pdfEnginePool(), [pdf, i] { return renderForSearch(pdf, i); });
        QImage image = std::move(rendered.first);
        const double scale = rendered.second;
        std::optional<FoundQr> found;
        if (!image.isNull())
            found = co_await runOnPool<std::optional<FoundQr>>(
                QThreadPool::globalInstance(), [image = std::move(image)] { return findQr(image); });
        if (!found)
            continue;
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
