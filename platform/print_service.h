#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

// Printing and sharing of finished PDF documents.
class PrintService {
public:
    virtual ~PrintService() = default;

    // Shows the print dialog for `pdf`; `pageSize` is the paper size in PDF points.
    // Ends when the dialog is closed (printed or cancelled).
    virtual QCoro::Task<> print(QByteArray pdf, QString documentName, QSizeF pageSize) = 0;
    // Saves or shares `pdf` under `fileName`. Ends when the user has finished, with the
    // path it was saved to; none when cancelled or handed on without a file.
    virtual QCoro::Task<std::optional<QString>> share(QByteArray pdf, QString fileName) = 0;
};

} // namespace qelt
