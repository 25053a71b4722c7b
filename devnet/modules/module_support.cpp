/*
 * Reads module settings out of genesis JSON and keeps the list of message types that a module
 * answers to. The readers look keys up through member(), directly or by way of text(), so an
 * absent key and a null one take the same path. A value that is present but of the wrong kind
 * throws instead of falling back to a default, which stops a mistyped genesis at startup.
 */
#include "module_support.h"

#include "fee_coin.h"

#include "core/bech32.h"

namespace qelt::devnet {

MessageModule::MessageModule(QString name, std::initializer_list<const char *> typeUrls)
    : m_name(std::move(name))
{
    for (const char *typeUrl : typeUrls)
        m_typeUrls.append(QLatin1String(typeUrl));
}

namespace genesis_json {

const Json *moduleConfig(const Json &modules, const QString &moduleName)
{
    const Json *config = member(modules, moduleName.toUtf8().constData());
    // Without this test a config such as a list would pass as one with no settings, because
    // member() returns nullptr for anything that is not an object.
    if (config && !config->is_object())
        throw FormatError(QStringLiteral("genesis: \"%1\" is not an object").arg(moduleName));
    return config;
}

const Json *member(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullptr;
    const auto it = obj.find(key);
    return it == obj.end() || it->is_null() ? nullptr : &*it;
}

QString text(const Json &obj, const char *key, const QString &where)
{
    const Json *v = member(obj, key);
    if (!v)
        return QString();
    if (!v->is_string())
        throw FormatError(QStringLiteral("genesis: %1: \"%2\" is not text").arg(where, QLatin1String(key)));
    return fromStd(v->get<std::string>());
}

bool flag(const Json &obj, const char *key, bool fallback, const QString &where)
{
    const Json *v = member(obj, key);
    if (!v)
        return fallback;
    // No conversion takes place: 1 or "true" is an error, not true.
    if (!v->is_boolean())
        throw FormatError(QStringLiteral("genesis: %1: \"%2\" is not true or false").arg(where, QLatin1String(key)));
    return v->get<bool>();
}

BigInt amount(const Json &obj, const char *key, const QString &where)
{
    const Json *v = member(obj, key);
    return v ? fees::genesisAmount(*v, where + QLatin1Char(' ') + QLatin1String(key)) : BigInt(0);
}

QString address(const Json &obj, const char *key, const QString &where)
{
    const QString address = text(obj, key, where);
    if (!isValidAddress(address))
        throw FormatError(QStringLiteral("genesis: %1: \"%2\" is not a cosmos1 address").arg(where, QLatin1String(key)));
    return address;
}

const Json &list(const Json &obj, const char *key, const QString &where)
{
    // Returned by reference, so the empty list has to be static to outlive the call.
    static const Json empty = Json::array();
    const Json *v = member(obj, key);
    if (!v)
        return empty;
    if (!v->is_array())
        throw FormatError(QStringLiteral("genesis: %1: \"%2\" is not a list").arg(where, QLatin1String(key)));
    return *v;
}

} // namespace genesis_json

} // namespace qelt::devnet
