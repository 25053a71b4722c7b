/*
 * Converts between whole numbers of base units and the decimal text shown or typed. Both
 * directions use big integers and powers of ten, never floating point, so no digit is rounded
 * away. Grouping commas added by formatUnits are dropped again by parseUnits. The contract,
 * endpoint and host settings come from macros of the build configuration.
 */
#include "amounts.h"

#include "errors.h"

#include <build_config.h>

#include <algorithm>
#include <cstdint>

namespace qelt {

namespace {

// The exponent must not be negative, since the cast would turn it into a huge number. Both callers
// reject negative decimals first.
BigInt powerOfTen(int exponent)
{
    return boost::multiprecision::pow(BigInt(10), unsigned(exponent));
}

} // namespace

QString ChainConfig::escrowContract()
{
    return QStringLiteral(QELT_ESCROW_CONTRACT);
}

QString ChainConfig::defaultEndpoint()
{
    return QStringLiteral(QELT_DEFAULT_ENDPOINT);
}

QString ChainConfig::hubHost()
{
    return QStringLiteral(QELT_HUB_HOST);
}

QString formatUnits(const BigInt &amount, int decimals, bool group)
{
    if (decimals < 0)
        throw ArgumentError(QStringLiteral("decimals must be >= 0"));
    const BigInt base = powerOfTen(decimals);
    // The sign is set aside and written once at the end. With 3 decimals, -500 has a whole part of
    // 0, which alone would lose the minus; this way it gives "-0.5".
    const bool negative = amount < 0;
    const BigInt a = negative ? BigInt(-amount) : amount;

    BigInt quotient, remainder;
    boost::multiprecision::divide_qr(a, base, quotient, remainder);

    QString whole = QString::fromStdString(quotient.str());
    if (group && whole.size() > 3) {
        QString grouped;
        grouped.reserve(whole.size() + whole.size() / 3);
        // The first group takes the digits left over from full threes: "1234567" has 7 digits, so
        // lead is 1 and the result is "1,234,567".
        const qsizetype lead = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
        grouped.append(QStringView(whole).first(lead));
        for (qsizetype i = lead; i < whole.size(); i += 3) {
            grouped.append(u',');
            grouped.append(QStringView(whole).sliced(i, 3));
        }
        whole = grouped;
    }

    QString fraction;
    if (decimals > 0) {
        // The remainder has lost its leading zeros, so they are put back before the trailing ones
        // are cut: 1050 with 3 decimals leaves 50, then "050", then "05", giving "1.05".
        fraction = QString::fromStdString(remainder.str()).rightJustified(decimals, u'0');
        qsizetype end = fraction.size();
        while (end > 0 && fraction[end - 1] == u'0')
            --end;
        fraction.truncate(end);
    }

    QString out;
    if (negative)
        out.append(u'-');
    out.append(whole);
    if (!fraction.isEmpty()) {
        out.append(u'.');
        out.append(fraction);
    }
    return out;
}

QString formatAmount(const BigInt &amount, bool group)
{
    return formatUnits(amount, ChainConfig::nativeDecimals, group);
}

std::optional<BigInt> parseUnits(const QString &text, int decimals)
{
    // The length counts without the grouping commas, which formatUnits may add (about one
    // for three digits); a text too long even for grouped digits is not looked at further.
    if (decimals < 0 || text.size() > 2 * kMaxAmountLength)
        return std::nullopt;
    QString s = text.trimmed();
    s.remove(u',');
    if (s.isEmpty() || s == u"." || s.size() > kMaxAmountLength)
        return std::nullopt;

    QStringView whole = s;
    QStringView fraction;
    const qsizetype point = s.indexOf(u'.');
    if (point >= 0) {
        if (decimals == 0)
            return std::nullopt;
        whole = QStringView(s).first(point);
        fraction = QStringView(s).sliced(point + 1);
        // Excess digits are refused, not rounded, even when they are zeros: "1.2345" with 3
        // decimals gives none. This also keeps the exponent below from going negative.
        if (fraction.size() > decimals)
            return std::nullopt;
    } else if (whole.isEmpty()) {
        return std::nullopt;
    }
    // Either side of the point may be empty (".5", "5."), not both.
    const std::optional<BigInt> wholeValue = whole.isEmpty() ? BigInt(0) : parseDecimal(whole);
    const std::optional<BigInt> fractionValue = fraction.isEmpty() ? BigInt(0) : parseDecimal(fraction);
    if (!wholeValue || !fractionValue)
        return std::nullopt;
    // "1.5" with 3 decimals is 1 * 1000 + 5 * 10^(3 - 1) = 1500.
    return *wholeValue * powerOfTen(decimals) + *fractionValue * powerOfTen(decimals - int(fraction.size()));
}

} // namespace qelt
