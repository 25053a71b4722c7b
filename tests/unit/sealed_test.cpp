/*
 * Checks that seal and open undo each other and that open refuses altered, shortened or wrongly
 * keyed data. Sealing adds 12 + 16 = 28 bytes to the plain text, and two calls on the same input
 * give different results, so the tests compare what open returns and not fixed sealed bytes.
 */
#include "core/documents/sealed.h"
#include "core/errors.h"

#include <gtest/gtest.h>

using namespace qelt;

namespace {

const QByteArray kKey(32, '\x5a');

// Turns the outcome into text, "opened" or the error's message, so one comparison also catches a
// failure for the wrong reason.
std::string openFailure(const QByteArray &key, const QByteArray &sealed)
{
    try {
        open(key, sealed);
        return "opened";
    } catch (const QeltError &e) {
        return e.message().toStdString();
    }
}

TEST(Sealed, FreshNonceSameBytes)
{
    const QByteArray plain("%PDF-1.7 one page");
    const QByteArray a = seal(kKey, plain);
    const QByteArray b = seal(kKey, plain);
    EXPECT_EQ(a.size(), 12 + plain.size() + 16);
    EXPECT_NE(a, b);
    EXPECT_EQ(open(kKey, a), plain);
    EXPECT_EQ(open(kKey, b), plain);
    // Several megabytes go through in pieces.
    const QByteArray big(3 * 1024 * 1024 + 7, '\x01');
    EXPECT_EQ(open(kKey, seal(kKey, big)), big);
}

TEST(Sealed, EveryFlippedBitFails)
{
    const QByteArray sealed = seal(kKey, QByteArray("page"));
    // Covers all 32 bytes, 12 + 4 + 16, so no part of the sealed form escapes the check.
    for (qsizetype i = 0; i < sealed.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            QByteArray changed = sealed;
            changed[i] = char(changed[i] ^ (1 << bit));
            ASSERT_EQ(openFailure(kKey, changed), "the file was changed or the key is wrong") << i << ":" << bit;
        }
    }
    EXPECT_EQ(openFailure(QByteArray(32, '\x5b'), sealed), "the file was changed or the key is wrong");
    EXPECT_EQ(openFailure(kKey, sealed.left(sealed.size() - 1)), "the file was changed or the key is wrong");
}

TEST(Sealed, ShortInputsAndKeys)
{
    const QByteArray empty = seal(kKey, QByteArray());
    EXPECT_EQ(empty.size(), 28);
    EXPECT_EQ(open(kKey, empty), QByteArray());
    // 27 is one byte below the smallest sealed form, which gets its own message.
    EXPECT_EQ(openFailure(kKey, empty.left(27)), "sealed data too short");
    EXPECT_EQ(openFailure(kKey, QByteArray()), "sealed data too short");
    EXPECT_THROW(seal(QByteArray(31, 'k'), "x"), ArgumentError);
    EXPECT_THROW(open(QByteArray(33, 'k'), empty), ArgumentError);
}

} // namespace
