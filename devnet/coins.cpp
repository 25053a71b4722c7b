/*
 * Converts coin lists between wire form, the sorted Coins map, text and JSON. WireCoin keeps the
 * amount as received, so a list can be quoted in a message even when validCoins refuses it; a list
 * that passes becomes a Coins map, on which addCoins does the sums.
 */
#include "coins.h"

#include "proto_read.h"

#include <QRegularExpression>

namespace qelt::devnet {

WireCoin decodeWireCoin(QByteArrayView bytes)
{
    const ProtoFields fields = readMessage(bytes, {1, 2});
    return WireCoin{stringField(fields, 1), stringField(fields, 2)};
}

bool isValidDenom(const QString &denom)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-zA-Z][a-zA-Z0-9/:._-]{2,127}$"));
    return pattern.match(denom).hasMatch();
}

QString wireCoinsText(const QList<WireCoin> &coins)
{
    QStringList parts;
    for (const WireCoin &c : coins)
        parts.append(c.amount + c.denom);
    return parts.join(QLatin1Char(','));
}

QString coinsText(const Coins &coins)
{
    QStringList parts;
    for (const auto &[denom, amount] : coins)
        parts.append(toDecimal(amount) + denom);
    return parts.join(QLatin1Char(','));
}

// An empty list is valid and gives an empty map, so a caller that needs at least one coin has to
// test for that.
std::optional<Coins> validCoins(const QList<WireCoin> &coins)
{
    Coins out;
    // Null until the first coin has passed the order check. The list aaa, bbb is accepted, while
    // bbb, aaa and aaa, aaa are not.
    QString previous;
    for (const WireCoin &c : coins) {
        if (!isValidDenom(c.denom))
            return std::nullopt;
        // Sorted and without duplicates, as the SDK requires of a coin list.
        if (!previous.isNull() && c.denom <= previous)
            return std::nullopt;
        previous = c.denom;
        const std::optional<BigInt> amount = parseDecimal(c.amount);
        if (!amount || amount->is_zero())
            return std::nullopt;
        out[c.denom] = *amount;
    }
    return out;
}

void addCoins(Coins &a, const Coins &b)
{
    for (const auto &[denom, amount] : b) {
        // Without this test operator[] would insert a zero entry, which Coins must not hold.
        if (!amount.is_zero())
            a[denom] += amount;
    }
}

Json coinsJson(const Coins &coins)
{
    Json list = Json::array();
    for (const auto &[denom, amount] : coins)
        list.push_back(Json{{"denom", toStd(denom)}, {"amount", amount.str()}});
    return list;
}

Json wireCoinsJson(const QList<WireCoin> &coins)
{
    Json list = Json::array();
    for (const WireCoin &c : coins)
        list.push_back(Json{{"denom", toStd(c.denom)}, {"amount", toStd(c.amount)}});
    return list;
}

} // namespace qelt::devnet
