#pragma once

#include "bigint.h"

#include <QString>

#include <optional>

namespace qelt {

// Fixed values of the network.
struct ChainConfig {
    static constexpr const char *nativeDenom = "qelm";
    static constexpr const char *displaySymbol = "Qelt";
    // The same two as text: the native coin's denomination and the name shown for it.
    static QString native() { return QString::fromLatin1(nativeDenom); }
    static QString coinName() { return QString::fromLatin1(displaySymbol); }
    static constexpr int nativeDecimals = 3;
    static constexpr quint64 defaultGasLimit = 200000;
    // Gas limit of a transaction carrying one assets module message.
    static constexpr quint64 assetGasLimit = 500000;
    // Settings of the build.
    static QString escrowContract();
    static QString defaultEndpoint();
    static QString hubHost();
};

// Network fee for every message of a transaction, in qelm.
inline const BigInt feePerMsg = 250;

// Base units to decimal text; "," between thousands of the whole part when group is set.
QString formatUnits(const BigInt &amount, int decimals, bool group = true);
// formatUnits(amount, 3, group): the native token in Qelt, without the symbol.
QString formatAmount(const BigInt &amount, bool group = true);
// The longest amount text the wallet reads: every amount of 256-bit base units (78
// digits) with its point fits, and nothing longer is parsed on a key press.
inline constexpr int kMaxAmountLength = 80;

// A typed decimal text to base units; none when the text is not an acceptable amount
// (also when it is longer than kMaxAmountLength).
std::optional<BigInt> parseUnits(const QString &text, int decimals);

} // namespace qelt
