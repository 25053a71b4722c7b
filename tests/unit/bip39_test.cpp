// Recovery phrases: the word list, phrase from entropy, validation and seed.
#include "core/bip39.h"
#include "core/bytes.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "support/test_paths.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace qelt {
namespace {

// One row ties together the three stages: entropy in hex, the phrase made from it and the seed in
// hex. RejectsBadPhrases picks rows 1 and 7 by index, so new rows belong at the end of the table.
struct Vector {
    const char *entropy;
    // The words are joined by single spaces, and the generated phrase must match this text
    // exactly.
    const char *phrase;
    const char *seed; // with the passphrase "TREZOR"
};

// The published English vectors (seeds cross-checked with a separate PBKDF2), plus
// 15- and 21-word phrases built with a separate encoder.
const Vector kVectors[] = {
    {"00000000000000000000000000000000",
     "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about",
     "c55257c360c07c72029aebc1b53c05ed0362ada38ead3e3e9efa3708e53495531f09a6987599d18264c1e1c92f2cf141630c7a3c4ab7c81b2f001698e7463b04"},
    {"7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
     "legal winner thank year wave sausage worth useful legal winner thank yellow",
     "2e8905819b8723fe2c1d161860e5ee1830318dbf49a83bd451cfb8440c28bd6fa457fe1296106559a3c80937a1c1069be3a3a5bd381ee6260e8d9739fce1f607"},
    {"80808080808080808080808080808080",
     "letter advice cage absurd amount doctor acoustic avoid letter advice cage above",
     "d71de856f81a8acc65e6fc851a38d4d7ec216fd0796d0a6827a3ad6ed5511a30fa280f12eb2e47ed2ac03b5c462a0358d18d69fe4f985ec81778c1b370b652a8"},
    {"ffffffffffffffffffffffffffffffff", "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo wrong",
     "ac27495480225222079d7be181583751e86f571027b0497b5b5d11218e0a8a13332572917f0f8e5a589620c6f15b11c61dee327651a14c34e18231052e48c069"},
    {"000000000000000000000000000000000000000000000000",
     "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
     "abandon abandon abandon agent",
     "035895f2f481b1b0f01fcf8c289c794660b289981a78f8106447707fdd9666ca06da5a9a565181599b79f53b844d8a71dd9f439c52a3d7b3e8a79c906ac845fa"},
    {"7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f",
     "legal winner thank year wave sausage worth useful legal winner thank year wave sausage worth useful legal will",
     "f2b94508732bcbacbcc020faefecfc89feafa6649a5491b8c952cede496c214a0c7b3c392d168748f2d4a612bada0753b52a1c7ac53c1e93abd5c6320b9e95dd"},
    {"ffffffffffffffffffffffffffffffffffffffffffffffff",
     "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo when",
     "0cd6e5d827bb62eb8fc1e262254223817fd068a74b5b449cc2f667c3f1f985a76379b43348d952e2265b4cd129090758b3e3c2c49103b5051aac2eaeb890a528"},
    {"0000000000000000000000000000000000000000000000000000000000000000",
     "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
     "abandon abandon abandon abandon abandon abandon abandon abandon abandon art",
     "bda85446c68413707090a52022edd26a1c9462295029f2e60cd7c4f2bbd3097170af7a4d73245cafa9c3cca8d561a7c3de6f5d4a10be8ed2a5e608d68f92fcc8"},
    {"8080808080808080808080808080808080808080808080808080808080808080",
     "letter advice cage absurd amount doctor acoustic avoid letter advice cage absurd amount doctor acoustic avoid "
     "letter advice cage absurd amount doctor acoustic bless",
     "c0c519bd0e91a2ed54357d9d1ebef6f5af218a153624cf4f2da911a0ed8f7a09e2ef61af0aca007096df430022f7a2b6fb91661a9589097069720d015e4e982f"},
    {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
     "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo vote",
     "dd48c104698c30cfe2b6142103248622fb7bb0ff692eebb00089b32d22484e1613912f0a5b694407be899ffd31ed3992c456cdf60f5d4564b8ba3f05a69890ad"},
    {"9e885d952ad362caeb4efe34a8e91bd2",
     "ozone drill grab fiber curtain grace pudding thank cruise elder eight picnic",
     "274ddc525802f7c828d8ef7ddbcdc5304e87ac3535913611fbbfa986d0c9e5476c91689f9c8a54fd55bd38606aa6a8595ad213d4c9c9f9aca3fb217069a41028"},
    {"6610b25967cdcca9d59875f5cb50b0ea75433311869e930b",
     "gravity machine north sort system female filter attitude volume fold club stay feature office ecology stable "
     "narrow fog",
     "628c3827a8823298ee685db84f55caa34b5cc195a778e52d45f59bcf75aba68e4d7590e101dc414bc1bbd5737666fbbef35d1f1903953b66624f910feef245ac"},
    {"68a79eaca2324873eacc50cb9c6eca8cc68ea5d936f98787c60c7ebc74e6ce7c",
     "hamster diagram private dutch cause delay private meat slide toddler razor book happy fancy gospel tennis maple "
     "dilemma loan word shrug inflict delay length",
     "64c87cde7e12ecf6704ab95bb1408bef047c22db4cc7491c4271d170a1b213d20b385bc1588d9c7b38f1b39d415665b8a9030c9ec653d75e65f847d8fc1fc440"},
    {"f30f8c1da665478f49b001d94c5fc452",
     "vessel ladder alter error federal sibling chat ability sun glass valve picture",
     "2aaa9242daafcee6aa9d7269f17d4efe271e1b9a529178d7dc139cd18747090bf9d60295d0ce74309a78852a9caadf0af48aae1c6253839624076224374bc63f"},
    {"f585c11aec520db57dd353c69554b21a89b20fb0650966fa0a9d6f74fd989d8f",
     "void come effort suffer camp survey warrior heavy shoot primary clutch crush open amazing screen patrol group "
     "space point ten exist slush involve unfold",
     "01f5bced59dec48e362f2c45b5de68b9fd6c92c6634f44d6d40aab69056506f0e35524a518034ddc1192e1dacd32c1ed3eaa3c3b131c88ed8e7e54c49a5d0998"},
    // 15 and 21 words.
    {"0123456789abcdef0123456789abcdef01234567",
     "abuse boss fly battle rubber wasp afraid hamster guide essence vibrant task banana pencil over",
     "a60c4b7b3e4b892d294e076ca860d28584937ff63db3b43a571c7433139b1192390057394e8c4d5321a4203e8909dbd1b1a577130b5612efa13d9e5f703a687b"},
    {"0000000000000000000000000000000000000000",
     "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon "
     "address",
     "fa08713f46bf5cb48728ceb70e3aae1bc53c5cb7b4e29c5610261d1cbb7be3bed4d805256fec515754d2be35974fc5da678168e9d9bb0cb70948026923b0def3"},
    {"fedcba9876543210fedcba9876543210fedcba9876543210fedcba98",
     "yard total plastic uncover drip anchor window nuclear observe razor arrive capable universe front gift skin craft "
     "margin rescue inside mango",
     "eb7d2265d79be0e7f5f63a1f14c0a0c0c92334f41a887a4967149dab59801571d54b20c96ae420eee533c4dab972ad577b0408a2f2aab3067b7a1c57b6c7a06d"},
    {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
     "zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo zoo veteran",
     "4aa0af4ca02ef1d9fa675cd02aa06d318425564e7fadd3d51b6165cc56d77398f28d8522073cd036c2a4a24a83e919211c84500d96cb120084e613ff5fcd96c1"},
};

// The last word carries the checksum, so it cannot be swapped freely: twelve times "abandon" is
// refused in RejectsBadPhrases. This is the same phrase as in the first vector, whose seed differs
// from the one in SeedWithoutPassphrase just because of the passphrase.
const char *const kAbout =
    "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

// Looks at the file in the source tree, while the next test looks at the list the program uses.
TEST(Bip39, ShippedWordListIsTheStandardOne)
{
    QFile file(testing::sourcePath(QStringLiteral("assets/bip39/english.txt")));
    // Without this stop, a missing file would be hashed as empty data and reported as a wrong word
    // list.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The hash covers the raw bytes, as the file is opened without text conversion. A changed line
    // ending or a missing final newline therefore fails just like a changed word.
    EXPECT_EQ(toHex(crypto::sha256(file.readAll())),
              QStringLiteral("2f5eed53a4727b4bf8880d8f3f199efc90e58503646d9ff8eff3a2ed3b24dbda"));
}

TEST(Bip39, EmbeddedListIsCompleteAndSorted)
{
    const QStringList &words = bip39::englishWords();
    // 2048 is 2^11, so each word stands for 11 bits and each 11-bit value has a word. The size is
    // asserted first because first() and last() need a list that is not empty.
    ASSERT_EQ(words.size(), 2048);
    EXPECT_EQ(words.first(), QStringLiteral("abandon"));
    EXPECT_EQ(words.last(), QStringLiteral("zoo"));
    // Lookup is a binary search: it needs the list strictly ascending.
    for (qsizetype i = 1; i < words.size(); ++i)
        ASSERT_LT(words[i - 1], words[i]) << i;
}

// Runs each vector through the whole chain. The seed is derived from the phrase text and the
// passphrase, not from the entropy, so the last check starts again from the phrase and can fail on
// its own.
TEST(Bip39, PublishedVectors)
{
    for (const Vector &v : kVectors) {
        SCOPED_TRACE(v.phrase);
        const QString phrase = QString::fromLatin1(v.phrase);
        // The phrase length follows from the entropy size: 16 bytes are 128 bits, 4 checksum bits
        // make 132, and 132 / 11 gives 12 words. Each further 4 bytes add 3 words, up to 24 words
        // for 32 bytes.
        EXPECT_EQ(bip39::entropyToMnemonic(toSecure(fromHex(QString::fromLatin1(v.entropy)))), phrase);
        EXPECT_TRUE(bip39::validateMnemonic(phrase));
        EXPECT_EQ(toHex(toByteArray(bip39::mnemonicToSeed(phrase, QStringLiteral("TREZOR")))),
                  QLatin1String(v.seed));
    }
}

TEST(Bip39, SeedWithoutPassphrase)
{
    // The wallet's own seed: empty passphrase (separate PBKDF2 gives this value).
    EXPECT_EQ(toHex(toByteArray(bip39::mnemonicToSeed(QString::fromLatin1(kAbout)))),
              QStringLiteral("5eb00bbddcf069084889a8ab9155568165f5c453ccb85e70811aaed6f6da5fc19a5ac40b389cd370d086206dec8aa6c43daea6690f20ad3d8d48b2d2ce9e38e4"));
}

// The seed is computed from bytes, so one passphrase typed in two Unicode forms would otherwise
// lead to two different wallets. Changing the normalisation would change the seeds of existing
// passphrases that contain such characters.
TEST(Bip39, PassphraseIsNormalisedCompatibly)
{
    const QString phrase = QString::fromLatin1(kAbout);
    const SecureBytes trezor = bip39::mnemonicToSeed(phrase, QStringLiteral("TREZOR"));
    // Full-width letters decompose (NFKD) to plain ASCII ones.
    EXPECT_EQ(bip39::mnemonicToSeed(phrase, QStringLiteral("\uFF34\uFF32\uFF25\uFF3A\uFF2F\uFF32")), trezor);
    // Precomposed and combining accents give one seed.
    EXPECT_EQ(bip39::mnemonicToSeed(phrase, QStringLiteral("caf\u00e9")),
              bip39::mnemonicToSeed(phrase, QStringLiteral("cafe\u0301")));
    // Normalising must not strip accents: the plain and the accented word are different
    // passphrases and need different seeds.
    EXPECT_NE(bip39::mnemonicToSeed(phrase, QStringLiteral("cafe")),
              bip39::mnemonicToSeed(phrase, QStringLiteral("caf\u00e9")));
}

// The sizes used in the vectors are 16, 20, 24, 28 and 32 bytes. Being a multiple of 4 is not
// enough: 12 and 36 would give 9 and 27 words and are refused as well, and so are 0 and 64. The
// others, such as 15 and 17, lie beside a valid size.
TEST(Bip39, EntropyOfWrongSizeIsRefused)
{
    for (int size : {0, 12, 15, 17, 30, 33, 36, 64}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(bip39::entropyToMnemonic(SecureBytes(std::size_t(size), 0x5a)), ArgumentError);
    }
}

TEST(Bip39, GeneratesValid24WordPhrases)
{
    const QString a = bip39::generateMnemonic();
    const QString b = bip39::generateMnemonic();
    // Splitting at each single space also yields empty pieces, so a doubled space would raise the
    // count above 24. 24 words carry 256 bits of entropy and 8 checksum bits: 264 = 24 * 11.
    EXPECT_EQ(a.split(u' ').size(), 24);
    EXPECT_TRUE(bip39::validateMnemonic(a));
    EXPECT_TRUE(bip39::validateMnemonic(b));
    // Two equal phrases would point to a random source that repeats itself; with 256 random bits,
    // a match by chance is out of the question in practice.
    EXPECT_NE(a, b);
}

// Validation takes the phrase as it stands. Upper case and doubled spaces are refused, so a caller
// that reads typed text has to bring it to lower case with single spaces first.
TEST(Bip39, RejectsBadPhrases)
{
    const QString about = QString::fromLatin1(kAbout);
    const QString art = QString::fromLatin1(kVectors[7].phrase);
    QStringList swapped = QString::fromLatin1(kVectors[1].phrase).split(u' ');
    // Swapping the first two words keeps the count right and all the words known, which leaves the
    // checksum as the one thing that can refuse the phrase.
    swapped.swapItemsAt(0, 1);
    QStringList art27 = art.split(u' ');
    // Three more words make 27, still a multiple of three, so this phrase gets past a test that
    // checks the count for divisibility but not for its upper limit.
    art27 << QStringLiteral("abandon") << QStringLiteral("abandon") << QStringLiteral("abandon");

    // Twelve words hold just 4 checksum bits, so about one wrong phrase in 16 passes by chance.
    // Whoever puts other words in a checksum row has to make sure that the new phrase does fail.
    // "abou" shows that a shortened word is not completed, and section() from field 1 on drops the
    // first word to leave 11.
    const struct {
        QString phrase;
        const char *why;
    } cases[] = {
        {swapped.join(u' '), "two words swapped: checksum"},
        {QStringLiteral("abandon ").repeated(11) + QStringLiteral("abandon"), "checksum"},
        {QStringLiteral("zoo ").repeated(23) + QStringLiteral("zoo"), "checksum of 24 words"},
        {about.section(u' ', 1), "11 words"},
        {about + QStringLiteral(" about"), "13 words"},
        {QStringLiteral("abandon ").repeated(8) + QStringLiteral("about"), "9 words"},
        {art27.join(u' '), "27 words"},
        {QStringLiteral("abandon ").repeated(11) + QStringLiteral("aboutt"), "unknown word"},
        {QStringLiteral("abandon ").repeated(11) + QStringLiteral("abou"), "prefix of a word"},
        {about.toUpper(), "not normalised"},
        {QStringLiteral("abandon  ").repeated(11) + QStringLiteral("about"), "empty pieces"},
        {QStringLiteral("abandon ").repeated(11) + QStringLiteral("\u00e0bout"), "non-ASCII"},
        {QString(), "empty"},
    };
    for (const auto &c : cases) {
        // The reason is a label for the failure output. validateMnemonic answers with true or
        // false, so the test cannot tell which check refused the phrase.
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(bip39::validateMnemonic(c.phrase));
    }
}

} // namespace
} // namespace qelt
