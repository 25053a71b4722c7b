/*
 * Resolves relative names against two folders that macros fix at compile time: one for sources,
 * one for test output.
 */
#include "test_paths.h"

#include <QDir>
#include <QFileInfo>

namespace qelt::testing {

QString sourcePath(const QString &relative)
{
    return QDir(QStringLiteral(QELT_SOURCE_DIR)).filePath(relative);
}

QString testOutputPath(const QString &relative)
{
    const QString path = QDir(QStringLiteral(QELT_TEST_OUTPUT_DIR)).filePath(relative);
    // Only the parent folder is made; creating the file stays with the caller.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

} // namespace qelt::testing
