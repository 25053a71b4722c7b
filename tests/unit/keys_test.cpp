// Hash primitives, key derivation along m/44'/118'/0'/0/0, addresses and signatures.
#include "core/bech32.h"
#include "core/bigint.h"
#include "core/bytes.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "core/keys.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace qelt {
namespace {

// Order n of the secp256k1 group. kOrder / 2 is an integer division that gives (n - 1) / 2, since
// n is odd: the largest s that counts as low.
const BigInt kOrder("0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFEBAAEDCE6AF48A03BBFD25E8CD0364141");

// Twelve words for 128 zero bits of entropy. The last word holds the final 7 bits of entropy and a
// 4-bit checksum, so it is "about" and not a twelfth "abandon".
const QString kAbout = QStringLiteral(
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

SecureBytes secureHex(const char *hex)
{
    return toSecure(fromHex(QString::fromLatin1(hex)));
}

TEST(Crypto, KnownAnswers)
{
    const QByteArray abc("abc");
    const QByteArray jefe("Jefe");
    const QByteArray want("what do ya want for nothing?");
    const QByteArray bip32Seed = fromHex(QStringLiteral("000102030405060708090a0b0c0d0e0f"));
    // The HMAC results pass through toByteArray so that they fit one table with the plain digests.
    const struct {
        const char *name;
        QByteArray actual;
        const char *expected;
    } cases[] = {
        {"sha256", crypto::sha256(abc), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"sha256 empty", crypto::sha256({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"sha512", crypto::sha512(abc),
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {"ripemd160", crypto::ripemd160(abc), "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"ripemd160 empty", crypto::ripemd160({}), "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"hmac-sha256", toByteArray(crypto::hmacSha256(jefe, want)),
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"hmac-sha512", toByteArray(crypto::hmacSha512(jefe, want)),
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
        // BIP-32 test vector 1: master private key, then chain code.
        {"bip32 master", toByteArray(crypto::hmacSha512(QByteArray("Bitcoin seed"), bip32Seed)),
         "e8f32e723decf4051aefac8e2c93c9c5b214313817cdb01a1494b917c8436b35"
         "873dff81c02f525623fd1fe5167eac3a55a049de3d314bb42ee227ffed37d508"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toHex(c.actual), QLatin1String(c.expected)) << c.name;

    EXPECT_EQ(crypto::randomBytes(32).size(), 32u);
    // Two independent 32-byte draws match with a chance of 2^-256, so equality here means a source
    // that repeats itself.
    EXPECT_NE(crypto::randomBytes(32), crypto::randomBytes(32));
}

// Runs the whole chain from phrase to address and pins the private key, public key and address in
// turn, so a failure shows how far the derivation went right. repeated(23) leaves a trailing
// space, which makes "art" word 24.
TEST(Keys, DerivesTheAccountKeyFromAPhrase)
{
    // Private and public keys computed separately; the first address is the well-known
    // Cosmos test account of this phrase.
    const struct {
        QString phrase;
        const char *privateKey;
        const char *publicKey;
        const char *address;
    } cases[] = {
        {kAbout, "c4a48e2fce1481cd3294b4490f6678090ea98d3d0e5cd984558ab0968741b104",
         "024f4e2ad99c34d60b9ba6283c9431a8418af8673212961f97a77b6377fcd05b62",
         "cosmos19rl4cm2hmr8afy4kldpxz3fka4jguq0auqdal4"},
        {QStringLiteral("abandon ").repeated(23) + QStringLiteral("art"),
         "8088c2ed2149c34f6d6533b774da4e1692eb5cb426fdbaef6898eeda489630b7",
         "02ba66a84cf7839af172a13e7fc9f5e7008cb8bca1585f8f3bafb3039eda3c1fdd",
         "cosmos1r5v5srda7xfth3hn2s26txvrcrntldjumt8mhl"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const WalletKey key = WalletKey::fromMnemonic(c.phrase);
        EXPECT_EQ(toHex(toByteArray(key.privateKey())), QLatin1String(c.privateKey));
        EXPECT_EQ(toHex(key.publicKey()), QLatin1String(c.publicKey));
        EXPECT_EQ(key.address(), QLatin1String(c.address));
        // 6 characters of "cosmos", the separator "1", 32 characters for a 20-byte hash at 5 bits
        // each, and 6 of checksum: 6 + 1 + 32 + 6 = 45.
        EXPECT_EQ(key.address().size(), 45);
        EXPECT_TRUE(key.address().startsWith(QStringLiteral("cosmos1")));
        EXPECT_TRUE(isValidAddress(key.address()));
    }
}

// Starts at the seed, so a fault in the path steps shows apart from one in the phrase handling.
// The first seed has 16 bytes, while a phrase gives 64, so derivePath must not assume one length.
TEST(Keys, DerivePathOnOtherSeeds)
{
    const struct {
        const char *seed;
        const char *privateKey;
        const char *address;
    } cases[] = {
        // A 16-byte seed (BIP-32 test vector 1) and the "TREZOR" seed of the 12-word phrase.
        {"000102030405060708090a0b0c0d0e0f", "4138f83e242fb0a5119cd653c71276c9eb2f1a205b57ddeee0fd7944fcf93104",
         "cosmos1px4rfdghcxqhlrdm7m7q99rf3npsz3evns7elv"},
        {"c55257c360c07c72029aebc1b53c05ed0362ada38ead3e3e9efa3708e53495531f09a6987599d18264c1e1c92f2cf141630c7a3c4ab7c81b2f001698e7463b04",
         "4645116d580e8b9c032613f8496591d75e44da0df7e1aa8b480053a0b653447d",
         "cosmos12fdxecq3dp28aaswp2n3yk35p782g3w9dz32m6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seed);
        const SecureBytes k = derivePath(secureHex(c.seed));
        EXPECT_EQ(toHex(toByteArray(k)), QLatin1String(c.privateKey));
        EXPECT_EQ(WalletKey::fromPrivateKey(k).address(), QLatin1String(c.address));
    }
}

// The seed is computed from the text of the phrase, so an extra space or a capital would lead to
// another wallet if it were not normalized away. The variants cover case, leading, trailing and
// doubled blanks, tab, line ends and the no-break space U+00A0.
TEST(Keys, PhraseSpellingDoesNotChangeTheKey)
{
    const QString expected = WalletKey::fromMnemonic(kAbout).address();
    const QString variants[] = {
        kAbout.toUpper(),
        QStringLiteral("  Abandon abandon  abandon\tabandon abandon abandon\nabandon abandon abandon abandon "
                       "abandon ABOUT \r\n"),
        QStringLiteral("abandon\u00a0abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"),
    };
    for (const QString &v : variants) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_EQ(WalletKey::normalizeMnemonic(v), kAbout);
        // The raw variant goes in here, not the normalized text, so both calls have to cope with
        // the spelling by themselves.
        EXPECT_TRUE(WalletKey::isValidMnemonic(v));
        EXPECT_EQ(WalletKey::fromMnemonic(v).address(), expected);
    }
}

TEST(Keys, MnemonicValidity)
{
    QStringList swapped = kAbout.split(u' ');
    // The word count and the set of words stay the same, so only the checksum can reject the
    // swapped phrase.
    swapped.swapItemsAt(10, 11); // "... about abandon"
    EXPECT_TRUE(WalletKey::isValidMnemonic(kAbout));
    EXPECT_FALSE(WalletKey::isValidMnemonic(swapped.join(u' ')));
    EXPECT_FALSE(WalletKey::isValidMnemonic(QString()));
    EXPECT_FALSE(WalletKey::isValidMnemonic(QStringLiteral("   \n")));
    // Invalid phrases still give a key: validation is the caller's duty.
    const WalletKey key = WalletKey::fromMnemonic(swapped.join(u' '));
    EXPECT_EQ(key.privateKey().size(), 32u);
    // A different address shows that the swapped words entered the derivation as given and were
    // not put right on the way.
    EXPECT_NE(key.address(), WalletKey::fromMnemonic(kAbout).address());
}

// A compressed public key is 33 bytes: 02 for even y or 03 for odd y, then the 32 bytes of x. The
// scalars 1 and n - 1 sit at the two ends of the valid range and share x, so their keys differ in
// the first byte only.
TEST(Keys, PublicKeyOfKnownScalars)
{
    const struct {
        const char *privateKey;
        const char *publicKey;
    } cases[] = {
        // G and 3G (both with even y).
        {"0000000000000000000000000000000000000000000000000000000000000001",
         "0279be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798"},
        {"0000000000000000000000000000000000000000000000000000000000000003",
         "02f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9"},
        // n - 1 gives -G: same x, odd y.
        {"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364140",
         "0379be667ef9dcbbac55a06295ce870b07029bfcdb2dce28d959f2815b16f81798"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toHex(publicKeyOf(secureHex(c.privateKey))), QLatin1String(c.publicKey)) << c.privateKey;
}

TEST(Keys, RefusesInvalidPrivateKeys)
{
    // A private key must be exactly 32 bytes with a value in 1..n - 1. The 31-byte entry would be
    // a valid number if padded, so only its length can refuse it.
    const SecureBytes bad[] = {
        SecureBytes(32, 0),                                                              // zero
        secureHex("fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141"), // n
        secureHex("ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"),
        SecureBytes(31, 1),
        SecureBytes(33, 1),
        SecureBytes(),
    };
    for (const SecureBytes &k : bad) {
        SCOPED_TRACE(toHex(toByteArray(k)).toStdString());
        EXPECT_THROW(publicKeyOf(k), ArgumentError);
        EXPECT_THROW(WalletKey::fromPrivateKey(k), ArgumentError);
    }
}

// The nonce comes from the key and the message instead of a random source, which is why fixed
// signatures can be expected. Folding replaces s by n - s when s is above half the order.
TEST(Keys, SignsDeterministicallyWithLowS)
{
    // RFC 6979 signatures from a separate implementation, s folded to the low half. Each of
    // these has a high s before folding.
    const struct {
        const char *privateKey;
        QByteArray message;
        const char *signature;
    } cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000001", "Satoshi Nakamoto",
         "934b1ea10a4b3c1757e2b0c017d0b6143ce3c9a7e6a4a49860d7a6ab210ee3d8"
         "2442ce9d2b916064108014783e923ec36b49743e2ffa1c4496f01a512aafd9e5"},
        {"c4a48e2fce1481cd3294b4490f6678090ea98d3d0e5cd984558ab0968741b104", "qelt sign test",
         "31c6b5b7dd2f1ee99a97022c2f9b185e1454ed76f8c796b397df051b5eda096c"
         "37a2c720cee43652862366ccccfe802c07aab09ba98940d3f1ce8cc2c6ad053f"},
        {"c4a48e2fce1481cd3294b4490f6678090ea98d3d0e5cd984558ab0968741b104", "",
         "a12625612110e6b4f71030b7e1e15cfe1dc51afca01e942fc79aa6126622183d"
         "3ee76b75460f6b23939ae70fbc4314d8c103a4f7ad6b9619f94b91732c114d24"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.signature);
        const WalletKey key = WalletKey::fromPrivateKey(secureHex(c.privateKey));
        const QByteArray sig = key.sign(c.message);
        EXPECT_EQ(toHex(sig), QLatin1String(c.signature));
        EXPECT_EQ(key.sign(c.message), sig);
    }

    const WalletKey key = WalletKey::fromMnemonic(kAbout);
    for (int i = 0; i < 64; ++i) {
        // Number i written i + 1 times: 12 gives "12" thirteen times, 26 bytes. The lengths run
        // from 1 to 128 bytes and so cross the 64-byte block size of SHA-256.
        const QByteArray message = QByteArray::number(i).repeated(i + 1);
        const QByteArray sig = key.sign(message);
        // Stops on a wrong length, because the split into r and s below relies on 32 + 32 bytes.
        ASSERT_EQ(sig.size(), 64);
        EXPECT_EQ(key.sign(message), sig);
        const BigInt r = bytesToBigInt(sig.left(32));
        const BigInt s = bytesToBigInt(sig.mid(32));
        EXPECT_TRUE(r > 0 && r < kOrder) << i;
        // Unfolded, s would fall in the upper half about every second time, so 64 messages leave a
        // missing fold practically no chance to pass.
        EXPECT_TRUE(s > 0 && s <= kOrder / 2) << i;
    }
}

} // namespace
} // namespace qelt
