/*
 * Supplies what modules share: address checks, coin movements with their events, and the reading
 * and error side of REST requests. One address check serves both transactions and queries, and its
 * callers differ in the error they throw. Coin movements change the state first and emit events
 * afterwards, so an exception from the state leaves no event for that movement.
 */
#include "module.h"

#include "core/bech32.h"
#include "core/errors.h"

namespace qelt::devnet {

namespace {

// Why text is not a cosmos1 address, or none when it is one.
std::optional<QString> addressProblem(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("empty address string is not allowed");
    // The decoder reports bad text by throwing. Turning that into a reason here lets each caller
    // wrap it in its own error type.
    try {
        const Bech32Decoded decoded = bech32Decode(text);
        if (decoded.prefix != QLatin1String(kAddressPrefix))
            return QStringLiteral("invalid Bech32 prefix; expected %1, got %2").arg(QLatin1String(kAddressPrefix), decoded.prefix);
        if (decoded.payload.size() != 20 && decoded.payload.size() != 32)
            return QStringLiteral("address length must be 20 or 32 bytes, got %1").arg(decoded.payload.size());
    } catch (const FormatError &e) {
        return QStringLiteral("decoding bech32 failed: %1").arg(e.message());
    }
    return std::nullopt;
}

} // namespace

// The what text names the role in the message: "sender" with empty text gives "invalid sender
// address: empty address string is not allowed".
void requireTxAddress(const QString &text, const QString &what)
{
    if (const auto problem = addressProblem(text))
        throw TxError::sdk(sdkcode::invalidAddress, QStringLiteral("invalid %1 address: %2").arg(what, *problem));
}

// Returns the text unchanged, so a handler can check an address and use it in one expression.
QString requireRestAddress(const QString &text)
{
    if (const auto problem = addressProblem(text))
        throw RestError::invalidArgument(QStringLiteral("invalid address %1: %2").arg(text, *problem));
    return text;
}

void ExecContext::sendCoins(const QString &from, const QString &to, const Coins &coins)
{
    // Debit comes before credit, so if it throws, the receiver has gained nothing.
    m_state.debit(from, coins);
    m_state.credit(to, coins);
    const QString amount = coinsText(coins);
    emitEvent(Event(QStringLiteral("coin_spent")).add(QStringLiteral("spender"), from).add(QStringLiteral("amount"), amount));
    emitEvent(Event(QStringLiteral("coin_received")).add(QStringLiteral("receiver"), to).add(QStringLiteral("amount"), amount));
    emitEvent(Event(QStringLiteral("transfer"))
                  .add(QStringLiteral("recipient"), to)
                  .add(QStringLiteral("sender"), from)
                  .add(QStringLiteral("amount"), amount));
    emitEvent(Event(QStringLiteral("message")).add(QStringLiteral("sender"), from));
}

// Coins go straight to the receiver and no account is debited for them. The module account appears
// only as the minter in the event.
void ExecContext::mintCoins(const QString &moduleName, const QString &to, const Coins &coins)
{
    const QString minter = m_state.addModuleAccount(moduleName);
    m_state.credit(to, coins);
    const QString amount = coinsText(coins);
    emitEvent(Event(QStringLiteral("coinbase")).add(QStringLiteral("minter"), minter).add(QStringLiteral("amount"), amount));
    emitEvent(Event(QStringLiteral("coin_received")).add(QStringLiteral("receiver"), to).add(QStringLiteral("amount"), amount));
}

// The counterpart of mintCoins: the holder is debited directly and nobody is credited. The module
// account is only named as the burner.
void ExecContext::burnCoins(const QString &moduleName, const QString &from, const Coins &coins)
{
    const QString burner = m_state.addModuleAccount(moduleName);
    m_state.debit(from, coins);
    const QString amount = coinsText(coins);
    emitEvent(Event(QStringLiteral("coin_spent")).add(QStringLiteral("spender"), from).add(QStringLiteral("amount"), amount));
    emitEvent(Event(QStringLiteral("burn")).add(QStringLiteral("burner"), burner).add(QStringLiteral("amount"), amount));
}

// 404 is the HTTP status, and 5 is the gRPC code for NotFound that body() puts in the response.
RestError RestError::notFound(const QString &detail)
{
    return RestError(404, 5, QStringLiteral("rpc error: code = NotFound desc = %1").arg(detail));
}

RestError RestError::invalidArgument(const QString &detail)
{
    return RestError(400, 3, QStringLiteral("rpc error: code = InvalidArgument desc = %1").arg(detail));
}

Json RestError::body() const
{
    return Json{{"code", m_grpcCode}, {"message", toStd(m_message)}, {"details", Json::array()}};
}

// Gives a single value even when the name is repeated; paramValues returns them all.
std::optional<QString> RestRequest::param(const QString &name) const
{
    const auto it = params.find(name);
    if (it == params.end())
        return std::nullopt;
    return it->second;
}

QList<QString> RestRequest::paramValues(const QString &name) const
{
    QList<QString> out;
    const auto [begin, end] = params.equal_range(name);
    for (auto it = begin; it != end; ++it)
        out.append(it->second);
    return out;
}

// A missing, empty or zero limit means the fallback; text that is not an unsigned number is an
// error.
int RestRequest::limit(int fallback) const
{
    const std::optional<QString> text = param(QStringLiteral("pagination.limit"));
    if (!text || text->isEmpty())
        return fallback;
    bool ok = false;
    const qulonglong n = text->toULongLong(&ok);
    if (!ok)
        throw RestError::invalidArgument(QStringLiteral("pagination.limit: invalid value \"%1\"").arg(*text));
    // The cap keeps the conversion to int positive: 5000000000 becomes 1073741824.
    return n == 0 ? fallback : int(std::min<qulonglong>(n, 1u << 30));
}

} // namespace qelt::devnet
