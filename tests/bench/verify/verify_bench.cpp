// The verifier's long jobs, each beside its anchor in the same run, with the ratio printed
// at the end. The PDF scan of a 5-page PDF whose stamp is on its last page (every page
// rendered at 200 dpi and searched, then the text of the last two pages read),
// asynchronously as the screen runs it and on one thread, beside `mutool draw -r 200` of
// the same file (a process of its own, timed from outside), drawing only and writing PNGs.
// findQr on a 12-megapixel photo of a signed page, and the photo's words read by text
// recognition beside the `tesseract` command on the same JPEG. The peak resident memory of
// scanning five pages of 3600 × 3600 points, in a process of its own. Peak resident memory
// is reported as a counter.
#include "core/documents/attest.h"
#include "core/pdf/doc_fonts.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/stamp_pdf.h"
#include "core/verify/pdf_scan.h"
#include "core/verify/ocr.h"
#include "core/verify/qr_finder.h"
#include "../pdf/mutool_beside.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>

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

// The pages as pictures, as a user gets them with mutool: drawn and written as PNGs.
void BM_MutoolDraw5PagesAt200DpiToPng(benchmark::State &state)
{
    QTemporaryDir out;
    for (auto _ : state) {
        QProcess mutool;
        mutool.start(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                QStringLiteral("200"), QStringLiteral("-o"),
                                                out.filePath(QStringLiteral("page%d.png")), fivePages().path});
        if (!mutool.waitForFinished(60000) || mutool.exitCode() != 0) {
            state.SkipWithError("mutool draw failed (is mupdf-tools installed?)");
            break;
        }
    }
}
BENCHMARK(BM_MutoolDraw5PagesAt200DpiToPng)->Unit(benchmark::kMillisecond)->UseRealTime();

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

// The photo as a JPEG file, upright (no orientation tag), for the wallet and the command alike.
struct PhotoOnDisk {
    QTemporaryDir dir;
    QString path;
    QByteArray jpeg;
    PhotoOnDisk() : path(dir.filePath(QStringLiteral("photo.jpg")))
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        twelveMegapixelPhoto().save(&buffer, "JPEG", 85);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(jpeg);
    }
};

PhotoOnDisk &photoOnDisk()
{
    static PhotoOnDisk photo;
    return photo;
}

// Decoding the JPEG and reading its words, as the command does.
void BM_ReadWords12MegapixelPhoto(benchmark::State &state)
{
    const QByteArray &jpeg = photoOnDisk().jpeg;
    for (auto _ : state) {
        const PictureText text = readPicture(readUprightPicture(jpeg));
        if (text.lines.size() < 5)
            state.SkipWithError("the photo's lines were not read");
        benchmark::DoNotOptimize(text.lines.size());
    }
    state.counters["peak_rss_MB"] = bench::peakRssMb();
}
BENCHMARK(BM_ReadWords12MegapixelPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TesseractCommand12MegapixelPhoto(benchmark::State &state)
{
    const QString &path = photoOnDisk().path;
    for (auto _ : state) {
        QProcess tesseract;
        tesseract.start(QStringLiteral("tesseract"), {path, QStringLiteral("-")});
        if (!tesseract.waitForFinished(120000) || tesseract.exitCode() != 0) {
            state.SkipWithError("tesseract failed (is tesseract-ocr installed?)");
            break;
        }
        benchmark::DoNotOptimize(tesseract.readAllStandardOutput().size());
    }
}
BENCHMARK(BM_TesseractCommand12MegapixelPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

// Five pages of 3600 × 3600 points: text pages, then a page with the stamp in a corner.
QByteArray fiveLargePages()
{
    QByteArray textPage;
    {
        QBuffer buffer(&textPage);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(3600, 3600), QPageSize::Point, QString(),
                                                   QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        painter.setFont(loadDocFonts().regular(48));
        for (int row = 0; row < 40; ++row)
            painter.drawText(QPointF(200, 200 + row * 80), samplePage().text().section(u'\n', row % 5, row % 5));
    }
    SignedPage signed_(samplePage());
    signed_.qrPlacement = QrPlacement::bottomRight;
    const QByteArray stamped = stampOverlayPdf(signed_, loadDocFonts(), 3600, 3600);
    return pdfjob::append(pdfjob::append(pdfjob::append(pdfjob::append(textPage, textPage), textPage), textPage),
                          stamped);
}

// The peak resident memory of this process's own memory in MB (VmHWM: unlike the
// resource usage's maximum, it starts afresh in a process that was started by exec).
double highWaterMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Run in a process of its own (this program with --scan-large-pages): its peak memory.
int scanLargePages()
{
    const QByteArray pdf = fiveLargePages();
    const double before = highWaterMb();
    const PdfVerifyScan scan = QCoro::waitFor(scanPdfForVerify(pdf));
    std::printf("%.1f %.1f %d\n", before, highWaterMb(), scan.found ? scan.pageIndex + 1 : 0);
    return 0;
}

void BM_ScanFiveLargePagesPeakMemory(benchmark::State &state)
{
    double peak = 0, before = 0, foundOn = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--scan-large-pages")});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            state.SkipWithError("the scan of the large pages failed");
            break;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        before = figures.value(0).toDouble();
        peak = figures.value(1).toDouble();
        foundOn = figures.value(2).toDouble();
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["rss_before_scan_MB"] = before;
    state.counters["stamp_found_on_page"] = foundOn;
}
BENCHMARK(BM_ScanFiveLargePagesPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Remembers each run's real time, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred && run.iterations > 0)
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void ratio(const char *label, const std::string &ours, const std::string &anchor) const
    {
        const auto a = seconds.find(ours + "/real_time"), b = seconds.find(anchor + "/real_time");
        if (a != seconds.end() && b != seconds.end() && b->second > 0)
            std::printf("%s: %.2fx\n", label, a->second / b->second);
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--scan-large-pages") == 0)
        return scanLargePages();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("PDF scan / mutool draw -r 200 (PNG)", "BM_ScanPdfForVerify5PagesStampOnPage5",
                   "BM_MutoolDraw5PagesAt200DpiToPng");
    reporter.ratio("PDF scan / mutool draw -r 200 (drawing only)", "BM_ScanPdfForVerify5PagesStampOnPage5",
                   "BM_MutoolDraw5PagesAt200Dpi");
    reporter.ratio("OCR of a 12 MP photo / tesseract command", "BM_ReadWords12MegapixelPhoto",
                   "BM_TesseractCommand12MegapixelPhoto");
    benchmark::Shutdown();
    return 0;
}
