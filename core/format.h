#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qelt {

// The first `head` characters, "…" and the last `tail` characters; the text itself
// when it is not longer than head + tail + 1.
QString shortAddress(const QString &text, int head = 10, int tail = 6);

// "3 Mar 2026": day without a leading zero, short English month, full year.
// The value's own date is used, without any time-zone conversion.
QString formatDate(const QDateTime &t);

// "3 Mar 2026, 12:05:09 AM": the date as formatDate and a 12-hour clock.
QString formatDateTime(const QDateTime &t);

// "just now", "{m}m ago", "{h}h ago", "{d}d ago", or the date from 7 days on.
// "" when there is no time. `now` is the reference moment.
QString timeAgo(const std::optional<QDateTime> &t, const QDateTime &now);
QString timeAgo(const std::optional<QDateTime> &t);

} // namespace qelt
