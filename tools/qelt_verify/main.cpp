// qelt-verify [--endpoint URL] [--json] FILE...
//
// Checks signed pages (PDFs, PNG and JPEG photos or scans; a folder stands for the files
// in it) against the network: one line per file, or with --json one JSON object per line.
// Exits 0 only when every file is valid, 1 when any is not, 2 for a wrong command line.

#include "verify_report.h"

#include "core/amounts.h"
#include "core/client.h"
#include "core/pdf/pdf_engine.h"
#include "core/verify/verify_document.h"
#include "wallet/wallet_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>
#include <memory>

using namespace qelt;

namespace {

const char kUsage[] =
    "Usage: qelt-verify [--endpoint URL] [--json] FILE...\n"
    "Checks pages signed on norvale: finds the QR stamp in each PDF or picture (PNG, JPEG),\n"
    "asks the network about the page and, for a PDF, compares the printed words with the\n"
    "signed ones. A folder stands for the files in it.\n"
    "  --endpoint URL  the node's REST endpoint (default: the wallet's default)\n"
    "  --json          one JSON object per file instead of one line\n"
    "Exit status: 0 when every file is valid, 1 otherwise, 2 for a wrong command line.\n";

// The text goes out as UTF-8 with an explicit length. The flush makes each report visible as soon
// as its file is done, even when output is piped.
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Keeps the order of the command line. A folder is replaced by its own files, sorted by name; its
// subfolders are not entered. A path that does not exist is kept, so that check reports it instead
// of it vanishing from the results.
QStringList expand(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir dir(path);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
                files.append(dir.filePath(name));
        } else {
            files.append(path);
        }
    }
    return files;
}

// Turns each failure it meets into report.error, leaving result empty, so that one bad file does
// not stop the loop in run.
QCoro::Task<FileReport> check(std::shared_ptr<CosmosClient> client, QString path)
{
    FileReport report;
    report.file = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("The file could not be read.");
        co_return report;
    }
    const QByteArray bytes = file.readAll();
    // Either sign is enough: the suffix in any case, such as "A.PDF", or the bytes themselves,
    // which catches a PDF under another name.
    const bool isPdf = QFileInfo(path).suffix().toLower() == QLatin1String("pdf") || isPdfBytes(bytes);
    try {
        report.result = co_await verifyDocument(client, bytes, isPdf);
    } catch (...) {
        report.error = describeError(std::current_exception(), client->baseUrl());
    }
    co_return report;
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references to the caller's values would dangle after the first wait.
QCoro::Task<> run(QString endpoint, bool json, QStringList files)
{
    std::shared_ptr<CosmosClient> client = std::make_shared<CosmosClient>(endpoint);
    bool allValid = true;
    for (const QString &path : files) {
        // Files are checked one after another through the shared client, so the output follows the
        // order of the list.
        const FileReport report = co_await check(client, path);
        // One file that is not valid settles the exit status, but the rest are still checked and
        // printed.
        allValid = allValid && report.isValid();
        print(stdout, json ? QString::fromStdString(report.toJson().dump()) : report.line());
    }
    // Ends the event loop that main is waiting in, and this value becomes the process's exit
    // status.
    QCoreApplication::exit(allValid ? 0 : 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString endpoint = ChainConfig::defaultEndpoint();
    bool json = false;
    QStringList paths;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == QLatin1String("--json")) {
            json = true;
        } else if (arg == QLatin1String("--endpoint")) {
            // Steps onto the value, so the loop does not read it again as a path. With "--endpoint
            // URL a.pdf", i goes from 0 to 1 here and the loop continues at 2.
            if (++i >= args.size()) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            endpoint = args[i];
        } else if (arg.startsWith(QLatin1String("--endpoint="))) {
            // "--endpoint=" is 11 characters long, so the rest is the URL.
            endpoint = arg.mid(11);
        } else if (arg.startsWith(QLatin1String("--"))) {
            print(stderr, QStringLiteral("qelt-verify: unknown option %1").arg(arg));
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            paths.append(arg);
        }
    }
    const QStringList files = expand(paths);
    // Also reached when the only paths given are folders without files.
    if (files.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Starts the work from inside the event loop, because QCoreApplication::exit does nothing
    // before exec is running.
    QTimer::singleShot(0, &app, [=] { run(endpoint, json, files); });
    return app.exec();
}
