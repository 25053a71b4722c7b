// The desktop file picker's reading and writing around its dialogs.

#include "host/services/desktop_file_picker.h"

#include "core/errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qelt {
namespace {

TEST(DesktopFilePicker, NameFilterTakesBothCases)
{
    EXPECT_EQ(DesktopFilePicker::nameFilter({"pdf", "docx", "txt"}),
              QStringLiteral("Documents (*.pdf *.PDF *.docx *.DOCX *.txt *.TXT)"));
}

TEST(DesktopFilePicker, ReadsWritesAndRefuses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Signed page.pdf"));
    DesktopFilePicker::writeFile(path, "%PDF-1.7 bytes");
    EXPECT_EQ(DesktopFilePicker::readFile(path), QByteArray("%PDF-1.7 bytes"));
    // Written again in place, whole.
    DesktopFilePicker::writeFile(path, "short");
    EXPECT_EQ(DesktopFilePicker::readFile(path), QByteArray("short"));

    EXPECT_THROW(DesktopFilePicker::readFile(dir.filePath(QStringLiteral("missing.pdf"))), StateError);
    EXPECT_THROW(DesktopFilePicker::writeFile(dir.filePath(QStringLiteral("no/such/folder/x.pdf")), "x"), StateError);

    // A file past the limit is refused without being read into memory.
    const QString large = dir.filePath(QStringLiteral("large.pdf"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(DesktopFilePicker::kMaxOpenBytes + 1));
    file.close();
    try {
        DesktopFilePicker::readFile(large);
        ADD_FAILURE() << "a file over the limit was read";
    } catch (const StateError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("large.pdf is larger than 64 MB."));
    }
}

} // namespace
} // namespace qelt
