// The app lock's sealed phrase: it opens only with its passphrase, says why it does not,
// and never opens an entry weaker than the floor or of an unknown format.
#include "core/lock/phrase_lock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QString>

namespace qelt {
namespace {

const QString kPhrase = QStringLiteral(
    "thing donkey disease brick rescue amateur fall blame train someone tower hidden elegant civil wool sound "
    "route roast boat second hospital patch hand check");

SecureBytes bytes(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return SecureBytes(utf8.begin(), utf8.end());
}

// The length is passed along, so the bytes need no terminating zero.
QString text(const SecureBytes &b)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

// The entry with one member replaced.
QString edited(const QString &stored, const char *member, const nlohmann::json &value)
{
    // The ordered variant keeps the members in their stored order, so the result differs from the
    // entry in the one member that was replaced.
    nlohmann::ordered_json entry = nlohmann::ordered_json::parse(stored.toStdString());
    entry[member] = value;
    return QString::fromStdString(entry.dump());
}

// Seals the phrase once for the whole suite, since deriving the key takes memory and time by
// design. The tests share the entry and must not change it; edited works on a copy.
class PhraseLockTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sealed = sealPhrase(bytes(kPhrase), QStringLiteral("correct horse"), minimumLockCosts()); }
    static QString sealed;
};
// The static member needs this definition outside the class. It is empty until SetUpTestSuite has
// run, which happens before the suite's first test.
QString PhraseLockTest::sealed;

TEST_F(PhraseLockTest, OpensWithItsPassphraseAndHoldsNoPlainText)
{
    EXPECT_FALSE(sealed.contains(QStringLiteral("donkey")));
    const UnsealResult opened = unsealPhrase(sealed, QStringLiteral("correct horse"));
    ASSERT_EQ(opened.error, UnsealError::none);
    EXPECT_EQ(text(opened.phrase), kPhrase);
    // The costs can be read from the entry without the passphrase.
    EXPECT_EQ(storedLockCosts(sealed), minimumLockCosts());
    // A second seal of the same phrase uses a new salt and nonce.
    EXPECT_NE(sealPhrase(bytes(kPhrase), QStringLiteral("correct horse"), minimumLockCosts()), sealed);
}

TEST_F(PhraseLockTest, EveryFaultOfAnEntryHasItsOwnError)
{
    const QString ct = QString::fromStdString(nlohmann::json::parse(sealed.toStdString())["ct"].get<std::string>());
    QByteArray flipped = QByteArray::fromBase64(ct.toLatin1());
    // Flips a single bit of the fourth byte. The text stays valid base64 of the same length, so
    // the change cannot be noticed by its form.
    flipped[3] = char(flipped[3] ^ 0x40);
    // A changed ciphertext with the right passphrase must give damaged and not wrongPassphrase, so
    // the two have to be told apart. Costs are judged in both directions: too little memory or a
    // single pass is tooWeak even when the passphrase is right, while a memory value of 2^30
    // counts as damaged.
    const struct {
        const char *what;
        QString stored;
        QString passphrase;
        UnsealError error;
    } cases[] = {
        {"wrong passphrase", sealed, QStringLiteral("correct horsE"), UnsealError::wrongPassphrase},
        {"empty passphrase", sealed, QString(), UnsealError::wrongPassphrase},
        {"ciphertext changed", edited(sealed, "ct", flipped.toBase64().toStdString()), QStringLiteral("correct horse"),
         UnsealError::damaged},
        {"truncated", sealed.left(sealed.size() / 2), QStringLiteral("correct horse"), UnsealError::damaged},
        {"not JSON", QStringLiteral("thing donkey disease"), QStringLiteral("correct horse"), UnsealError::damaged},
        {"nonce cut", edited(sealed, "nonce", "AAAA"), QStringLiteral("correct horse"), UnsealError::damaged},
        {"salt as number", edited(sealed, "salt", 7), QStringLiteral("correct horse"), UnsealError::damaged},
        {"newer format", edited(sealed, "v", 2), QStringLiteral("correct horse"), UnsealError::unsupported},
        {"other KDF", edited(sealed, "kdf", "pbkdf2"), QStringLiteral("correct horse"), UnsealError::unsupported},
        {"memory below the floor", edited(sealed, "m", 4096), QStringLiteral("correct horse"), UnsealError::tooWeak},
        {"one pass", edited(sealed, "t", 1), QStringLiteral("correct horse"), UnsealError::tooWeak},
        {"absurd memory", edited(sealed, "m", 1u << 30), QStringLiteral("correct horse"), UnsealError::damaged},
    };
    for (const auto &c : cases) {
        const UnsealResult result = unsealPhrase(c.stored, c.passphrase);
        EXPECT_EQ(result.error, c.error) << c.what;
        // With an error the phrase stays empty, so a caller never gets a part of it.
        EXPECT_TRUE(result.phrase.empty()) << c.what;
        EXPECT_FALSE(unsealErrorText(c.error).isEmpty()) << c.what;
    }
    EXPECT_EQ(unsealErrorText(UnsealError::wrongPassphrase), "Wrong passphrase.");
}

TEST(PhraseLockRules, RetryDelaysPassphraseRulesAndCalibration)
{
    // The index is the number of failures. Up to four cost nothing, the fifth brings 1 second, and
    // the delay then doubles up to 32; the next step would be 64 and is held at 60.
    const int delays[] = {0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 60, 60, 60};
    for (int failures = 0; failures < int(std::size(delays)); ++failures)
        EXPECT_EQ(lockRetryDelaySeconds(failures), delays[failures]) << failures;

    // The two entries agree here, so the length alone is at fault. The next pair is long enough
    // and differs in the case of one letter.
    EXPECT_EQ(newPassphraseError(QStringLiteral("short"), QStringLiteral("short")), "Use at least 8 characters.");
    EXPECT_EQ(newPassphraseError(QStringLiteral("longenough"), QStringLiteral("longenougH")),
              "The two passphrases differ.");
    EXPECT_EQ(newPassphraseError(QStringLiteral("longenough"), QStringLiteral("longenough")), "");
    EXPECT_EQ(passphraseStrength(QStringLiteral("abcdefgh")), "Weak");
    // This text and the one below both have 12 characters. The mix of kinds makes the difference:
    // lower case, digits and capitals give Strong, without the capitals it is Fair.
    EXPECT_EQ(passphraseStrength(QStringLiteral("abcd1234EFGH")), "Strong");
    EXPECT_EQ(passphraseStrength(QStringLiteral("abcdefgh1234")), "Fair");

    // A fast device gets more memory first (up to 256 MiB), then more passes; a slow one
    // never goes below the floor.
    const auto linear = [](double msPerMiBPass) {
        // Models a device whose time grows evenly with passes and memory. The factor is captured
        // by value because the returned function outlives the outer call.
        return [msPerMiBPass](const LockCosts &c) { return msPerMiBPass * c.iterations * c.memoryKiB / 1024.0; };
    };
    // At 0.1 ms per MiB and pass, one pass over 256 MiB takes 25.6 ms, so a target of 300 ms has
    // room for 11 passes.
    const LockCosts fast = calibrateLockCosts(300, linear(0.1));
    EXPECT_EQ(fast.memoryKiB, 256u * 1024u);
    EXPECT_GE(fast.iterations, 10u);
    // At 50 ms one pass over 64 MiB takes 3200 ms, far beyond the target of 300, and still the
    // costs stay at the minimum.
    const LockCosts slow = calibrateLockCosts(300, linear(50));
    EXPECT_EQ(slow.memoryKiB, 64u * 1024u);
    EXPECT_EQ(slow.iterations, minimumLockCosts().iterations);
}

} // namespace
} // namespace qelt
