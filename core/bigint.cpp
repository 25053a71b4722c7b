#include "bigint.h"

#include <string>

namespace qelt {

namespace {
// Longest decimal text accepted (leading zeros not counted): far above any 256-bit amount.
constexpr qsizetype kMaxDecimalDigits = 160;
}

QString toDecimal(const BigInt &n)
{
    return QString::fromStdString(n.str());
}

std::optional<BigInt> parseDecimal(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Boost reads a leading "0" as an octal prefix: drop leading zeros first.
    qsizetype start = 0;
    while (start + 1 < text.size() && text[start] == u'0')
        ++start;
    const QStringView significant = text.mid(start);
    // Conversion costs grow with the square of the length; no value of the network
    // comes near this many digits, so longer texts are refused instead of stalling.
    if (significant.size() > kMaxDecimalDigits)
        return std::nullopt;
    return BigInt(significant.toString().toStdString());
}

} // namespace qelt
