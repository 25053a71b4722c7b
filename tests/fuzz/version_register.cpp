// Version registers from the hub: any bytes either give no entry, an entry that keeps the
// decoding rules, or a FormatError.
#include "core/errors.h"
#include "core/updater.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qelt;
    static const QUrl base(QStringLiteral("https://hub.test/downloads/qelt-wallet-versions.json"));
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    const char *text = reinterpret_cast<const char *>(data);
    const Json reg = Json::parse(text, text + size, nullptr, false);
    if (reg.is_discarded())
        return 0;
    try {
        const std::optional<RegisterEntry> entry = registerEntry(reg, QStringLiteral("windows"), base);
        if (entry) {
            if (entry->versionCode < 1 || !entry->url || entry->url->scheme() != QLatin1String("https")
                || !hex.match(entry->sha256).hasMatch() || entry->size < 0)
                std::abort();
        }
    } catch (const FormatError &) {
    }
    return 0;
}
