#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

// A file the user chose: its name (with extension, no folders) and its bytes.
struct PickedFile {
    QString name;
    QByteArray bytes;
};

// The system's open and save dialogs.
class FilePicker {
public:
    virtual ~FilePicker() = default;

    // Lets the user choose one file whose extension (lower case, no dot) is one of
    // `extensions`; none when the dialog is cancelled. Fails with StateError when the
    // chosen file cannot be read.
    virtual QCoro::Task<std::optional<PickedFile>> open(QString title, QStringList extensions) = 0;
    // Lets the user choose where to save `bytes` under a suggested file name; gives the
    // chosen path, none when cancelled. Fails with StateError when writing fails.
    virtual QCoro::Task<std::optional<QString>> saveAs(QString title, QString fileName,
                                                       QByteArray bytes) = 0;
};

} // namespace qelt
