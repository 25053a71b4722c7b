#pragma once

#include "platform/print_service.h"

class QPrinter;

namespace qelt {

// Printing through Qt's print dialog, and saving through a "save as" dialog. The
// dialogs need a QApplication.
class DesktopPrintService : public PrintService {
public:
    // Shows the print dialog with the paper set to `pageSize` (no margins) and the job
    // named `documentName`; when the user prints, draws the pages (printPages).
    QCoro::Task<> print(QByteArray pdf, QString documentName, QSizeF pageSize) override;
    // Lets the user choose where to save the PDF, suggesting `fileName` in the documents
    // folder, and writes it there. StateError when writing fails.
    QCoro::Task<std::optional<QString>> share(QByteArray pdf, QString fileName) override;

    // Draws the pages of `pdf` in the printer's page range, each rendered by the PDF
    // engine at the printer's resolution (at most kMaxPrintDpi, and at most
    // kMaxPrintPixels a page) and stretched over the whole paper. StateError when the
    // printer cannot start.
    static QCoro::Task<> printPages(QPrinter &printer, QByteArray pdf);

    static constexpr double kMaxPrintDpi = 300;
    static constexpr double kMaxPrintPixels = 40e6;
};

} // namespace qelt
