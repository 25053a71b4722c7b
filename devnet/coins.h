#pragma once

#include "core/bigint.h"
#include "core/json.h"

#include <QByteArrayView>
#include <QString>

#include <map>

namespace qelt::devnet {

// An amount per denomination, sorted by denomination; no zero entries.
using Coins = std::map<QString, BigInt>;

// One coin as it came on the wire: the amount is still text.
struct WireCoin {
    QString denom;
    QString amount;
};

// Reads a Coin message (1: denom, 2: amount as decimal text). FormatError on bad wire data.
WireCoin decodeWireCoin(QByteArrayView bytes);

// A denomination as the SDK accepts it: a letter, then 2 to 127 of [a-zA-Z0-9/:._-].
bool isValidDenom(const QString &denom);

// The SDK's text of a coin list: "100qelm,5asset/x/y" in wire order.
QString wireCoinsText(const QList<WireCoin> &coins);
QString coinsText(const Coins &coins);

// Validates a coin list the way the SDK's Coins.IsValid and IsAllPositive do (sorted, no
// duplicates, valid denominations, positive amounts) and sums it. None when invalid.
std::optional<Coins> validCoins(const QList<WireCoin> &coins);

// Adds b to a.
void addCoins(Coins &a, const Coins &b);

// [{"denom","amount"}, ...] in the order of the list.
Json coinsJson(const Coins &coins);
Json wireCoinsJson(const QList<WireCoin> &coins);

} // namespace qelt::devnet
