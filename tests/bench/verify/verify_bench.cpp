// The verifier's two long jobs. The PDF scan of a 5-page PDF whose stamp is on its last
// page (every page rendered at 200 dpi and searched, then the text of the last two pages
// read), asynchronously as the screen runs it and on one thread, beside `mutool draw -r 200`
// of the same file (a process of its own, timed from outside). And findQr on a
// 12-megapixel photo of a signed page. Peak resident memory is reported as a counter.
#include "core/documents/attest.h"
#include "core/pdf/doc_fonts.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/stamp_pdf.h"
#include "core/verify/pdf_scan.h"
#include "core/verify/qr_finder.h"
#include "../pdf/mutool_beside.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

using namespace qelt;

namespace {

DocPage samplePage()
{
    return DocPage(QStringLiteral("00112233445566778899aabbccddeeff"), QStringLiteral("job-letter"), 1, 1,
                   QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu"), QStringLiteral("Employment letter"),
                   QStringLiteral("To whom it may concern,\nAnn Lee has worked at Harbour Freight Ltd since March "
                                  "2019 as a senior accountant.\nHer salary is 4,200 Qelt a month and her position is "
                                  "permanent.\nYours faithfully,\nMarcus Cole, Head of People"));
}

QByteArray typeset(QrPlacement placement)
{
    SignedPage signed_(samplePage());
    signed_.qrPlacement = placement;
    return renderDocPdf(signed_, loadDocFonts());
}

// Four text pages, then the stamp page.
QByteArray stampOnPageFive()
{
    const QByteArray withStampPage = typeset(QrPlacement::nextPage);
    const QByteArray text = pdfjob::extract(withStampPage, 0);
    return pdfjob::append(pdfjob::append(pdfjob::append(pdfjob::append(text, text), text), text),
                          pdfjob::extract(withStampPage, 1));
}

bench::PdfOnDisk &fivePages()
{
    static bench::PdfOnDisk pages(stampOnPageFive());
    return pages;
}

void BM_ScanPdfForVerify5PagesStampOnPage5(benchmark::State &state)
{
    const QByteArray &pdf = fivePages().pdf;
    for (auto _ : state) {
        const PdfVerifyScan scan = QCoro::waitFor(scanPdfForVerify(pdf));
        if (!scan.found || scan.pageIndex != 4)
            state.SkipWithError("the stamp was not found on page 5");
        benchmark::DoNotOptimize(scan.lines.size());
    }
    state.counters["peak_rss_MB"] = bench::peakRssMb();
}
BENCHMARK(BM_ScanPdfForVerify5PagesStampOnPage5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScanPdfOneThread5PagesStampOnPage5(benchmark::State &state)
{
    const QByteArray &pdf = fivePages().pdf;
    for (auto _ : state) {
        const PdfVerifyScan scan = pdfjob::verifyScan(pdf);
        if (!scan.found || scan.pageIndex != 4)
            state.SkipWithError("the stamp was not found on page 5");
    }
    state.counters["peak_rss_MB"] = bench::peakRssMb();
}
BENCHMARK(BM_ScanPdfOneThread5PagesStampOnPage5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MutoolDraw5PagesAt200Dpi(benchmark::State &state)
{
    bench::mutoolDrawAt200Dpi(state, fivePages().path);
}
BENCHMARK(BM_MutoolDraw5PagesAt200Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4000 × 3000 photo of the typeset page lying on a desk, with grain.
QImage twelveMegapixelPhoto()
{
    const QImage page = pdfjob::render(typeset(QrPlacement::bottomRight), 0, 200.0);
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(QColor(0x6b, 0x5a, 0x48));
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize size = page.size().scaled(QSize(4000, 2900), Qt::KeepAspectRatio);
        painter.translate(2000, 1500);
        painter.rotate(-4);
        painter.drawImage(QRect(-size.width() / 2, -size.height() / 2, size.width(), size.height()), page);
    }
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(random.bounded(31u)) - 15;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) * 9 / 10 + n, 0, 255), std::clamp(qGreen(p) * 9 / 10 + n, 0, 255),
                           std::clamp(qBlue(p) * 8 / 10 + n, 0, 255));
        }
    }
    return photo;
}

void BM_FindQr12MegapixelPhoto(benchmark::State &state)
{
    static const QImage photo = twelveMegapixelPhoto();
    for (auto _ : state) {
        const std::optional<FoundQr> found = findQr(photo);
        if (!found)
            state.SkipWithError("no code found in the photo");
    }
    state.counters["megapixels"] = photo.width() * double(photo.height()) / 1e6;
    state.counters["peak_rss_MB"] = bench::peakRssMb();
}
BENCHMARK(BM_FindQr12MegapixelPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
