/*
 * Passes calls from QML on to the core formatting functions, turning unusable input into an empty
 * string where the QML value may not fit.
 */
#include "elements/format_helpers.h"

#include "core/amounts.h"
#include "core/bigint.h"
#include "core/format.h"

namespace qelt {

QString Format::shortAddress(const QString &text, int head, int tail) const
{
    // The qelt:: qualifier is needed: inside the class the plain name finds this method, which
    // would call itself.
    return qelt::shortAddress(text, head, tail);
}

QString Format::formatDate(const QDateTime &t) const
{
    return qelt::formatDate(t);
}

QString Format::formatDateTime(const QDateTime &t) const
{
    return qelt::formatDateTime(t);
}

QString Format::timeAgo(const QVariant &t) const
{
    if (!t.isValid() || t.isNull() || !t.canConvert<QDateTime>())
        return QString();
    return qelt::timeAgo(t.toDateTime());
}

QString Format::formatAmount(const QString &baseUnits) const
{
    const std::optional<BigInt> amount = parseDecimal(baseUnits);
    return amount ? qelt::formatAmount(*amount) : QString();
}

} // namespace qelt
