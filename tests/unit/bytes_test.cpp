// Hex and integer helpers, decimal text of big integers, and jsonText.
#include "core/bigint.h"
#include "core/bytes.h"
#include "core/errors.h"
#include "core/json.h"

#include <gtest/gtest.h>

namespace qelt {
namespace {

// Upper-case and lower-case text decode to the same bytes, while encoding gives lower case, so
// text that goes through both comes back in lower case.
TEST(Hex, EncodesLowerCaseAndDecodesEitherCase)
{
    // The length is passed because the literal starts with a zero byte. Measured as a C string it
    // would be empty.
    const QByteArray bytes("\x00\x0f\xab", 3);
    EXPECT_EQ(toHex(bytes), QStringLiteral("000fab"));
    EXPECT_EQ(fromHex(QStringLiteral("000FAB")), bytes);
    EXPECT_EQ(fromHex(QStringLiteral("000fab")), bytes);
    EXPECT_EQ(toHex({}), QString());
    EXPECT_TRUE(fromHex(QString()).isEmpty());

    // Covers the 256 byte values in one array. From 128 up, char(i) is negative where char is
    // signed, so an encoder that forgot to widen through an unsigned type would fail here.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    EXPECT_EQ(fromHex(toHex(all)), all);
}

// The two odd-length cases must be reported for their length. The others have an even length, so
// they pass that check and are refused for a character: "0x00" is four characters long and fails
// on the x.
TEST(Hex, RejectsMalformedText)
{
    const struct {
        const char16_t *text;
        const char *message;
    } cases[] = {
        {u"abc", "odd-length hex"},
        {u"0", "odd-length hex"},
        {u"0g", "invalid hex"},
        {u"0x00", "invalid hex"},
        {u" 0ab", "invalid hex"},
        {u"00 1", "invalid hex"},
        {u"+1", "invalid hex"},
        {u"\u0661\u0662", "invalid hex"}, // Arabic-Indic digits are digits, but not hex
        {u"\uff10\uff11", "invalid hex"}, // full-width digits
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        try {
            fromHex(QString::fromUtf16(c.text));
            // Reached when nothing was thrown. An exception of another type passes the handler
            // below and fails the test too.
            ADD_FAILURE() << "no error";
        } catch (const FormatError &e) {
            EXPECT_EQ(e.message(), QLatin1String(c.message));
        }
    }
}

// The value is reduced modulo 2^256 and padded to 32 bytes. In the last case two256 << 3 is bit
// 259 and drops out, while 0xab << 248 fills the top byte, since 248 is 31 times 8.
TEST(BigIntBytes, KeepsLow256BitsBigEndian)
{
    const BigInt two256 = BigInt(1) << 256;
    const struct {
        BigInt value;
        const char *hex;
    } cases[] = {
        {0, "0000000000000000000000000000000000000000000000000000000000000000"},
        {1, "0000000000000000000000000000000000000000000000000000000000000001"},
        {0x0102, "0000000000000000000000000000000000000000000000000000000000000102"},
        {two256 - 1, "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"},
        {two256 + 5, "0000000000000000000000000000000000000000000000000000000000000005"},
        {(two256 << 3) + (BigInt(0xab) << 248), "ab00000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.str());
        EXPECT_EQ(toHex(bigIntToBytes(c.value)), QLatin1String(c.hex));
    }
    // A negative value is refused, not wrapped to its two's complement.
    EXPECT_THROW(bigIntToBytes(-1), RangeError);
}

TEST(BigIntBytes, ReadsUnsignedBigEndian)
{
    // No bytes read as zero, the same as a single zero byte.
    EXPECT_EQ(bytesToBigInt({}), 0);
    EXPECT_EQ(bytesToBigInt(fromHex(QStringLiteral("00"))), 0);
    EXPECT_EQ(bytesToBigInt(fromHex(QStringLiteral("0000ff"))), 255);
    EXPECT_EQ(bytesToBigInt(fromHex(QStringLiteral("8000"))), 0x8000); // high bit is not a sign
    const QByteArray order = fromHex(QStringLiteral("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141"));
    EXPECT_EQ(bytesToBigInt(order),
              BigInt("115792089237316195423570985008687907852837564279074904382605163141518161494337"));
    EXPECT_EQ(bigIntToBytes(bytesToBigInt(order)), order);
    // Longer than 32 bytes keeps every byte.
    EXPECT_EQ(bytesToBigInt(fromHex(QStringLiteral("010000000000000000000000000000000000000000000000000000000000000000"))),
              BigInt(1) << 256);
}

TEST(Decimal, PrintsAndParses)
{
    EXPECT_EQ(toDecimal(BigInt(0)), QStringLiteral("0"));
    EXPECT_EQ(toDecimal(-BigInt(42)), QStringLiteral("-42"));
    EXPECT_EQ(toDecimal(BigInt(1) << 100), QStringLiteral("1267650600228229401496703205376"));

    EXPECT_EQ(parseDecimal(u"0"), BigInt(0));
    EXPECT_EQ(parseDecimal(u"007"), BigInt(7));
    // Not octal.
    EXPECT_EQ(parseDecimal(u"010"), BigInt(10));
    EXPECT_EQ(parseDecimal(u"0749"), BigInt(749));
    // Leading zeros don't count towards the length limit: these 201 characters give 9, while the
    // 161 nines below are refused.
    EXPECT_EQ(parseDecimal(QString(200, u'0') + QStringLiteral("9")), BigInt(9));
    EXPECT_FALSE(parseDecimal(QString(161, u'9')).has_value());
    EXPECT_EQ(parseDecimal(u"1267650600228229401496703205376"), BigInt(1) << 100);
    // Plain ASCII digits are required: signs, spaces, fractions, exponents, prefixes and other
    // scripts' digits give no value, and neither does empty text.
    for (const char16_t *bad : {u"", u"-1", u"+1", u" 1", u"1 ", u"1.0", u"1e3", u"0x10", u"\u0661"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_FALSE(parseDecimal(QStringView(bad)).has_value());
    }
}

TEST(JsonText, StringsAndNumbersOnly)
{
    // The value of "u" is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one.
    // Read as signed it would print as -1.
    const Json obj = Json::parse(R"({"s":"abc","u":18446744073709551615,"i":-5,"f":1.5,"n":null,"b":true,
                                     "o":{},"a":[1],"e":""})");
    const QString fb = QStringLiteral("fallback");
    EXPECT_EQ(jsonText(obj, "s", fb), QStringLiteral("abc"));
    EXPECT_EQ(jsonText(obj, "u", fb), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(jsonText(obj, "i", fb), QStringLiteral("-5"));
    EXPECT_EQ(jsonText(obj, "f", fb), QStringLiteral("1.5"));
    // An empty string is present and is a string, so it is returned as it is and the fallback
    // stays unused.
    EXPECT_EQ(jsonText(obj, "e", fb), QString());
    for (const char *key : {"n", "b", "o", "a", "missing"})
        EXPECT_EQ(jsonText(obj, key, fb), fb) << key;
    // Not an object at all.
    EXPECT_EQ(jsonText(Json::array({1, 2}), "s", fb), fb);
    EXPECT_EQ(jsonText(Json("text"), "s", fb), fb);
}

} // namespace
} // namespace qelt
