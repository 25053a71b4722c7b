/*
 * Shows open and save dialogs as coroutines and moves whole files between disk and caller. Both
 * ways build a dialog, place it in a start folder and hand it over to chosenFile(), then read or
 * write the file that was accepted. The folder of the last choice sits in a static shared by all
 * of them and lasts only for this run. A cancelled dialog gives nullopt, while a file that cannot
 * be read or written throws StateError.
 */
#include "host/services/desktop_file_picker.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <QCoro/QCoroSignal>

#include <memory>

namespace qelt {

namespace {

// The dialog goes with the coroutine that awaits it.
struct DialogDeleter {
    void operator()(QFileDialog *dialog) const
    {
        // The coroutine can be resumed from within the dialog's own finished signal, so a plain
        // delete could destroy the dialog while its code is still running.
        if (dialog)
            dialog->deleteLater();
    }
};
using DialogHandle = std::unique_ptr<QFileDialog, DialogDeleter>;

// The folder of the last file chosen in any dialog of this run.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// The one file the dialog gave, or none when it was cancelled.
QCoro::Task<std::optional<QString>> chosenFile(DialogHandle dialog)
{
    // open() shows the dialog and returns at once; the waiting is done by the co_await, with the
    // event loop running on.
    dialog->open();
    const int result = co_await qCoro(dialog.get(), &QDialog::finished);
    const QStringList chosen = dialog->selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    DesktopFilePicker::rememberFolderOf(chosen.constFirst());
    co_return chosen.constFirst();
}

} // namespace

QString DesktopFilePicker::startFolder()
{
    // The remembered folder is empty until a first choice and may have been removed since, so it
    // is tested on each call.
    for (const QString &folder : {lastFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)}) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

void DesktopFilePicker::rememberFolderOf(const QString &chosenFile)
{
    lastFolder() = QFileInfo(chosenFile).absolutePath();
}

void DesktopFilePicker::placeDialog(QFileDialog &dialog, const QString &fileName)
{
    // The directory goes first, so that the bare file name is then selected inside it.
    dialog.setDirectory(startFolder());
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
}

QString DesktopFilePicker::nameFilter(const QStringList &extensions)
{
    // An extension "Pdf" gives "*.pdf *.PDF"; an empty list gives "Documents ()".
    QStringList patterns;
    for (const QString &extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension.toLower());
        patterns.append(QStringLiteral("*.") + extension.toUpper());
    }
    return QStringLiteral("Documents (%1)").arg(patterns.join(QLatin1Char(' ')));
}

QByteArray DesktopFilePicker::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("Could not open %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    // Refuses a large file before reading any of it. Exactly 67108864 bytes still passes.
    if (file.size() > kMaxOpenBytes)
        throw StateError(QStringLiteral("%1 is larger than 64 MB.").arg(QFileInfo(path).fileName()));
    // One byte more than allowed is asked for, so a file that grew after the check above, or whose
    // size is reported as 0, is still caught without reading it all.
    QByteArray bytes = file.read(kMaxOpenBytes + 1);
    if (bytes.size() > kMaxOpenBytes)
        throw StateError(QStringLiteral("%1 is larger than 64 MB.").arg(QFileInfo(path).fileName()));
    // A failed read may return only part of the data, so the error is checked before the bytes are
    // handed out.
    if (file.error() != QFileDevice::NoError)
        throw StateError(QStringLiteral("Could not read %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
    return bytes;
}

void DesktopFilePicker::writeFile(const QString &path, const QByteArray &bytes)
{
    // The target is replaced only by commit(). When an earlier step fails, the temporary file is
    // dropped and an existing file at the path keeps its content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw StateError(QStringLiteral("Could not save %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
}

QCoro::Task<std::optional<PickedFile>> DesktopFilePicker::open(QString title, QStringList extensions)
{
    DialogHandle dialog(new QFileDialog(nullptr, title, QString(), nameFilter(extensions)));
    placeDialog(*dialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const std::optional<QString> path = co_await chosenFile(std::move(dialog));
    if (!path)
        co_return std::nullopt;
    co_return PickedFile{QFileInfo(*path).fileName(), readFile(*path)};
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::saveAs(QString title, QString fileName, QByteArray bytes)
{
    DialogHandle dialog(new QFileDialog(nullptr, title));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    placeDialog(*dialog, fileName);
    // For "contract.pdf" the suffix is "pdf", so a typed "copy" is saved as "copy.pdf". Without a
    // suffix the dialog keeps its own filter and adds nothing to the name.
    const QString suffix = QFileInfo(fileName).suffix();
    if (!suffix.isEmpty()) {
        dialog->setNameFilter(nameFilter({suffix}));
        dialog->setDefaultSuffix(suffix);
    }
    const std::optional<QString> path = co_await chosenFile(std::move(dialog));
    if (!path)
        co_return std::nullopt;
    writeFile(*path, bytes);
    co_return path;
}

} // namespace qelt
