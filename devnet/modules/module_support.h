#pragma once

// What the network's modules share: their name and message types, their state in the chain
// state, and the reading of their genesis objects.

#include "devnet/module.h"
#include "devnet/tx_error.h"

#include "core/bigint.h"
#include "core/errors.h"
#include "core/json.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace qelt::devnet {

// A module with a fixed name that handles a fixed list of message types.
class MessageModule : public Module {
public:
    QString name() const override { return m_name; }
    bool handles(const QString &typeUrl) const override { return m_typeUrls.contains(typeUrl); }

protected:
    MessageModule(QString name, std::initializer_list<const char *> typeUrls);

private:
    QString m_name;
    QStringList m_typeUrls;
};

// A module's state in the chain state, or its defaults while the module has stored none.
template <class T>
const T &moduleStateOr(const ChainState &state, const QString &moduleName)
{
    static const T defaults;
    const T *s = state.module<T>(moduleName);
    return s ? *s : defaults;
}

// Members of a module's genesis object. An absent or null member reads as empty (no text,
// the fallback, 0, an empty list); a member of another type is a FormatError
// "genesis: {where}: ..." that names it.
namespace genesis_json {

// The module's own object in the genesis's modules, or nullptr when there is none.
const Json *moduleConfig(const Json &modules, const QString &moduleName);
// The member, or nullptr when obj is not an object or the member is absent or null.
const Json *member(const Json &obj, const char *key);
QString text(const Json &obj, const char *key, const QString &where);
bool flag(const Json &obj, const char *key, bool fallback, const QString &where);
// An amount as fees::genesisAmount reads it; its errors name "{where} {key}".
BigInt amount(const Json &obj, const char *key, const QString &where);
// A cosmos1 address; an absent one is an error too.
QString address(const Json &obj, const char *key, const QString &where);
const Json &list(const Json &obj, const char *key, const QString &where);

// Runs the message rules in f over a genesis entry: a TxError becomes the FormatError
// "genesis: {where}: {raw log}".
template <class F>
void rule(const QString &where, F &&f)
{
    try {
        f();
    } catch (const TxError &e) {
        throw FormatError(QStringLiteral("genesis: %1: %2").arg(where, e.log()));
    }
}

} // namespace genesis_json

} // namespace qelt::devnet
