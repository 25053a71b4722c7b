// The bech32 codec and the address check that every address field relies on.
#include "core/bech32.h"
#include "core/bytes.h"
#include "core/errors.h"

#include <gtest/gtest.h>

namespace qelt {
namespace {

// Built with an independent encoder: 20-byte payload 000d1a27...f7 and a 32-byte one.
const QString kAddress20 = QStringLiteral("cosmos1qqx35fe5g989k6r4s28ee2dkc0gdm6hh6p37wq");
const QString kPayload20 = QStringLiteral("000d1a2734414e5b6875828f9ca9b6c3d0ddeaf7");
const QString kAddress32 = QStringLiteral("cosmos1qujyzhnmnz6a9mcv99rx8qyahttlgyfwfd5gtg4lmnu3vv6sdk9qr50sjj");
const QString kPayload32 = QStringLiteral("0724415e7b98b5d2ef0c294663809dbad7f4112e4b6885a2bfdcf91633506d8a");

// Turns the outcome into text, so that one comparison covers both the throw and its message. Only
// FormatError is caught; another exception type escapes and fails the test. A text that decodes
// gives "(no error)", which no row expects.
QString decodeError(const QString &text)
{
    try {
        bech32Decode(text);
    } catch (const FormatError &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

TEST(Bech32, EncodesWithTheCosmosPrefix)
{
    const QString address = bech32Encode(fromHex(kPayload20));
    EXPECT_EQ(address, kAddress20);
    // The length adds up as 6 for the prefix, 1 for the separator, 32 groups of five bits for the
    // 160-bit payload and 6 for the checksum.
    EXPECT_EQ(address.size(), 45);
    EXPECT_EQ(bech32Encode(fromHex(kPayload32)), kAddress32);
    // With an empty payload just the prefix, the separator and the six checksum characters remain.
    // The codec accepts this; it is isValidAddress that refuses it.
    EXPECT_EQ(bech32Encode({}), QStringLiteral("cosmos1550dq7"));

    // Round trip over payload lengths that leave every amount of padding.
    for (int n = 0; n <= 40; ++n) {
        // Bytes are regrouped from eight bits to five, so the padding repeats every five lengths:
        // 1 byte needs 2 bits, 2 need 4, 3 need 1, 4 need 3 and 5 need none.
        QByteArray payload;
        // The value drops below zero for the longest payloads and the cast keeps its low byte: at
        // i = 37, 255 - 259 = -4 is stored as fc.
        for (int i = 0; i < n; ++i)
            payload.append(char(0xff - i * 7));
        const Bech32Decoded d = bech32Decode(bech32Encode(payload));
        EXPECT_EQ(d.payload, payload) << n;
        EXPECT_EQ(d.prefix, QStringLiteral("cosmos"));
    }
}

TEST(Bech32, DecodesStandardStrings)
{
    // The codec is not tied to one prefix: it returns whichever it finds, in lower case, so
    // "A12UEL5L" gives "a". The separator is the last "1" in the text, since the long prefix
    // contains a "1" of its own. That row is also the longest allowed: 83 + 1 + 6 = 90 characters.
    const struct {
        const char *text;
        const char *prefix;
        const char *payloadHex;
    } cases[] = {
        {"A12UEL5L", "a", ""},
        {"a12uel5l", "a", ""},
        {"?1ezyfcl", "?", ""},
        {"abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw", "abcdef", "00443214c74254b635cf84653a56d7c675be77df"},
        {"an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1tt5tgs",
         "an83characterlonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio", ""},
        {"split1checkupstagehandshakeupstreamerranterredcaperred2y9e3w", "split",
         "c5f38b70305f519bf66d85fb6cf03058f3dde463ecd7918f2dc743918f2d"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Bech32Decoded d = bech32Decode(QString::fromLatin1(c.text));
        EXPECT_EQ(d.prefix, QLatin1String(c.prefix));
        EXPECT_EQ(toHex(d.payload), QLatin1String(c.payloadHex));
    }
}

TEST(Bech32, RejectsMalformedStringsWithTheFirstFailingCheck)
{
    // A text can break several rules at once, so reordering the checks in the decoder can change
    // which message a row gets. "missing separator" covers a text with no "1", one with nothing
    // before it and one with fewer than six characters after it, too few for a checksum. The first
    // row is one character over the limit: 84 + 1 + 6 = 91.
    const struct {
        QString text;
        const char *message;
    } cases[] = {
        {QStringLiteral("an84characterslonghumanreadablepartthatcontainsthenumber1andtheexcludedcharactersbio1569pvx"),
         "address too long"},
        {QStringLiteral("Cosmos1qqx35fe5g989k6r4s28ee2dkc0gdm6hh6p37wq"), "mixed case"},
        {QStringLiteral("cosmos1qqx35fe5g989k6r4s28ee2dkc0gdm6hh6p37wQ"), "mixed case"},
        {QStringLiteral("pzry9x0s0muk"), "missing separator"},
        {QStringLiteral("1pzry9x0s0muk"), "missing separator"},
        {QStringLiteral("10a06t8"), "missing separator"},
        {QStringLiteral("li1dgmt3"), "missing separator"}, // five characters after the separator
        {QStringLiteral(""), "missing separator"},
        {QStringLiteral(" 1nwldj5"), "invalid prefix"},
        {QString(QChar(0x7f)) + QStringLiteral("1axkwrx"), "invalid prefix"},
        {QString(QChar(0x80)) + QStringLiteral("1eym55h"), "invalid prefix"},
        {QStringLiteral("x1b4n0q5v"), "invalid character"},
        {QStringLiteral("de1lg7wt") + QChar(0xff), "invalid character"},
        // Kelvin sign: Unicode lower-casing would turn it into 'k'.
        {QStringLiteral("cosmos19rl4cm2hmr8afy4\u212Aldpxz3fka4jguq0auqdal4"), "invalid character"},
        {QStringLiteral("A1G7SGD8"), "invalid checksum"},
        {QStringLiteral("cosmos1qqx35fe5g989k6r4s28ee2dkc0gdm6hh6p37wp"), "invalid checksum"},
        {QStringLiteral("cosmos1qqx35fe5g989k6r4s28ee2dkc0gdm6hhp637wq"), "invalid checksum"}, // swapped letters
        {QStringLiteral("cosmos1lld6rd8s"), "invalid padding"},  // two non-zero padding bits
        {QStringLiteral("cosmos1qqqqk0wkk"), "invalid padding"}, // seven padding bits
        {QStringLiteral("cosmos1qwy879g"), "invalid padding"},   // one group: five padding bits
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(decodeError(c.text), QLatin1String(c.message));
    }
}

// A text wholly in upper case is valid, while mixed case is refused above. The prefix comes back
// in lower case, so it can be compared with "cosmos" directly.
TEST(Bech32, UpperCaseDecodesLikeLowerCase)
{
    const Bech32Decoded lower = bech32Decode(kAddress20);
    const Bech32Decoded upper = bech32Decode(kAddress20.toUpper());
    EXPECT_EQ(upper.payload, lower.payload);
    EXPECT_EQ(upper.prefix, QStringLiteral("cosmos"));
    EXPECT_EQ(toHex(lower.payload), kPayload20);
}

// An address needs more than a valid bech32 text: the prefix must be "cosmos" and the payload
// length must fit. 20 and 32 bytes pass, 0 and 33 do not. White space around the text is ignored,
// but a space inside it is not.
TEST(Bech32, ValidAddresses)
{
    // The two rows starting with "cosmos19rl4" differ in one character, a Kelvin sign against a
    // plain "k", so that character alone decides the result.
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {kAddress20, true},
        {kAddress32, true},
        {kAddress20.toUpper(), true},
        {QStringLiteral("  ") + kAddress20 + QStringLiteral("\n"), true},
        {QStringLiteral("\t") + kAddress20 + QStringLiteral(" \r\n"), true},
        {QStringLiteral("Cosmos1qqx35fe5g989k6r4s28ee2dkc0gdm6hh6p37wq"), false},
        {QStringLiteral("osmo1qqx35fe5g989k6r4s28ee2dkc0gdm6hhj6zwcj"), false}, // valid bech32, other prefix
        {QStringLiteral("cosmos1qysr7hnanjaa47gcxat8t99n6tc3qt6wdkx2hjhfpqn5vevy50pwzywf69f"), false}, // 33 bytes
        {QStringLiteral("cosmos1550dq7"), false}, // empty payload
        {QStringLiteral("abcdef1qpzry9x8gf2tvdw0s3jn54khce6mua7lmqqqxw"), false},
        {QStringLiteral("cosmos1qqx35fe5g989k6r4s28ee2dkc0gdm6hh6p37wp"), false},
        {QStringLiteral("cosmos1qqx35fe5g989 k6r4s28ee2dkc0gdm6hh6p37wq"), false}, // inner space
        {QStringLiteral("cosmos19rl4cm2hmr8afy4\u212Aldpxz3fka4jguq0auqdal4"), false},
        {QStringLiteral("cosmos19rl4cm2hmr8afy4kldpxz3fka4jguq0auqdal4"), true},
        {QString(), false},
        {QStringLiteral("cosmos1"), false},
        {QString(200, QChar(u'q')), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Malformed text has to give false here, whereas bech32Decode throws for it. An exception
        // that got through would fail the test.
        EXPECT_EQ(isValidAddress(c.text), c.valid);
    }
}

} // namespace
} // namespace qelt
