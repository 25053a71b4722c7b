#include "bigint.h"

#include <string>

namespace qelt {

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
    if (significant.size() > kMaxDecimalDigits)
        return std::nullopt;
    return BigInt(significant.toString().toStdString());
}

} // namespace qelt
