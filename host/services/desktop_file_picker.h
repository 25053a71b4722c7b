#pragma once

#include "platform/file_picker.h"

class QFileDialog;

namespace qelt {

// The desktop's open and save dialogs (QFileDialog, which goes through the desktop's
// portal where there is one). Needs a QApplication.
class DesktopFilePicker : public FilePicker {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr qint64 kMaxOpenBytes = 64 * 1024 * 1024;

    QCoro::Task<std::optional<PickedFile>> open(QString title, QStringList extensions) override;
    QCoro::Task<std::optional<QString>> saveAs(QString title, QString fileName, QByteArray bytes) override;

    // "Documents (*.pdf *.PDF *.docx *.DOCX)": the name filter of the extensions, each in
    // lower and upper case (file systems that tell case apart).
    static QString nameFilter(const QStringList &extensions);
    // The bytes of the file at `path`. StateError when it cannot be read or is too large.
    static QByteArray readFile(const QString &path);
    // Writes the bytes to `path` through a temporary file. StateError when that fails.
    static void writeFile(const QString &path, const QByteArray &bytes);

    // The folder a dialog opens in: the last one a file was chosen in, else the user's
    // Documents folder, else the home folder (only folders that exist).
    static QString startFolder();
    // Remembers the folder of a chosen file for the next dialog.
    static void rememberFolderOf(const QString &chosenFile);
    // Opens `dialog` in startFolder() with only `fileName` ("" for none) in its name box.
    static void placeDialog(QFileDialog &dialog, const QString &fileName = QString());
};

} // namespace qelt
