#pragma once

// What the PDF benchmarks share: peak resident memory, a PDF written to a file of its own,
// and `mutool draw -r 200` of that file (a process of its own, timed from outside) to
// compare the engine's figures with.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace qelt::bench {

inline double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A PDF kept in memory and in a temporary file, for mutool to read.
struct PdfOnDisk {
    QTemporaryDir dir;
    QString path;
    QByteArray pdf;
    explicit PdfOnDisk(QByteArray bytes) : path(dir.filePath(QStringLiteral("five.pdf"))), pdf(std::move(bytes))
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
};

// Renders every page of `path` at 200 dpi with mutool, once per iteration.
inline void mutoolDrawAt200Dpi(benchmark::State &state, const QString &path)
{
    for (auto _ : state) {
        QProcess mutool;
        mutool.start(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                QStringLiteral("200"), path});
        if (!mutool.waitForFinished(60000) || mutool.exitCode() != 0) {
            state.SkipWithError("mutool draw failed (is mupdf-tools installed?)");
            break;
        }
    }
}

} // namespace qelt::bench
