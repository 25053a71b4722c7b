/*
 * Turns the version register's JSON into the entry for one platform and builds the URL the
 * register is read from. registerEntry picks the platform's object, packageKeyFor says which
 * member holds its package, and RegisterEntry::fromJson checks and decodes the rest. Build number,
 * package URL and digest are strict and throw FormatError; name, size and notes fall back to empty
 * or 0. The code works on values alone and does no network access.
 */
#include "updater.h"

#include "build_config.h"
#include "errors.h"
#include "json_fields.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <cmath>

namespace qelt {

namespace {

QString registerText(const char *what)
{
    return QStringLiteral("version register: ") + QLatin1String(what);
}

// A JSON number above 0, cut to its integer part; none for anything else.
std::optional<qint64> positiveCode(const Json *value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    // Tested before is_number_integer, which is also true for unsigned values. Zero and numbers
    // beyond the qint64 range give none.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n == 0 || n > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    if (value->is_number_integer()) {
        const auto n = value->get<std::int64_t>();
        return n > 0 ? std::optional<qint64>(n) : std::nullopt;
    }
    // Fractions are cut before the range test: 7.9 gives 7, while 0.5 becomes 0 and gives none.
    // The bound of 9.0e18 lies below 2^63 (about 9.22e18), so the cast cannot overflow.
    const double d = std::trunc(value->get<double>());
    if (!std::isfinite(d) || d < 1 || d > 9.0e18)
        return std::nullopt;
    return qint64(d);
}

qint64 optionalSize(const Json *value)
{
    if (!value || !value->is_number())
        return 0;
    if (value->is_number_integer())
        return std::max<qint64>(0, value->get<std::int64_t>());
    if (value->is_number_unsigned())
        return qint64(std::min<std::uint64_t>(value->get<std::uint64_t>(),
                                              std::numeric_limits<qint64>::max()));
    // A fractional size is cut as well: 1536.8 gives 1536, and -2.5 gives 0. A size never makes
    // the entry fail.
    const double d = std::trunc(value->get<double>());
    return std::isfinite(d) && d > 0 && d < 9.0e18 ? qint64(d) : 0;
}

// A text member, "" when absent or of another type.
QString optionalText(const Json &object, const char *key)
{
    const Json *value = jsonfields::member(object, key);
    return value && value->is_string() ? fromStd(value->get<std::string>()) : QString();
}

} // namespace

QString RegisterEntry::label() const
{
    return QStringLiteral("%1 (build %2)").arg(versionName).arg(versionCode);
}

RegisterEntry RegisterEntry::fromJson(const Json &object, const QUrl &base, const QString &packageKey)
{
    RegisterEntry entry;
    const std::optional<qint64> code = positiveCode(jsonfields::member(object, "versionCode"));
    if (!code)
        throw FormatError(registerText("bad versionCode"));
    entry.versionCode = *code;

    // Without a package key the URL and digest are not looked at, so url stays unset and sha256
    // stays empty.
    if (!packageKey.isEmpty()) {
        const std::string key = toStd(packageKey);
        // Trimmed first because strict URL parsing would refuse surrounding spaces.
        const QString reference = optionalText(object, key.c_str()).trimmed();
        if (reference.isEmpty())
            throw FormatError(registerText("no ") + packageKey);
        const QUrl relative(reference, QUrl::StrictMode);
        // A package is fetched by the user's browser and unpacked over the program:
        // it comes over TLS, or from beside the register itself.
        const QUrl resolved = base.resolved(relative);
        // A reference that starts with "//" names its own host yet still counts as relative, since
        // it has no scheme. That is why the hosts are compared after resolving.
        const bool sameOrigin = relative.isRelative() && resolved.scheme() == base.scheme()
                                && resolved.host() == base.host();
        const bool secure = resolved.scheme() == QLatin1String("https");
        // With a register read over http, "pkg.zip" passes because it resolves to the same host,
        // but an absolute http URL is refused even on that host. An https URL may point to another
        // host.
        if (!relative.isValid() || !resolved.isValid() || resolved.host().isEmpty()
            || !(secure || (sameOrigin && resolved.scheme() == QLatin1String("http"))))
            throw FormatError(registerText("bad ") + packageKey + QStringLiteral(" url"));
        entry.url = resolved;

        // Lower-casing before the match accepts a digest written in capitals and keeps the stored
        // form uniform.
        const QString hash = optionalText(object, "sha256").toLower();
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
        if (!hex.match(hash).hasMatch())
            throw FormatError(registerText("bad sha256"));
        entry.sha256 = hash;
    }

    entry.versionName = optionalText(object, "versionName");
    entry.size = optionalSize(jsonfields::member(object, "size"));
    entry.notes = optionalText(object, "notes");
    return entry;
}

// The comparison is case-sensitive: "Windows" gives "" and so an entry without a package.
QString packageKeyFor(const QString &platform)
{
    if (platform == QLatin1String("windows"))
        return QStringLiteral("zip");
    if (platform == QLatin1String("android"))
        return QStringLiteral("apk");
    return QString();
}

std::optional<RegisterEntry> registerEntry(const Json &reg, const QString &platform,
                                           const QUrl &registerUrl)
{
    if (!reg.is_object())
        throw FormatError(registerText("not a JSON object"));
    const Json *entry = jsonfields::member(reg, toStd(platform).c_str());
    // A platform that is absent is a normal answer (none); an entry that is present but malformed
    // throws from fromJson instead.
    if (!entry || !entry->is_object())
        return std::nullopt;
    return RegisterEntry::fromJson(*entry, registerUrl, packageKeyFor(platform));
}

QUrl defaultRegisterUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral(QELT_HUB_HOST));
    url.setPath(QStringLiteral("/downloads/qelt-wallet-versions.json"));
    return url;
}

QUrl withCacheBuster(const QUrl &url, qint64 epochMs)
{
    QUrl out = url;
    QUrlQuery query(url);
    // Added, not replaced: "a=1" with 1700 becomes "a=1&t=1700", and a URL that already has a "t"
    // ends up with two. Pass the plain URL each time.
    query.addQueryItem(QStringLiteral("t"), QString::number(epochMs));
    out.setQuery(query);
    return out;
}

} // namespace qelt
