#pragma once

#include <QString>
#include <boost/multiprecision/cpp_int.hpp>

#include <optional>

namespace qelt {

// Amounts and other big integers. Never floating point.
using BigInt = boost::multiprecision::cpp_int;

// Decimal text of n ("-" for negatives).
QString toDecimal(const BigInt &n);

// Parses one or more ASCII decimal digits (nothing else, no sign, no spaces).
std::optional<BigInt> parseDecimal(QStringView text);

} // namespace qelt
