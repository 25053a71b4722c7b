// qelt-verify [--endpoint URL] [--json] FILE...
//
// Checks signed pages (PDFs, PNG and JPEG photos or scans; a folder stands for the files
// in it) against the network: one line per file, or with --json one JSON object per line.
// Exits 0 only when every file is valid (its stamp genuine and its printed words compared
// and matching), 3 when every file is valid or has a genuine stamp whose page was not
// compared, 1 when any is neither, 2 for a wrong command line. Only regular files of at
// most 512 MB are read; the entries of a folder that are not are named on stderr.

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
    "asks the network about the page and compares the printed words with the signed ones\n"
    "(a PDF's text, or read from a photo or scan by text recognition). A folder stands for\n"
    "the regular files in it; only regular files of at most 512 MB are read.\n"
    "  --endpoint URL  the node's REST endpoint (default: the wallet's default)\n"
    "  --json          one JSON object per file instead of one line\n"
    "Exit status: 0 when every file is valid and its printed words match, 3 when some\n"
    "stamps are valid but their page's words could not be compared (the rest valid),\n"
    "1 otherwise, 2 for a wrong command line.\n";

// The largest file that is read: more than the largest picture that is checked needs as a PNG.
constexpr qint64 kMaxFileBytes = 512ll << 20;

// The text goes out as UTF-8 with an explicit length. The flush makes each report visible as soon
// as its file is done, even when output is piped.
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QStringList expand(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files.append(path);
            continue;
        }
        const QDir dir(path);
        for (const QFileInfo &entry :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
            if (entry.isFile() && !entry.fileName().startsWith(u'.'))
                files.append(dir.filePath(entry.fileName()));
            else if (!entry.fileName().startsWith(u'.'))
                print(stderr, QStringLiteral("qelt-verify: skipped %1: not a regular file")
                                  .arg(dir.filePath(entry.fileName())));
        }
    }
    return files;
}

QCoro::Task<FileReport> check(std::shared_ptr<CosmosClient> client, QString path)
{
    FileReport report;
    report.file = path;
    // A FIFO or a device would block or never end: only regular files are read.
    const QFileInfo info(path);
    if (!info.exists()) {
        report.error = QStringLiteral("There is no such file.");
        co_return report;
    }
    if (!info.isFile()) {
        report.error = QStringLiteral("This is not a regular file, so it was not read.");
        co_return report;
    }
    if (info.size() > kMaxFileBytes) {
        report.error = QStringLiteral("The file is larger than %1 MB, so it was not read.").arg(kMaxFileBytes >> 20);
        co_return report;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        report.error = QStringLiteral("The file could not be read.");
        co_return report;
    }
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        report.error = QStringLiteral("The file is larger than %1 MB, so it was not read.").arg(kMaxFileBytes >> 20);
        co_return report;
    }
    const bool isPdf = QFileInfo(path).suffix().toLower() == QLatin1String("pdf") || isPdfBytes(bytes);
    try {
        report.result = co_await verifyDocument(client, bytes, isPdf);
    } catch (...) {
        report.error = describeError(std::current_exception(), client->baseUrl());
    }
    co_return report;
}

QCoro::Task<> run(QString endpoint, bool json, QStringList files)
{
    std::shared_ptr<CosmosClient> client = std::make_shared<CosmosClient>(endpoint);
    bool allValid = true;
    bool anyFailed = false;
    for (const QString &path : files) {
        const FileReport report = co_await check(client, path);
        allValid = allValid && report.isValid();
        anyFailed = anyFailed || !(report.isValid() || report.notCompared());
        print(stdout, json ? QString::fromStdString(report.toJson().dump()) : report.line());
    }
    QCoreApplication::exit(allValid ? 0 : anyFailed ? 1 : 3);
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
