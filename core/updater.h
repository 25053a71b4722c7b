#pragma once

// The version register published on the network hub: one JSON object whose top-level
// keys are platform names, each holding that platform's latest build.

#include "json.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace qelt {

// One platform's entry of the register.
struct RegisterEntry {
    QString versionName;
    qint64 versionCode = 0;
    // Where the package is; none for a platform without a package key.
    std::optional<QUrl> url;
    // Lower-case hexadecimal SHA-256 of the package; "" without a package key.
    QString sha256;
    qint64 size = 0;
    QString notes;

    // "{versionName} (build {versionCode})"
    QString label() const;

    // Decodes one entry. `packageKey` is the member holding the package URL ("" for a
    // platform without one); a relative reference resolves against `base`.
    // FormatError, in this order: "version register: bad versionCode",
    // "version register: no {key}", "version register: bad {key} url",
    // "version register: bad sha256".
    static RegisterEntry fromJson(const Json &object, const QUrl &base, const QString &packageKey);

    bool operator==(const RegisterEntry &) const = default;
};

// The member holding a platform's package URL: "windows" → "zip", "android" → "apk",
// anything else none ("").
QString packageKeyFor(const QString &platform);

// The platform's entry, or none when the register has no object under that key.
// FormatError when the register is not an object or the entry is malformed.
std::optional<RegisterEntry> registerEntry(const Json &reg, const QString &platform,
                                           const QUrl &registerUrl);

// The register on the hub of this build: https://{hub}/downloads/qelt-wallet-versions.json
QUrl defaultRegisterUrl();

// `url` with the query parameter "t" = `epochMs` added after the ones it has.
QUrl withCacheBuster(const QUrl &url, qint64 epochMs);

// The platform whose entry this build reads.
inline constexpr const char *kUpdatePlatform = "windows";

} // namespace qelt
