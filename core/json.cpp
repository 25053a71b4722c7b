/*
 * Reads one object member as text, giving the fallback instead of throwing on an unsuitable type.
 */
#include "json.h"

namespace qelt {

QString jsonText(const Json &obj, const char *key, const QString &fallback)
{
    if (!obj.is_object())
        return fallback;
    const auto it = obj.find(key);
    if (it == obj.end())
        return fallback;
    if (it->is_string())
        return fromStd(it->get_ref<const std::string &>());
    // Tested before is_number_integer, which is also true for unsigned values:
    // 18446744073709551615 would otherwise print as -1.
    if (it->is_number_unsigned())
        return QString::number(it->get<std::uint64_t>());
    if (it->is_number_integer())
        return QString::number(it->get<std::int64_t>());
    if (it->is_number_float())
        return fromStd(it->dump());
    return fallback;
}

} // namespace qelt
