/*
 * Checks the text forms of addresses and times, each helper through a local table of cases run in
 * a loop. The rows sit on the boundaries: a text one character longer than head, tail and ellipsis
 * is the first to be cut, and 60 seconds is the first age with a unit. Dates are fixed and timeAgo
 * gets its reference moment as an argument, so the results do not depend on the machine's clock.
 */
#include "core/format.h"

#include <gtest/gtest.h>

namespace qelt {
namespace {

TEST(ShortAddress, CutsOnlyWhatIsLongerThanHeadTailAndEllipsis)
{
    const QString address = QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu");
    ASSERT_EQ(address.size(), 45);
    struct Case {
        QString text;
        int head, tail;
        QString expected;
    };
    const Case cases[] = {
        {address, 10, 6, QStringLiteral("cosmos1qyp…lzv7xu")},
        {QStringLiteral("abcdefghijklmnopq"), 10, 6, QStringLiteral("abcdefghijklmnopq")}, // 17 = 10+6+1
        {QStringLiteral("abcdefghijklmnopqr"), 10, 6, QStringLiteral("abcdefghij…mnopqr")}, // 18
        {address, 9, 4, QStringLiteral("cosmos1qy…v7xu")},
        {address, 14, 8, QStringLiteral("cosmos1qypqxpq…c5lzv7xu")},
        {QString(), 10, 6, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shortAddress(c.text, c.head, c.tail), c.expected) << c.text.toStdString();
    // Without lengths the call must give the same text as head 10 and tail 6 in the first row.
    EXPECT_EQ(shortAddress(address), QStringLiteral("cosmos1qyp…lzv7xu"));
}

TEST(FormatDate, DayMonthYearAndTwelveHourClock)
{
    struct Case {
        QDateTime t;
        QString date, dateTime;
    };
    // Hour 0 shows as 12 AM and hour 12 as 12 PM. The hour has no leading zero, while minutes and
    // seconds keep theirs: 23:07:01 becomes 11:07:01 PM.
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 3), QTime(0, 5, 9)), "3 Mar 2026", "3 Mar 2026, 12:05:09 AM"},
        {QDateTime(QDate(2026, 3, 3), QTime(13, 0, 0)), "3 Mar 2026", "3 Mar 2026, 1:00:00 PM"},
        {QDateTime(QDate(2025, 12, 31), QTime(12, 0, 0)), "31 Dec 2025", "31 Dec 2025, 12:00:00 PM"},
        {QDateTime(QDate(2024, 1, 9), QTime(11, 59, 59)), "9 Jan 2024", "9 Jan 2024, 11:59:59 AM"},
        {QDateTime(QDate(2024, 7, 20), QTime(23, 7, 1)), "20 Jul 2024", "20 Jul 2024, 11:07:01 PM"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatDate(c.t), c.date);
        EXPECT_EQ(formatDateTime(c.t), c.dateTime);
    }
}

TEST(FormatDate, KeepsTheValuesOwnDateWithoutZoneConversion)
{
    // 23:30 at UTC-5 is the next day in UTC; the text shows the value's own date.
    const QDateTime t(QDate(2026, 3, 3), QTime(23, 30, 0), Qt::OffsetFromUTC, -5 * 3600);
    EXPECT_EQ(formatDateTime(t), "3 Mar 2026, 11:30:00 PM");
}

TEST(TimeAgo, TruncatesToWholeUnits)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0, 0));
    struct Case {
        qint64 secondsAgo;
        QString expected;
    };
    // From 7 * 86400 seconds on, the date replaces the age: seven days before 10 March is 3 March.
    // One hour less still counts as 6d.
    const Case cases[] = {
        {-3600, "just now"}, // in the future
        {0, "just now"},
        {44, "just now"},
        {59, "just now"}, // never "0m ago"
        {60, "1m ago"},
        {90, "1m ago"},
        {59 * 60 + 59, "59m ago"},
        {3600, "1h ago"},
        {23 * 3600 + 59 * 60, "23h ago"},
        {24 * 3600, "1d ago"},
        {6 * 86400 + 23 * 3600, "6d ago"},
        {7 * 86400, "3 Mar 2026"},
        {40 * 86400, "29 Jan 2026"},
    };
    // The minus sign turns an age into an earlier time, so the row with -3600 lies one hour after
    // now.
    for (const auto &c : cases)
        EXPECT_EQ(timeAgo(now.addSecs(-c.secondsAgo), now), c.expected) << c.secondsAgo;
    EXPECT_EQ(timeAgo(std::nullopt, now), "");
}

} // namespace
} // namespace qelt
