/*
 * Reads, checks and collects the qelm fees that messages carry as a Coin field. A module decodes
 * the fee with carried, reports it through spends when the message is checked, and on execution
 * calls requireExpected before charge, because charge moves whatever amount it is given. Zero is a
 * valid fee throughout and moves nothing.
 */
#include "fee_coin.h"

#include "devnet/proto_read.h"

#include "core/errors.h"
#include "core/json_fields.h"

namespace qelt::devnet::fees {

namespace {
const QString kQelm = QStringLiteral("qelm");
}

std::optional<BigInt> decimal(const QString &text)
{
    return parseDecimal(text);
}

BigInt carried(const ProtoFields &fields, qint64 number)
{
    const std::optional<QByteArrayView> bytes = messageField(fields, number);
    if (!bytes)
        return 0;
    const WireCoin coin = decodeWireCoin(*bytes);
    // An absent amount reads as zero, so a coin with only the denomination qelm is a fee of 0.
    const QString text = coin.amount.isEmpty() ? QStringLiteral("0") : coin.amount;
    const std::optional<BigInt> amount = decimal(text);
    // A zero fee may leave its denomination empty; any other fee is paid in qelm.
    const bool denomOk = coin.denom == kQelm || (amount && amount->is_zero() && coin.denom.isEmpty());
    if (!amount || !denomOk)
        throw TxError::sdk(sdkcode::invalidCoins, coin.amount + coin.denom);
    return *amount;
}

Coins spends(const BigInt &fee)
{
    if (fee.is_zero())
        return {};
    return Coins{{kQelm, fee}};
}

void requireExpected(const QString &codespace, const QString &what, const BigInt &carried, const BigInt &expected)
{
    // Demands equality, so paying too much is refused just like paying too little.
    if (carried != expected) {
        throw TxError(codespace, 20,
                      QStringLiteral("%1 fee %2qelm does not match the required %3qelm: invalid fee")
                          .arg(what, toDecimal(carried), toDecimal(expected)));
    }
}

void charge(ExecContext &ctx, const QString &moduleName, const BigInt &fee)
{
    if (fee.is_zero())
        return;
    // The module's account is obtained from the state first, as it is the address that receives
    // the coins.
    const QString moduleAccount = ctx.state().addModuleAccount(moduleName);
    ctx.sendCoins(ctx.signer(), moduleAccount, spends(fee));
}

Json coinJson(const BigInt &amount)
{
    return Json{{"denom", "qelm"}, {"amount", amount.str()}};
}

BigInt genesisAmount(const Json &value, const QString &where)
{
    // Unwraps a coin and reads its amount by the same rules, so 1000, "1000" and {"amount":
    // "1000"} all give 1000. The denomination may be left out.
    if (value.is_object()) {
        const auto denom = value.find("denom");
        if (denom != value.end() && !(denom->is_string() && denom->get<std::string>() == "qelm"))
            throw FormatError(QStringLiteral("genesis: %1: the denomination must be qelm").arg(where));
        const auto amount = value.find("amount");
        if (amount == value.end())
            throw FormatError(QStringLiteral("genesis: %1: no amount").arg(where));
        return genesisAmount(*amount, where);
    }
    // Tested before the signed case, since values above 2^63 - 1 do not fit the signed type.
    // Floats such as 1000.0 match no case and are refused.
    if (value.is_number_unsigned())
        return BigInt(value.get<std::uint64_t>());
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return BigInt(value.get<std::int64_t>());
    if (value.is_string()) {
        if (const auto n = decimal(fromStd(value.get<std::string>())))
            return *n;
    }
    throw FormatError(QStringLiteral("genesis: %1 is not a whole number").arg(where));
}

} // namespace qelt::devnet::fees
