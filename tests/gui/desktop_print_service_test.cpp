// The desktop print service's drawing of a signed PDF onto a printer: a printer writing a
// PDF file stands in for the device, and its file is read back with the PDF engine.

#include "host/services/desktop_print_service.h"

#include "documents_pdf_probe.h"

#include "core/documents/attest.h"
#include "screens/documents/signed_pdf.h"
#include "support/wait_task.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qelt::testing {
namespace {

SignedPage typeset(QrPlacement placement)
{
    SignedPage record(DocPage(newDocSalt(), QStringLiteral("receipt"), 1, 1,
                              QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu"), QString(),
                              QStringLiteral("Paid 12 Qelt for the hall.")));
    record.qrPlacement = placement;
    record.paper = QStringLiteral("a4");
    return record;
}

// The printer's output read back: pages, size and the stamp.
PdfProbe printThrough(const QByteArray &pdf, QSizeF pageSize, std::optional<std::pair<int, int>> range)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer.setFullPage(true);
    if (range) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(range->first, range->second);
    }
    waitTask(DesktopPrintService::printPages(printer, pdf));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return probePdf(file.readAll());
}

TEST(DesktopPrintService, DrawsEveryPageOnTheWholePaperWithAReadableStamp)
{
    const SignedPage record = typeset(QrPlacement::bottomLeft);
    const QByteArray pdf = waitTask(signedPagePdf(record, std::nullopt)).pdf;
    const PdfProbe printed = printThrough(pdf, QSizeF(595.28, 841.89), std::nullopt);
    EXPECT_EQ(printed.pages, 1);
    EXPECT_NEAR(printed.firstPage.width(), 595.28, 1);
    EXPECT_NEAR(printed.firstPage.height(), 841.89, 1);
    // Stretched over the whole paper: the ink sits where it sat on the PDF's page.
    const QRect ink = probePdf(pdf).ink;
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(std::abs(printed.ink.left() - ink.left()), 2);
    EXPECT_LE(std::abs(printed.ink.top() - ink.top()), 2);
    EXPECT_LE(std::abs(printed.ink.right() - ink.right()), 2);
    EXPECT_LE(std::abs(printed.ink.bottom() - ink.bottom()), 2);
    ASSERT_FALSE(printed.qr.isEmpty()) << "the stamp did not survive printing";
    EXPECT_EQ(decodeQrPayload(printed.qr), record.page);
}

TEST(DesktopPrintService, KeepsToThePageRangeChosenInTheDialog)
{
    // The stamp on a page of its own after the text.
    const SignedPage record = typeset(QrPlacement::nextPage);
    const QByteArray pdf = waitTask(signedPagePdf(record, std::nullopt)).pdf;
    ASSERT_EQ(probePdf(pdf).pages, 2);
    EXPECT_EQ(printThrough(pdf, QSizeF(595.28, 841.89), std::nullopt).pages, 2);
    const PdfProbe second = printThrough(pdf, QSizeF(595.28, 841.89), std::pair{2, 2});
    EXPECT_EQ(second.pages, 1);
    EXPECT_EQ(decodeQrPayload(second.qr), record.page) << "page 2 is the stamp page";
    const PdfProbe first = printThrough(pdf, QSizeF(595.28, 841.89), std::pair{1, 1});
    EXPECT_EQ(first.pages, 1);
    EXPECT_TRUE(first.qr.isEmpty());
}

} // namespace
} // namespace qelt::testing
