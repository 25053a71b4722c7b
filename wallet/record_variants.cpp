/*
 * Turns wallet records into maps that QML reads as plain objects, and turns a transaction map back
 * into a TxRecord. Amounts travel as decimal text because a JavaScript number is exact only up to
 * 2^53, and enumerations travel as fixed names. Some entries are computed from the record while
 * the map is built, such as formatted balances, labels and flags. A map is a snapshot: later
 * changes to the record do not reach it.
 */
#include "wallet/record_variants.h"

#include "core/bigint.h"

namespace qelt {

namespace {

// A variant holding nullptr arrives in QML as null, while a default QVariant would arrive as
// undefined. An amount of zero still gives a text, so QML can tell zero from no value.
QVariant optionalAmount(const std::optional<BigInt> &amount)
{
    return amount ? QVariant(toDecimal(*amount)) : QVariant::fromValue(nullptr);
}

// The switch has no default label, so a compiler can warn when a new direction is not handled.
// Until it is, such a value comes out as "other". The names must stay in step with
// directionFromName().
QString directionName(TxDirection direction)
{
    switch (direction) {
    case TxDirection::sent: return QStringLiteral("sent");
    case TxDirection::received: return QStringLiteral("received");
    case TxDirection::self: return QStringLiteral("self");
    case TxDirection::other: break;
    }
    return QStringLiteral("other");
}

// The inverse of directionName(). The match is exact, so "Sent", an empty text or an unknown name
// gives TxDirection::other.
TxDirection directionFromName(const QString &name)
{
    if (name == QLatin1String("sent"))
        return TxDirection::sent;
    if (name == QLatin1String("received"))
        return TxDirection::received;
    if (name == QLatin1String("self"))
        return TxDirection::self;
    return TxDirection::other;
}

// Reads the decimal text that toDecimal() wrote; a missing or unparsable value becomes zero
// instead of an error. A caller therefore cannot tell a malformed amount from a real zero.
BigInt amountFromVariant(const QVariant &value)
{
    return parseDecimal(value.toString()).value_or(BigInt(0));
}

// These names are for code to compare; the wording for the user comes from identityLevelLabel(). A
// level without a case of its own is reported as "unregistered", the lowest answer.
QString levelName(IdentityLevel level)
{
    switch (level) {
    case IdentityLevel::registered: return QStringLiteral("registered");
    case IdentityLevel::verified: return QStringLiteral("verified");
    case IdentityLevel::unregistered: break;
    }
    return QStringLiteral("unregistered");
}

} // namespace

// "balance" is the exact count of base units, for calculation, and "balanceText" is the same
// amount as the token formats it, for display. "remaining" is null when the token gives no such
// amount, so QML has to test for null before using it.
QVariantMap tokenInfoToVariant(const TokenInfo &token)
{
    return {
        {QStringLiteral("denom"), token.denom},
        {QStringLiteral("creator"), token.creator},
        {QStringLiteral("admin"), token.admin},
        {QStringLiteral("name"), token.name},
        {QStringLiteral("symbol"), token.symbol},
        {QStringLiteral("decimals"), token.decimals},
        {QStringLiteral("description"), token.description},
        {QStringLiteral("supply"), toDecimal(token.supply)},
        {QStringLiteral("minted"), toDecimal(token.minted)},
        {QStringLiteral("maxSupply"), toDecimal(token.maxSupply)},
        {QStringLiteral("remaining"), optionalAmount(token.remaining())},
        {QStringLiteral("balance"), toDecimal(token.balance)},
        {QStringLiteral("balanceText"), token.format(token.balance)},
        {QStringLiteral("hidden"), token.hidden},
        {QStringLiteral("hiddenReason"), token.hiddenReason},
    };
}

QVariantMap nftToVariant(const Nft &nft)
{
    return {
        {QStringLiteral("classId"), nft.classId},
        {QStringLiteral("id"), nft.id},
        {QStringLiteral("uri"), nft.uri},
        {QStringLiteral("data"), nft.data},
    };
}

// The key "mutable" stands for the field mutableNfts, whose name differs because mutable is a C++
// keyword. "soldOut" is worked out at this moment and does not follow a later mint.
QVariantMap nftClassToVariant(const NftClass &nftClass)
{
    return {
        {QStringLiteral("id"), nftClass.id},
        {QStringLiteral("creator"), nftClass.creator},
        {QStringLiteral("name"), nftClass.name},
        {QStringLiteral("symbol"), nftClass.symbol},
        {QStringLiteral("soulbound"), nftClass.soulbound},
        {QStringLiteral("mutable"), nftClass.mutableNfts},
        {QStringLiteral("maxSupply"), toDecimal(nftClass.maxSupply)},
        {QStringLiteral("minted"), toDecimal(nftClass.minted)},
        {QStringLiteral("soldOut"), nftClass.soldOut()},
        {QStringLiteral("hidden"), nftClass.hidden},
        {QStringLiteral("hiddenReason"), nftClass.hiddenReason},
    };
}

// The keys are shared with txRecordFromVariant(), so a field added or renamed here needs the same
// change there. "isToken" is the exception: it is derived from the record and is not read back.
QVariantMap txRecordToVariant(const TxRecord &record)
{
    return {
        {QStringLiteral("txhash"), record.txhash},
        {QStringLiteral("height"), record.height},
        {QStringLiteral("timestamp"),
         record.timestamp ? QVariant(*record.timestamp) : QVariant::fromValue(nullptr)},
        {QStringLiteral("code"), record.code},
        {QStringLiteral("rawLog"), record.rawLog},
        {QStringLiteral("direction"), directionName(record.direction)},
        {QStringLiteral("amount"), toDecimal(record.amount)},
        {QStringLiteral("counterparty"), record.counterparty},
        {QStringLiteral("fee"), toDecimal(record.fee)},
        {QStringLiteral("memo"), record.memo},
        {QStringLiteral("action"), record.action},
        {QStringLiteral("denom"), record.denom},
        {QStringLiteral("nftLabel"), record.nftLabel},
        {QStringLiteral("isToken"), record.isToken()},
        {QStringLiteral("contract"), record.contract},
        {QStringLiteral("contractCall"), record.contractCall},
        {QStringLiteral("escrowId"), record.escrowId},
        {QStringLiteral("escrowOutcome"), record.escrowOutcome},
    };
}

// Does not reject a map: a missing key gives an invalid QVariant, which converts to an empty text
// or 0. The three steps that treat absence specially are the timestamp, "denom" and "escrowId".
TxRecord txRecordFromVariant(const QVariantMap &map)
{
    TxRecord record;
    record.txhash = map.value(QStringLiteral("txhash")).toString();
    record.height = map.value(QStringLiteral("height")).toLongLong();
    const QVariant timestamp = map.value(QStringLiteral("timestamp"));
    // A record without a time carries a null here, which must leave the field unset. A text also
    // counts as convertible to QDateTime, even one that is no date, so the converted value is
    // checked once more below.
    if (timestamp.isValid() && !timestamp.isNull() && timestamp.canConvert<QDateTime>()) {
        const QDateTime t = timestamp.toDateTime();
        if (t.isValid())
            record.timestamp = t;
    }
    record.code = map.value(QStringLiteral("code")).toLongLong();
    record.rawLog = map.value(QStringLiteral("rawLog")).toString();
    record.direction = directionFromName(map.value(QStringLiteral("direction")).toString());
    record.amount = amountFromVariant(map.value(QStringLiteral("amount")));
    record.counterparty = map.value(QStringLiteral("counterparty")).toString();
    record.fee = amountFromVariant(map.value(QStringLiteral("fee")));
    record.memo = map.value(QStringLiteral("memo")).toString();
    record.action = map.value(QStringLiteral("action")).toString();
    // Assigned only when the key is present, so that without it the value TxRecord itself starts
    // with stays. An unconditional read would replace that with an empty text. A key that is
    // present but empty does overwrite it.
    if (map.contains(QStringLiteral("denom")))
        record.denom = map.value(QStringLiteral("denom")).toString();
    record.nftLabel = map.value(QStringLiteral("nftLabel")).toString();
    record.contract = map.value(QStringLiteral("contract")).toString();
    record.contractCall = map.value(QStringLiteral("contractCall")).toString();
    // The fallback of -1 keeps a missing key apart from 0, which toLongLong() would otherwise
    // give. It applies only when the key is absent; a present value that is not a number still
    // becomes 0.
    record.escrowId = map.value(QStringLiteral("escrowId"), qint64(-1)).toLongLong();
    record.escrowOutcome = map.value(QStringLiteral("escrowOutcome")).toString();
    return record;
}

// The level and the limit each appear twice: once for logic ("level", "transferLimit") and once as
// text for the user ("levelLabel", "limitText"). Without a limit "transferLimit" is null, while
// limitText() gets the optional itself and chooses the wording for that case.
QVariantMap identityInfoToVariant(const IdentityInfo &info)
{
    return {
        {QStringLiteral("did"), info.did},
        {QStringLiteral("level"), levelName(info.level)},
        {QStringLiteral("levelLabel"), identityLevelLabel(info.level)},
        {QStringLiteral("detailsHash"), info.detailsHash},
        {QStringLiteral("revoked"), info.revoked},
        {QStringLiteral("transferLimit"), optionalAmount(info.transferLimit)},
        {QStringLiteral("limitText"), limitText(info.transferLimit)},
        {QStringLiteral("verifiedBy"), info.verifiedBy},
    };
}

// The limits here are plain amounts, so unlike "transferLimit" of an identity they are never null.
// "limitsEnabled" is passed beside them, and the amounts are filled in even when it is false.
QVariantMap identityParamsToVariant(const IdentityParams &params)
{
    return {
        {QStringLiteral("limitsEnabled"), params.limitsEnabled},
        {QStringLiteral("unregisteredLimit"), toDecimal(params.unregisteredLimit)},
        {QStringLiteral("registeredLimit"), toDecimal(params.registeredLimit)},
        {QStringLiteral("registerFee"), toDecimal(params.registerFee)},
        {QStringLiteral("authority"), params.authority},
    };
}

QVariantMap verifierToVariant(const Verifier &verifier)
{
    return {
        {QStringLiteral("address"), verifier.address},
        {QStringLiteral("name"), verifier.name},
        {QStringLiteral("addedHeight"), verifier.addedHeight},
    };
}

// Holds the full national ID next to the masked one, so a view meant to hide it has to bind
// "maskedNationalId". The map is an ordinary copy of personal details and lives as long as its
// holder keeps it.
QVariantMap identityDetailsToVariant(const IdentityDetails &details)
{
    return {
        {QStringLiteral("name"), details.name()},
        {QStringLiteral("phone"), details.phone()},
        {QStringLiteral("nationalId"), details.nationalId()},
        {QStringLiteral("maskedNationalId"), details.maskedNationalId()},
        {QStringLiteral("hash"), details.hash()},
    };
}

} // namespace qelt
