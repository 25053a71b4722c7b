/*
 * Builds short display strings from addresses and times; timeAgo measures age in whole units and
 * hands anything a week old or more to formatDate.
 */
#include "core/format.h"

#include <array>

namespace qelt {

QString shortAddress(const QString &text, int head, int tail)
{
    // With the defaults, 17 characters stay whole, since cutting would save nothing; 18 become 10,
    // the ellipsis and 6.
    if (head + tail + 1 >= text.size())
        return text;
    return text.left(head) + QChar(0x2026) + text.right(tail);
}

QString formatDate(const QDateTime &t)
{
    static constexpr std::array<const char *, 12> months = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The date must be valid: month() is 0 otherwise, which has no table entry.
    const QDate d = t.date();
    return QStringLiteral("%1 %2 %3")
        .arg(d.day())
        .arg(QLatin1String(months[size_t(d.month() - 1)]))
        .arg(d.year());
}

QString formatDateTime(const QDateTime &t)
{
    const QTime time = t.time();
    const int hour = time.hour();
    // Hours 0 and 12 both show as 12; 13 shows as 1.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1, %2:%3:%4 %5")
        .arg(formatDate(t))
        .arg(hour12)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

QString timeAgo(const std::optional<QDateTime> &t, const QDateTime &now)
{
    if (!t || !t->isValid())
        return QString();
    const qint64 seconds = t->secsTo(now);
    // A time later than now gives negative seconds and also reads "just now".
    if (seconds < 60)
        return QStringLiteral("just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("%1m ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral("%1h ago").arg(hours);
    const qint64 days = hours / 24;
    if (days >= 7)
        return formatDate(*t);
    return QStringLiteral("%1d ago").arg(days);
}

QString timeAgo(const std::optional<QDateTime> &t)
{
    return timeAgo(t, QDateTime::currentDateTime());
}

} // namespace qelt
