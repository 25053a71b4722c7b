#pragma once

#include <QString>

namespace qelt::testing {

// Absolute path of a file in the source tree, e.g. sourcePath("assets/bip39/english.txt").
QString sourcePath(const QString &relative);
// Absolute path under the build's test output folder (created on demand).
QString testOutputPath(const QString &relative);

} // namespace qelt::testing
