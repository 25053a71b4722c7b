/*
 * Reads members of JSON objects with a defined answer for each absent, null or mistyped value. The
 * keyed readers go through member(), which turns a non-object, a missing key and null alike into
 * nullptr. From there text, object and list throw FormatError on a wrong type, while the integer
 * and flag readers fall back to a default. Returned references point into the caller's document or
 * to static empty values, so that document must outlive them.
 */
#include "json_fields.h"

#include "errors.h"

namespace qelt::jsonfields {

namespace {

const Json &emptyObject()
{
    static const Json empty = Json::object();
    return empty;
}

const Json &emptyList()
{
    static const Json empty = Json::array();
    return empty;
}

QString keyName(const char *key)
{
    return QString::fromUtf8(key);
}

} // namespace

const Json *member(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json &at(const Json &obj, const char *key)
{
    // Static because callers get a reference to it; a chain such as at(at(x, "a"), "b") stays
    // valid when "a" is missing.
    static const Json none;
    const Json *value = member(obj, key);
    return value ? *value : none;
}

QString text(const Json &obj, const char *key)
{
    const Json *value = member(obj, key);
    if (!value)
        return {};
    if (!value->is_string())
        throw FormatError(QStringLiteral("Unexpected value of \"%1\": expected text.").arg(keyName(key)));
    return fromStd(value->get_ref<const std::string &>());
}

std::optional<BigInt> optionalInteger(const Json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned())
        return BigInt(value->get<std::uint64_t>());
    if (value->is_number_integer()) {
        const std::int64_t n = value->get<std::int64_t>();
        // Parsed non-negative numbers are unsigned and were taken above. A negative such as -5
        // gives none, which integer() then turns into 0.
        if (n < 0)
            return std::nullopt;
        return BigInt(n);
    }
    if (value->is_string())
        return parseDecimal(fromStd(value->get_ref<const std::string &>()));
    return std::nullopt;
}

BigInt integer(const Json &obj, const char *key)
{
    return optionalInteger(member(obj, key)).value_or(BigInt(0));
}

BigInt coinAmount(const Json &obj, const char *key)
{
    const Json *coin = member(obj, key);
    // {"fee": {"amount": "250"}} read with key "fee" gives 250; a list of coins under that key
    // gives 0.
    if (!coin || !coin->is_object())
        return 0;
    return integer(*coin, "amount");
}

bool flag(const Json &obj, const char *key)
{
    const Json *value = member(obj, key);
    // The type test must come before get<bool>(), which throws on other types; 1 and "true" both
    // read as false.
    return value && value->is_boolean() && value->get<bool>();
}

const Json &object(const Json &obj, const char *key)
{
    const Json *value = member(obj, key);
    if (!value)
        return emptyObject();
    if (!value->is_object())
        throw FormatError(QStringLiteral("Unexpected value of \"%1\": expected an object.").arg(keyName(key)));
    return *value;
}

const Json &list(const Json &obj, const char *key)
{
    const Json *value = member(obj, key);
    if (!value)
        return emptyList();
    if (!value->is_array())
        throw FormatError(QStringLiteral("Unexpected value of \"%1\": expected a list.").arg(keyName(key)));
    return *value;
}

const Json &requireObject(const Json &value, const char *what)
{
    if (!value.is_object())
        throw FormatError(QStringLiteral("Unexpected entry in \"%1\": expected an object.").arg(keyName(what)));
    return value;
}

} // namespace qelt::jsonfields
