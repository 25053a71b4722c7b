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
    std::string digits;
    digits.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        digits.push_back(char(c.unicode()));
    }
    return BigInt(digits);
}

} // namespace qelt
