// fitPage on a text too long for one page (every size tried, then the prefix search),
// beside one fitting page typeset once; a 5-page PDF rendered at 200 dpi by the engine,
// opened for every step and opened once for the job, beside `mutool draw -r 200` of the
// same file (a process of its own, timed from outside); and the size of a stamp laid onto a
// small PDF of the user's own, beside the typeset page. Peak resident memory and the
// sizes are counters.
#include "core/documents/attest.h"
#include "core/pdf/doc_fonts.h"
#include "core/pdf/pdf_engine.h"
#include "core/pdf/stamp_pdf.h"
#include "mutool_beside.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace qelt;

namespace {

// Text from a seeded generator fills both the page to be fitted and the five-page PDF, so repeated
// runs measure the same words. The fit benchmark prepares its page and stamp before the loop. The
// engine and mutool benchmarks share one PDF, the engine reading its bytes from memory and mutool
// its path on disk.
QString prose(int words, quint32 seed)
{
    static const QStringList vocabulary = QStringLiteral(
        "the of and to in a is that for it as was with be by on not he this are or his from at which but have an "
        "they you were her she there been one all we their has would when if so what no more said up out will them "
        "about into than then its time only could new these two may first any like now my such over our even most")
                                              .split(QLatin1Char(' '));
    QRandomGenerator random(seed);
    QStringList lines, line;
    for (int i = 0; i < words; ++i) {
        line.append(vocabulary[int(random.bounded(quint32(vocabulary.size())))]);
        if (line.size() == 14) {
            lines.append(line.join(QLatin1Char(' ')));
            line.clear();
        }
    }
    // The last line takes the remainder: 550 words give 39 lines of 14 and one of 4. With 1400
    // words nothing remains, so an empty line is added and the text ends in a newline.
    lines.append(line.join(QLatin1Char(' ')));
    return lines.join(QLatin1Char('\n'));
}

// Five Letter pages of text with a few filled shapes, in Roboto.
QByteArray fivePagePdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter, then the writer, so the PDF is complete in bytes
        // before it is returned.
        QPdfWriter writer(&buffer);
        // At 72 dpi one unit is a point: Letter is 612 wide, and the text from 72 to 540 leaves an
        // inch on each side.
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (int page = 0; page < 5; ++page) {
            // The writer already starts on a page, so a break before the first would leave it
            // blank.
            if (page)
                writer.newPage();
            painter.fillRect(QRectF(72, 60, 468, 30), QColor(0x1E, 0x3A, 0x8A));
            painter.setBrush(QColor(0xE5, 0x39, 0x35));
            painter.drawEllipse(QRectF(480, 700, 60, 60));
            painter.setFont(loadDocFonts().regular(10));
            painter.drawText(QRectF(72, 110, 468, 580), Qt::TextWordWrap, prose(550, quint32(page)));
        }
    }
    return bytes;
}

void BM_FitPageTooLong(benchmark::State &state)
{
    const DocFonts &fonts = loadDocFonts();
    const DocPage page(QStringLiteral("00112233445566778899aabbccddeeff"), QStringLiteral("job-letter"), 1, 1,
                       QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu"), QString(), prose(1400, 7));
    const Stamp stamp = Stamp::of(page);
    for (auto _ : state) {
        const PageFit fit = fitPage(page, stamp, QStringLiteral("letter"), fonts, QrPlacement::bottomLeft);
        if (fit.fontSize)
            state.SkipWithError("the text fits one page");
        benchmark::DoNotOptimize(fit.overflow);
    }
    state.counters["text_chars"] = double(page.text().size());
    state.counters["peak_rss_MB"] = bench::peakRssMb();
}
BENCHMARK(BM_FitPageTooLong)->Unit(benchmark::kMillisecond)->UseRealTime();

bench::PdfOnDisk &fivePages()
{
    // Built on the first call, not at static initialisation, because fonts and painting need the
    // application object that main creates.
    static bench::PdfOnDisk pages(fivePagePdf());
    return pages;
}

// The anchor of fitPage: one text that fits, fitted and typeset once.
void BM_TypesetPageThatFits(benchmark::State &state)
{
    const DocFonts &fonts = loadDocFonts();
    SignedPage signed_(DocPage(QStringLiteral("00112233445566778899aabbccddeeff"), QStringLiteral("job-letter"), 1, 1,
                               QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu"), QString(), prose(300, 7)));
    signed_.paper = QStringLiteral("letter");
    signed_.qrPlacement = QrPlacement::bottomLeft;
    for (auto _ : state) {
        const QByteArray pdf = renderDocPdf(signed_, fonts);
        benchmark::DoNotOptimize(pdf.constData());
    }
}
BENCHMARK(BM_TypesetPageThatFits)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each step a job of its own, as before: the document opened for the count and again for
// every page.
void BM_EngineOpenPerPageRender5PagesAt200Dpi(benchmark::State &state)
{
    const QByteArray &pdf = fivePages().pdf;
    for (auto _ : state) {
        const int count = pdfjob::pageCount(pdf);
        for (int i = 0; i < count; ++i) {
            QImage image = pdfjob::render(pdf, i, 200);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.counters["peak_rss_MB"] = bench::peakRssMb();
}
BENCHMARK(BM_EngineOpenPerPageRender5PagesAt200Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifndef QELT_BENCH_WITHOUT_READER
// One job: the document opened once, every page rendered from it.
void BM_EngineOpenOnceRender5PagesAt200Dpi(benchmark::State &state)
{
    const QByteArray &pdf = fivePages().pdf;
    for (auto _ : state) {
        const pdfjob::Reader reader(pdf);
        const int count = reader.pageCount();
        for (int i = 0; i < count; ++i) {
            QImage image = reader.render(i, 200);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    state.counters["peak_rss_MB"] = bench::peakRssMb();
}
BENCHMARK(BM_EngineOpenOnceRender5PagesAt200Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void BM_MutoolDraw5PagesAt200Dpi(benchmark::State &state)
{
    bench::mutoolDrawAt200Dpi(state, fivePages().path);
}
// Wall time is needed here, as mutool's work is not in this process's CPU time.
BENCHMARK(BM_MutoolDraw5PagesAt200Dpi)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small PDF of the user's own: one Letter page with one line of text, written by hand.
QByteArray smallOriginal()
{
    const QByteArray content = "BT /F1 18 Tf 72 700 Td (A short letter of my own.) Tj ET\n";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The badge laid onto the small original (a corner overlay, as stampedOriginalPdf does
// it), beside the same page typeset by the wallet; the sizes are counters.
void BM_StampOnSmallOriginal(benchmark::State &state)
{
    const DocFonts &fonts = loadDocFonts();
    const QByteArray original = smallOriginal();
    SignedPage signed_(DocPage(QStringLiteral("00112233445566778899aabbccddeeff"), QStringLiteral("job-letter"), 1, 1,
                               QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu"), QString(),
                               QStringLiteral("A short letter of my own.")));
    signed_.paper = QStringLiteral("letter");
    signed_.qrPlacement = QrPlacement::bottomRight;
    QByteArray stamped;
    for (auto _ : state) {
        const PdfPageBox box = pdfjob::box(original, 0);
        const QByteArray overlay = stampOverlayPdf(signed_, fonts, box.width, box.height);
        stamped = pdfjob::overlay(original, overlay, box.left, box.bottom);
        benchmark::DoNotOptimize(stamped.constData());
    }
    state.counters["original_bytes"] = double(original.size());
    state.counters["stamped_bytes"] = double(stamped.size());
    state.counters["typeset_bytes"] = double(renderDocPdf(signed_, fonts).size());
}
BENCHMARK(BM_StampOnSmallOriginal)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Qt reads this when the application object is constructed, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
