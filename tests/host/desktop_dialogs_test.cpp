// The desktop print service's dialogs in a widgets application on the offscreen
// platform: the test answers each dialog as a user would, through the dialog itself.

#include "host/services/desktop_print_service.h"

#include "core/errors.h"
#include "support/wait_task.h"

#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qelt::testing {
namespace {

// The open dialog of type D, once it shows; null when none comes.
template<typename D>
D *waitDialog()
{
    D *found = nullptr;
    qelt::testing::waitUntil(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *d = qobject_cast<D *>(w); d && d->isVisible())
                    found = d;
            }
            return found != nullptr;
        },
        5000);
    return found;
}

// Runs the service's task while `answer` handles its dialog; gives the task's result.
template<typename D, typename T>
T answered(QCoro::Task<T> task, const std::function<void(D &)> &answer)
{
    D *dialog = waitDialog<D>();
    if (!dialog) {
        ADD_FAILURE() << "no dialog showed";
        return T();
    }
    answer(*dialog);
    return waitTask(std::move(task));
}


TEST(DesktopDialogs, ThePrintDialogOffersThePageSizeAndNameAndACancelPrintsNothing)
{
    DesktopPrintService service;
    answered<QPrintDialog>(service.print(QByteArray("%PDF-1.4 not read when cancelled"),
                                         QStringLiteral("letter-p1of1-0123abcd.pdf"), QSizeF(500, 700)),
                           std::function([](QPrintDialog &dialog) {
                               QPrinter *printer = dialog.printer();
                               EXPECT_EQ(printer->docName(), "letter-p1of1-0123abcd.pdf");
                               const QSizeF size = printer->pageLayout().pageSize().size(QPageSize::Point);
                               EXPECT_NEAR(size.width(), 500, 0.5);
                               EXPECT_NEAR(size.height(), 700, 0.5);
                               EXPECT_TRUE(printer->fullPage()) << "no margins";
                               dialog.reject();
                           }));
}

TEST(DesktopDialogs, SaveAsWritesTheBytesWhereTheUserChoseAndCancelWritesNothing)
{
    QTemporaryDir dir;
    const QByteArray pdf("%PDF-1.7 signed page bytes");
    DesktopPrintService service;
    const QString path = dir.filePath(QStringLiteral("chosen.pdf"));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const std::optional<QString> where = answered<QFileDialog>(
        service.share(pdf, QStringLiteral("receipt-p1of1-89abcdef.pdf")), std::function([&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            // The user's Documents folder (the home folder where there is none), with
            // only the suggested name in the name box.
            EXPECT_EQ(dialog.directory().absolutePath(),
                      QFileInfo(documents).isDir() ? QDir(documents).absolutePath() : QDir::homePath());
            EXPECT_EQ(QFileInfo(dialog.selectedFiles().value(0)).fileName(), "receipt-p1of1-89abcdef.pdf")
                << "the suggested name";
            dialog.selectFile(path);
            static_cast<QDialog &>(dialog).accept(); // as the Save button does
        }));
    EXPECT_EQ(where, path) << "the caller learns where it went";
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), pdf);

    // The next dialog opens where the last file went; a cancel writes nothing.
    const QString other = dir.filePath(QStringLiteral("never.pdf"));
    const std::optional<QString> none = answered<QFileDialog>(
        service.share(pdf, QStringLiteral("x.pdf")), std::function([&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
            dialog.selectFile(other);
            dialog.reject();
        }));
    EXPECT_EQ(none, std::nullopt);
    EXPECT_FALSE(QFile::exists(other));
}

TEST(DesktopDialogs, AFolderThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    DesktopPrintService service;
    const QString path = dir.filePath(QStringLiteral("missing-folder/out.pdf"));
    EXPECT_THROW(answered<QFileDialog>(service.share(QByteArray("%PDF"), QStringLiteral("x.pdf")),
                                       std::function([&](QFileDialog &dialog) {
                                           dialog.selectFile(path);
                                           static_cast<QDialog &>(dialog).accept();
                                       })),
                 StateError);
}

} // namespace
} // namespace qelt::testing

int main(int argc, char **argv)
{
    // The platform is chosen while QApplication is constructed, so the variable has to be set
    // before it. A value from outside is kept, which lets the dialogs be watched on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The widget dialogs of Qt, the same on every desktop.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
