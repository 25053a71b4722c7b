#pragma once

#include <QString>
#include <boost/multiprecision/cpp_int.hpp>

#include <optional>

namespace qelt {

// Amounts and other big integers. Never floating point.
using BigInt = boost::multiprecision::cpp_int;

// Decimal text of n ("-" for negatives).
QString toDecimal(const BigInt &n);

// The most digits of a decimal integer that the wallet reads, leading zeros not counted:
// 78 hold every 256-bit value, the widest integer of the chain. Longer texts are refused
// rather than converted at a cost that grows with the square of their length.
inline constexpr qsizetype kMaxDecimalDigits = 78;

// The one reader of decimal integers (amounts, heights, counters of node replies and of
// stored records): one or more ASCII digits, nothing else (no sign, no spaces), leading
// zeros allowed ("0749" is 749), at most kMaxDecimalDigits significant digits.
std::optional<BigInt> parseDecimal(QStringView text);

} // namespace qelt
