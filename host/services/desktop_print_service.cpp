/*
 * Prints a PDF by drawing each page as a picture on a QPrinter, or saves it where the user
 * chooses. print() prepares printer and dialog, waits for the user and gives the same printer to
 * printPages(), which reads the page range the dialog stored in it. share() uses a save dialog
 * instead and has its start folder in common with DesktopFilePicker. Cancelling either dialog ends
 * the call without an error.
 */
#include "host/services/desktop_print_service.h"

#include "host/services/desktop_file_picker.h"

#include "core/errors.h"
#include "core/pdf/pdf_engine.h"

#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qelt {

namespace {

// A dialog that goes with the coroutine awaiting it.
template<typename Dialog>
struct DialogDeleter {
    void operator()(Dialog *dialog) const
    {
        if (dialog)
            dialog->deleteLater();
    }
};
template<typename Dialog>
using DialogHandle = std::unique_ptr<Dialog, DialogDeleter<Dialog>>;

} // namespace

QCoro::Task<> DesktopPrintService::print(QByteArray pdf, QString documentName, QSizeF pageSize)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    // The size is in points, so A4 is about 595 x 842. An empty or invalid size leaves the
    // printer's own default paper.
    if (pageSize.isValid() && !pageSize.isEmpty())
        printer->setPageSize(QPageSize(pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // Puts the painter's origin at the corner of the paper rather than of the printable area;
    // printPages() draws from (0, 0) and relies on this.
    printer->setFullPage(true);
    printer->setFromTo(0, 0);

    // The dialog keeps a pointer to its printer until it is deleted (later than this
    // coroutine ends): the printer goes with it.
    DialogHandle<QPrintDialog> dialog(new QPrintDialog(printer.get()));
    // From here the connection below owns the printer. QObject emits destroyed after the
    // QPrintDialog destructor has run, so the dialog does not outlive its printer, and the
    // deferred deletion keeps the printer valid throughout printPages().
    QPrinter *device = printer.release();
    QObject::connect(dialog.get(), &QObject::destroyed, [device] { delete device; });
    dialog->setWindowTitle(QStringLiteral("Print %1").arg(documentName));
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    if (result != QDialog::Accepted)
        co_return;
    co_await printPages(*device, pdf);
}

QCoro::Task<> DesktopPrintService::printPages(QPrinter &printer, QByteArray pdf)
{
    const int count = co_await pdfPageCount(pdf);
    int from = 1;
    int to = count;
    // The range is cut to the document: of 5 pages, 3 to 9 prints 3 to 5, while 7 to 9 leaves from
    // = 7 above to = 5 and prints nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    // Leaving before begin() means that no empty job is started.
    if (from > to)
        co_return;

    QPainter painter;
    if (!painter.begin(&printer))
        throw StateError(QStringLiteral("The printer could not be started."));
    for (int page = from; page <= to; ++page) {
        // The print range counts pages from 1, the PDF engine from 0.
        const PdfPageBox box = co_await pdfPageBox(pdf, page - 1);
        double dpi = std::min<double>(printer.resolution(), kMaxPrintDpi);
        const double pagePoints = std::max(1.0, box.width * box.height);
        // A page has width * height * (dpi / 72)^2 pixels, solved here for dpi. A4 would allow
        // about 643, so the 300 limit holds; a page of 2384 x 3370 points comes down to about 161.
        // The floor of 1.0 above prevents a division by zero.
        dpi = std::min(dpi, 72.0 * std::sqrt(kMaxPrintPixels / pagePoints));
        const QImage picture = co_await pdfRenderPage(pdf, page - 1, dpi);
        // begin() has already opened the first sheet, so a newPage() before the first picture
        // would put out a blank one.
        if (page > from && !printer.newPage())
            throw StateError(QStringLiteral("The printer stopped before the last page."));
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        painter.drawImage(QRectF(0, 0, paper.width(), paper.height()), picture);
    }
    if (!painter.end())
        throw StateError(QStringLiteral("The printer could not finish the job."));
}

QCoro::Task<std::optional<QString>> DesktopPrintService::share(QByteArray pdf, QString fileName)
{
    DialogHandle<QFileDialog> dialog(new QFileDialog(nullptr, QStringLiteral("Save the signed PDF"), QString(),
                                                     QStringLiteral("PDF documents (*.pdf)")));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    DesktopFilePicker::placeDialog(*dialog, fileName);
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    const QStringList chosen = dialog->selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    DesktopFilePicker::rememberFolderOf(chosen.constFirst());
    QSaveFile file(chosen.constFirst());
    // As the file changes only at commit(), a full disk leaves an older PDF of the same name as it
    // was.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw StateError(QStringLiteral("Could not save the PDF: %1").arg(file.errorString()));
    co_return chosen.constFirst();
}

} // namespace qelt
