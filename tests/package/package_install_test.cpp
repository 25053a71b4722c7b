// The Debian packages as a user gets them: unpacked into an empty root (dpkg -x), the
// programs started from there, every library they load found on the system or beside
// them, no folder of the build in any RUNPATH, stripped binaries whose debug information
// is in the -dbgsym packages, and the desktop files valid.

#include "../verify/verify_fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qelt {
namespace {

using namespace testing;

// An exit code of -1 stands for a program that did not start, crashed or ran out of time. Since
// the tests compare with 0, 1 or 2, such a run fails their checks.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program with the environment a user's shell has: no library path of the build,
// no display.
ProgramRun run(const QString &program, const QStringList &arguments, const QString &workingDirectory = {})
{
    // Starts from the full environment and takes variables out, so PATH stays and tools such as
    // dpkg-deb and readelf are found by bare name. A library path left in place could let the
    // loader find a library in the build and hide that the package lacks it.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LD_LIBRARY_PATH", "LD_PRELOAD", "QT_PLUGIN_PATH", "QML2_IMPORT_PATH",
                             "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // The wait of three minutes also returns false when the program could not be started. The kill
    // and the second wait make sure no child is still running when the QProcess is destroyed; the
    // output so far is dropped, so out and err are empty in this case.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    ProgramRun result;
    // After a crash QProcess::exitCode() has no meaning, so the exit status is looked at first.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Used twice: as part of each .deb file name and as the value the Version field must have.
const QString kVersion = QStringLiteral(QELT_PACKAGE_VERSION);
// The application library in the root, as a relative path.
const QString kAppLibrary = QStringLiteral(QELT_PRIVATE_LIBDIR) + QStringLiteral("/libqelt_app.so");

QString debFile(const QString &package)
{
    return QDir(QStringLiteral(QELT_PACKAGE_DIR)).filePath(QStringLiteral("%1_%2_amd64.deb").arg(package, kVersion));
}

// Asked for a single field, dpkg-deb prints its value without the field name, and trimming takes
// off the line end. The exit code is not passed on: a failed call gives an empty string, which
// then fails the caller's comparison.
QString field(const QString &deb, const QString &name)
{
    return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, name}).out.trimmed();
}

// Gives the files of a package as paths without a leading "./" or "/", the form in which the
// expected lists and kAppLibrary are written. It reads the archive itself and does not need the
// unpacked root.
QStringList contents(const QString &deb)
{
    QStringList paths;
    const ProgramRun listing = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
    for (const QString &line : listing.out.split(u'\n', Qt::SkipEmptyParts)) {
        // Each line looks like that of tar, with mode, owner, size and time before the path. The
        // last field by spaces is the path, so "... ./usr/bin/qelt-wallet" becomes
        // "./usr/bin/qelt-wallet" and then "usr/bin/qelt-wallet". This relies on paths without
        // spaces.
        QString path = line.section(u' ', -1);
        if (path.startsWith(QStringLiteral("./")))
            path = path.mid(2);
        // Folders end in a slash and are left out; the entry for the root, "./", is already empty
        // after the prefix is cut.
        if (!path.isEmpty() && !path.endsWith(u'/'))
            paths.append(path);
    }
    return paths;
}

// Both packages unpacked into one empty root, as dpkg would install them.
class PackageInstall : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, and the tests then share the one root, so they
    // must only read from it. Extraction with -x runs no maintainer scripts and installs no
    // dependencies: the libraries of the packages' dependencies must already be on the system.
    static void SetUpTestSuite()
    {
        root = std::make_unique<QTemporaryDir>();
        for (const QString &package : {QStringLiteral("qelt-wallet"), QStringLiteral("qelt-devnet")}) {
            const ProgramRun unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), debFile(package), root->path()});
            ASSERT_EQ(unpacked.exitCode, 0) << debFile(package).toStdString() << ": " << unpacked.err.toStdString();
        }
    }
    // Destroying the QTemporaryDir deletes the unpacked tree; a static pointer would otherwise
    // keep it until the program ends.
    static void TearDownTestSuite() { root.reset(); }

    // The path must be relative. QDir::filePath returns an absolute path unchanged, so a leading
    // slash would lead to the file of the running system instead of the unpacked one.
    static QString installed(const QString &path) { return QDir(root->path()).filePath(path); }

    // The ELF files of the root: programs and libraries.
    static QStringList elfFiles()
    {
        QStringList files;
        QDirIterator it(root->path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QFile f(file);
            // Files are told apart by their first four bytes, not by name or mode, so scripts and
            // data fall out. The literal is in two parts because E is a hex digit and would
            // otherwise be read as part of the \x7f escape.
            if (f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\x7f" "ELF"))
                files.append(file);
        }
        return files;
    }

    // Static because GoogleTest makes a new fixture object for each test, while the unpacked tree
    // has to outlive them.
    static inline std::unique_ptr<QTemporaryDir> root;
};

TEST_F(PackageInstall, PackagesHoldTheirFilesAndComputedDependencies)
{
    const QString wallet = debFile(QStringLiteral("qelt-wallet"));
    const QString devnet = debFile(QStringLiteral("qelt-devnet"));
    EXPECT_EQ(field(wallet, QStringLiteral("Package")), QStringLiteral("qelt-wallet"));
    EXPECT_EQ(field(wallet, QStringLiteral("Version")), kVersion);
    EXPECT_EQ(field(devnet, QStringLiteral("Package")), QStringLiteral("qelt-devnet"));
    // Found by dpkg-shlibdeps in the binaries, beside the QML modules and the text recognition
    // (loaded when first used) named by hand.
    const QString depends = field(wallet, QStringLiteral("Depends"));
    // A substring is enough, so version conditions and longer package names pass: "libssl3" is
    // also found in "libssl3t64".
    for (const char *library : {"libc6", "libqt6core6", "libqt6quick6", "libssl3", "libsecp256k1-1", "libqt6keychain1",
                                "libzxing2", "qml6-module-qtquick-controls", "libtesseract5", "tesseract-ocr-eng"})
        EXPECT_TRUE(depends.contains(QLatin1String(library))) << library << " not in " << depends.toStdString();
    EXPECT_TRUE(field(devnet, QStringLiteral("Depends")).contains(QLatin1String("libc6")));

    const QString id = QStringLiteral(QELT_APP_ID);
    QStringList expected = {
        QStringLiteral("usr/bin/qelt-wallet"),
        QStringLiteral("usr/bin/qelt-verify"),
        kAppLibrary,
        QStringLiteral("usr/share/applications/%1.desktop").arg(id),
        QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(id),
        QStringLiteral("usr/share/icons/hicolor/scalable/apps/%1.svg").arg(id),
        QStringLiteral("usr/share/man/man1/qelt-wallet.1.gz"),
        QStringLiteral("usr/share/man/man1/qelt-verify.1.gz"),
        QStringLiteral("usr/share/doc/qelt-wallet/copyright"),
        QStringLiteral("usr/share/doc/qelt-wallet/changelog.Debian.gz"),
    };
    // The first arg() fills both places of %1 and the second the id: 16 gives hicolor/16x16/apps/
    // and the id with .png.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        expected.append(QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id));
    const QStringList walletFiles = contents(wallet);
    for (const QString &path : expected)
        EXPECT_TRUE(walletFiles.contains(path)) << path.toStdString();
    // The development node is only in its own package.
    EXPECT_FALSE(walletFiles.contains(QStringLiteral("usr/bin/qelt-devnet")));
    const QStringList devnetFiles = contents(devnet);
    for (const char *path : {"usr/bin/qelt-devnet", "usr/share/man/man1/qelt-devnet.1.gz",
                             "usr/share/doc/qelt-devnet/copyright", "usr/share/doc/qelt-devnet/changelog.Debian.gz"})
        EXPECT_TRUE(devnetFiles.contains(QLatin1String(path))) << path;

    // The copyright file carries the AGPL and the fonts' licence in full.
    QFile copyright(installed(QStringLiteral("usr/share/doc/qelt-wallet/copyright")));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(copyright.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("\nLicense: AGPL-3+\n GNU AFFERO GENERAL PUBLIC LICENSE")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nLicense: OFL-1.1\n SIL OPEN FONT LICENSE")));
}

// Both validators must be installed on the machine that runs the test: one that cannot be started
// gives -1 and fails here like an invalid file. With --no-net appstreamcli does not try the links
// in the metainfo, so the result does not depend on a network.
TEST_F(PackageInstall, DesktopEntryAndMetainfoValidate)
{
    const QString id = QStringLiteral(QELT_APP_ID);
    const ProgramRun desktop = run(QStringLiteral("desktop-file-validate"),
                            {installed(QStringLiteral("usr/share/applications/%1.desktop").arg(id))});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out.toStdString() << desktop.err.toStdString();
    const ProgramRun metainfo = run(QStringLiteral("appstreamcli"),
                             {QStringLiteral("validate"), QStringLiteral("--no-net"),
                              installed(QStringLiteral("usr/share/metainfo/%1.metainfo.xml").arg(id))});
    EXPECT_EQ(metainfo.exitCode, 0) << metainfo.out.toStdString() << metainfo.err.toStdString();

    QFile entry(installed(QStringLiteral("usr/share/applications/%1.desktop").arg(id)));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    // These lines are valid in many forms, so the validator alone would not notice a change. %u
    // hands the program one URL, and the MimeType entry offers it as the handler of wc: links; the
    // two are needed together for such a link to reach the wallet.
    for (const char *line : {"Exec=qelt-wallet %u", "Categories=Finance;Office;", "MimeType=x-scheme-handler/wc;"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
    EXPECT_TRUE(text.contains(QStringLiteral("Icon=") + id));
}

TEST_F(PackageInstall, EveryLibraryResolvesAndNoRunpathNamesTheBuild)
{
    const QStringList files = elfFiles();
    // Guards the loop below, which would pass without checking anything on an empty list. Four is
    // the three programs and the application library.
    ASSERT_GE(files.size(), 4) << files.join(u' ').toStdString();
    // Canonical, as the path from ldd is below: the temporary folder may be reached through a
    // symbolic link, and an $ORIGIN entry can leave ".." in the middle of a path.
    const QString rootPath = QFileInfo(root->path()).canonicalFilePath();
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // RUNPATH and RPATH: only paths relative to the file itself.
        const ProgramRun dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral("-W"), file});
        ASSERT_EQ(dynamic.exitCode, 0);
        // Captures what stands in the brackets: "(RUNPATH) Library runpath: [$ORIGIN/../lib]"
        // gives "$ORIGIN/../lib". A file without either entry has no match and passes.
        static const QRegularExpression pathEntry(QStringLiteral("\\((?:RUNPATH|RPATH)\\)[^\\[]*\\[([^\\]]*)\\]"));
        for (const auto &match : pathEntry.globalMatch(dynamic.out)) {
            // The value is a list separated by colons and each part is checked alone. An empty
            // part, which the loader would take as the current folder, fails the $ORIGIN check.
            for (const QString &entry : match.captured(1).split(u':')) {
                EXPECT_TRUE(entry.startsWith(QStringLiteral("$ORIGIN"))) << entry.toStdString();
                EXPECT_FALSE(entry.contains(QStringLiteral(QELT_BUILD_DIR))) << entry.toStdString();
                EXPECT_FALSE(entry.contains(QStringLiteral(QELT_SOURCE_DIR))) << entry.toStdString();
            }
        }
        // Stripped: the debug information lives in the -dbgsym package.
        const ProgramRun sections = run(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), file});
        EXPECT_FALSE(sections.out.contains(QStringLiteral(".debug_info")));
        // Every needed library is found, the application library beside the programs.
        const ProgramRun ldd = run(QStringLiteral("ldd"), {file});
        EXPECT_EQ(ldd.exitCode, 0) << ldd.err.toStdString();
        // A missing library shows as "=> not found" in the text, so the exit code alone is not
        // relied on.
        EXPECT_FALSE(ldd.out.contains(QStringLiteral("not found"))) << ldd.out.toStdString();
        static const QRegularExpression app(QStringLiteral("libqelt_app\\.so => (\\S+)"));
        const auto found = app.match(ldd.out);
        const bool program =
            file.endsWith(QStringLiteral("/usr/bin/qelt-wallet")) || file.endsWith(QStringLiteral("/usr/bin/qelt-verify"));
        // Holds in both directions: the wallet and the verifier must load the application library,
        // and every other ELF file, such as qelt-devnet or the library itself, must not list it.
        EXPECT_EQ(found.hasMatch(), program) << ldd.out.toStdString();
        if (found.hasMatch())
            EXPECT_EQ(QFileInfo(found.captured(1)).canonicalFilePath(), rootPath + u'/' + kAppLibrary);
    }
}

TEST_F(PackageInstall, DebugSymbolPackagesHoldEveryBinarysBuildId)
{
    // A root of its own, because the debug files are ELF files too and elfFiles() would list them
    // if they were unpacked beside the programs.
    QTemporaryDir debugRoot;
    for (const QString &package : {QStringLiteral("qelt-wallet-dbgsym"), QStringLiteral("qelt-devnet-dbgsym")}) {
        const ProgramRun unpacked = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), debFile(package), debugRoot.path()});
        ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err.toStdString();
    }
    // The id is split after its first two digits, as the debug folder is laid out: "ab12cd" is
    // looked for as .build-id/ab/12cd.debug, where debuggers search for it.
    static const QRegularExpression buildId(QStringLiteral("Build ID: ([0-9a-f]{2})([0-9a-f]+)"));
    for (const QString &file : elfFiles()) {
        SCOPED_TRACE(file.toStdString());
        const auto id = buildId.match(run(QStringLiteral("readelf"), {QStringLiteral("-n"), file}).out);
        // A binary linked without a build id stops the test here, since nothing would tie it to
        // its debug file.
        ASSERT_TRUE(id.hasMatch());
        const QString debug = QStringLiteral("%1/usr/lib/debug/.build-id/%2/%3.debug")
                                  .arg(debugRoot.path(), id.captured(1), id.captured(2));
        ASSERT_TRUE(QFileInfo::exists(debug));
        EXPECT_TRUE(run(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), debug})
                        .out.contains(QStringLiteral(".debug_info")));
    }
}

// Runs the unpacked verifier against a devnet held by the test. The page has to be attested before
// the first run, and the devnet object must live until the last, as the verifier reaches it
// through its URL.
TEST_F(PackageInstall, InstalledVerifierChecksSignedPagesAgainstADevnet)
{
    TestDevnet devnet(verifyGenesis());
    const std::unique_ptr<CosmosClient> client = devnet.client();
    const DocPage page = samplePage(signerKey().address());
    attestOnDevnet(devnet, *client, page);
    QString changedText = page.text();
    // The changed page differs from the attested one in this word only; the sample text must
    // contain "senior", or both texts would be the same.
    changedText.replace(QStringLiteral("senior"), QStringLiteral("junior"));

    QTemporaryDir files;
    // Returns the full path. The QFile is closed as the lambda ends, so the bytes are written out
    // before the verifier opens the file. EXPECT is used because ASSERT cannot stand in a function
    // that returns a value.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    const QString valid = write(QStringLiteral("signed.pdf"), typesetPdf(page, QrPlacement::bottomRight));
    const QString changed = write(QStringLiteral("changed.pdf"), stampedPagePdf(page, changedText, QrPlacement::topLeft));
    const QString verifier = installed(QStringLiteral("usr/bin/qelt-verify"));

    // Started from an unrelated folder, with nothing of the build around.
    ProgramRun result = run(verifier, {QStringLiteral("--endpoint"), devnet.url(), valid}, files.path());
    EXPECT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith(valid + QStringLiteral(": Valid."))) << result.out.toStdString();

    result = run(verifier, {QStringLiteral("--endpoint"), devnet.url(), valid, changed}, files.path());
    // One changed page among valid ones is enough for exit code 1; 0 is expected when the only
    // page is valid, and 2 for an option the program does not know.
    EXPECT_EQ(result.exitCode, 1) << result.out.toStdString() << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(changed + QStringLiteral(": Page changed."))) << result.out.toStdString();

    result = run(verifier, {QStringLiteral("--no-such-option")}, files.path());
    EXPECT_EQ(result.exitCode, 2) << result.out.toStdString() << result.err.toStdString();
}

TEST_F(PackageInstall, InstalledDevnetStarts)
{
    // With --help the program ends by itself, so run() does not wait for its time limit, yet the
    // loader must still have found every library it links to.
    const ProgramRun help = run(installed(QStringLiteral("usr/bin/qelt-devnet")), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--genesis")));
}

// The program reads --version before it makes the application object: no display needed.
TEST_F(PackageInstall, InstalledWalletPrintsItsVersionWithoutADisplay)
{
    // run() has already taken out DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, so this holds on a
    // desktop as well as on a machine without a screen.
    const ProgramRun version = run(installed(QStringLiteral("usr/bin/qelt-wallet")), {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    // Compared with the application's version name, a separate definition from the package version
    // in kVersion.
    EXPECT_TRUE(version.out.contains(QStringLiteral(QELT_APP_VERSION_NAME))) << version.out.toStdString();
}

} // namespace
} // namespace qelt
