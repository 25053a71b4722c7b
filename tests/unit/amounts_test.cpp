/*
 * Checks the conversion between whole base units and decimal text, in both directions. Tables fix
 * the accepted and refused forms, and a round trip then feeds the output of formatUnits() to
 * parseUnits(). The last test changes the locale of the whole process and has to set it back for
 * the tests that follow.
 */
#include "core/amounts.h"
#include "core/errors.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>

using namespace qelt;

namespace {

// Builds values too wide for an integer literal, digit by digit: "120" goes 1, 12, 120. The text
// must hold digits only, as a sign or a point would silently give a wrong number. Empty text gives
// 0.
BigInt big(const char *decimal)
{
    BigInt v = 0;
    for (const char *p = decimal; *p; ++p)
        v = v * 10 + (*p - '0');
    return v;
}

TEST(FormatUnits, WritesBaseUnitsAsDecimalText)
{
    struct Case {
        BigInt amount;
        int decimals;
        bool group;
        const char *text;
    };
    // Trailing zeros of the fraction go, and the point with them: 250 with 3 decimals is 0.250,
    // written "0.25", and 1000 is "1". Small amounts are padded, so -5 becomes "-0.005". Commas
    // group the whole part only.
    const Case cases[] = {
        {250, 3, true, "0.25"},
        {1000, 3, true, "1"},
        {1234567891, 3, true, "1,234,567.891"},
        {1234567800, 3, true, "1,234,567.8"},
        {0, 3, true, "0"},
        {1234567891, 3, false, "1234567.891"},
        {1, 3, true, "0.001"},
        {5, 0, true, "5"},
        {100, 2, true, "1"},
        {101, 2, true, "1.01"},
        {1000, 0, true, "1,000"},
        {999, 0, true, "999"},
        {123456, 0, true, "123,456"},
        {-1234567891, 3, true, "-1,234,567.891"},
        {-5, 3, true, "-0.005"},
        {big("1000000000000000000"), 18, true, "1"},
        {big("123456789012345678901234567890"), 18, true, "123,456,789,012.34567890123456789"},
        {big("340282366920938463463374607431768211456"), 0, false,
         "340282366920938463463374607431768211456"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatUnits(c.amount, c.decimals, c.group), QString::fromLatin1(c.text))
            << c.amount << " / " << c.decimals << " / " << c.group;
    }
}

TEST(FormatUnits, FormatAmountUsesThreeDecimals)
{
    EXPECT_EQ(formatAmount(1234567891), QStringLiteral("1,234,567.891"));
    EXPECT_EQ(formatAmount(1234567891, false), QStringLiteral("1234567.891"));
    // Three messages pay 750 qelm.
    EXPECT_EQ(formatAmount(feePerMsg * 3), QStringLiteral("0.75"));
    // Checks the fee itself, so that a change to it shows here and not just in the product above.
    EXPECT_EQ(feePerMsg, BigInt(250));
}

TEST(FormatUnits, RefusesNegativeDecimals)
{
    EXPECT_THROW(formatUnits(1, -1), ArgumentError);
}

TEST(ParseUnits, ReadsTypedAmounts)
{
    struct Case {
        const char *text;
        int decimals;
        std::optional<BigInt> value;
    };
    const std::optional<BigInt> none;
    // Commas are dropped wherever they stand, so "1,5" is 15 and gives 15000 with 3 decimals.
    // Digits beyond the decimals are refused, not rounded: "0.0001" needs four places. With 0
    // decimals even a bare point is refused, though "1." is fine with 3.
    const Case cases[] = {
        {"1.5", 3, BigInt(1500)},
        {".25", 3, BigInt(250)},
        {"1.", 3, BigInt(1000)},
        {"1,000", 3, BigInt(1000000)},
        {"1,0,0,0.5", 3, BigInt(1000500)},
        {",,1", 3, BigInt(1000)},
        {"0.0001", 3, none},
        {"-1", 3, none},
        {"+1", 3, none},
        {"", 3, none},
        {".", 3, none},
        {",", 3, none},
        {" , ", 3, none},
        {"  2 ", 3, BigInt(2000)},
        {"\t2\n", 3, BigInt(2000)},
        {"1 000", 3, none},
        {"1e3", 3, none},
        {"1.2.3", 3, none},
        {"..5", 3, none},
        {"0x10", 3, none},
        {"007.010", 3, BigInt(7010)},
        {"0.001", 3, BigInt(1)},
        {"12", 0, BigInt(12)},
        {"1.0", 0, none},
        {"1.", 0, none},
        {".5", 0, none},
        {"012", 0, BigInt(12)},
        {"1.123456789012345678", 18, big("1123456789012345678")},
        {"1.1234567890123456789", 18, none},
        {"123456789012345678901234567890", 2, big("12345678901234567890123456789000")},
        // Only ASCII digits: Arabic-Indic and full-width digits are refused.
        {"\xd9\xa1", 3, none},
        {"\xef\xbc\x91", 3, none},
        // Only "," is a separator and only "." a decimal mark, whatever the locale.
        {"1.000,5", 3, none},
        {"1,5", 3, BigInt(15000)},
        {"1'000", 3, none},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(parseUnits(QString::fromUtf8(c.text), c.decimals), c.value)
            << '"' << c.text << "\" / " << c.decimals;
    }
    // Negative decimals give none here, whereas formatUnits() throws for them.
    EXPECT_EQ(parseUnits(QStringLiteral("1"), -1), none);
}

TEST(ParseUnits, RefusesTextsLongerThanAnyAmount)
{
    // The largest 256-bit amount of 18 decimals still reads; one character more does not,
    // and neither does a pasted megabyte.
    const QString widest = formatUnits((BigInt(1) << 256) - 1, 18, false);
    // The widest amount has 78 digits, so with its point it takes 79 characters. If the limit were
    // lower, the checks below would mean nothing, hence the ASSERT.
    ASSERT_LE(widest.size(), kMaxAmountLength);
    EXPECT_EQ(parseUnits(widest, 18), (BigInt(1) << 256) - 1);
    EXPECT_EQ(parseUnits(formatUnits((BigInt(1) << 256) - 1, 18, true), 18), (BigInt(1) << 256) - 1)
        << "grouping commas do not count";
    // Two fewer zeros make room for ".5", so the text is exactly one character over the limit. The
    // next line, just at the limit, still reads as 0: length decides, not value.
    EXPECT_EQ(parseUnits(QString(kMaxAmountLength + 1 - 2, u'0') + QStringLiteral(".5"), 3), std::nullopt);
    EXPECT_EQ(parseUnits(QString(kMaxAmountLength, u'0'), 3), BigInt(0));
    EXPECT_EQ(parseUnits(QString(1 << 20, u'9'), 3), std::nullopt);
}

TEST(ParseUnits, ReadsBackWhatFormatUnitsWrites)
{
    const BigInt amounts[] = {0, 1, 9, 10, 999, 1000, 1001, 1234567891, big("98765432109876543210123")};
    // Covers zeros lost in writing: 10 with 1 decimal is written "1" and must read back as 10.
    // With 18 decimals, 1 needs all its leading zeros.
    for (int decimals : {0, 1, 3, 6, 18}) {
        for (const BigInt &a : amounts) {
            for (bool group : {true, false}) {
                EXPECT_EQ(parseUnits(formatUnits(a, decimals, group), decimals), a)
                    << a << " / " << decimals << " / " << group;
            }
        }
    }
}

TEST(ParseUnits, IgnoresTheProcessLocale)
{
    // A German locale writes "1.234,5"; the wallet's texts must not change with it.
    const char *set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    // Qt's default locale is separate from the C library's, so both are changed. setlocale() gives
    // null where the German locale is not installed, and then only Qt's part is tested.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failing ASSERT would return from the test here and leave the German locale set for later
    // tests; EXPECT goes on to the lines that reset it.
    EXPECT_EQ(formatAmount(1234567891), QStringLiteral("1,234,567.891"));
    EXPECT_EQ(parseUnits(QStringLiteral("1,234.5"), 3), BigInt(1234500));
    QLocale::setDefault(QLocale::c());
    if (set)
        std::setlocale(LC_ALL, "C");
}

} // namespace
