/*
 * Converts between entropy, word phrases and seeds. A phrase is a bit string cut into 11-bit word
 * indexes: the entropy, then a few bits of its SHA-256 hash. entropyToMnemonic builds that string
 * and validateMnemonic rebuilds it from the words to compare the hash bits. mnemonicToSeed works
 * on the phrase text alone and does not validate it, so callers must do that first if they need
 * it.
 */
#include "bip39.h"

#include "crypto.h"
#include "errors.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace qelt::bip39::detail {
extern const std::array<const char *, 2048> kEnglishWords;
}

namespace qelt::bip39 {

namespace {

using detail::kEnglishWords;

// Index of an ASCII word in the (sorted) list, or -1.
int wordIndex(QStringView word)
{
    // Room for 15 letters and the terminating zero that strcmp needs; longer words are refused
    // before the copy.
    char buf[16];
    if (word.isEmpty() || word.size() >= qsizetype(sizeof buf))
        return -1;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t u = word[i].unicode();
        if (u < u'a' || u > u'z')
            return -1;
        buf[i] = char(u);
    }
    buf[word.size()] = '\0';
    // The binary search relies on the list being in strcmp order; a word out of place could be
    // missed.
    const auto it = std::lower_bound(kEnglishWords.begin(), kEnglishWords.end(), buf,
                                     [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
    if (it == kEnglishWords.end() || std::strcmp(*it, buf) != 0)
        return -1;
    return int(it - kEnglishWords.begin());
}

bool validEntropySize(std::size_t size)
{
    return size >= 16 && size <= 32 && size % 4 == 0;
}

// Bits count from the highest bit of the first byte: bit 0 is 0x80 of byte 0, and bit 9 is 0x40 of
// byte 1.
int bitAt(const unsigned char *bytes, std::size_t bit)
{
    return (bytes[bit / 8] >> (7 - bit % 8)) & 1;
}

} // namespace

const QStringList &englishWords()
{
    static const QStringList words = [] {
        QStringList list;
        list.reserve(qsizetype(kEnglishWords.size()));
        for (const char *w : kEnglishWords)
            list.append(QString::fromLatin1(w));
        return list;
    }();
    return words;
}

QString entropyToMnemonic(const SecureBytes &entropy)
{
    if (!validEntropySize(entropy.size()))
        throw ArgumentError(QStringLiteral("Entropy must be 16 to 32 bytes in steps of 4"));
    const QByteArray hash = crypto::sha256(crypto::view(entropy));
    // Entropy followed by its checksum: the first ENT/32 bits of the hash (at most one byte).
    SecureBytes bits(entropy);
    bits.push_back(static_cast<unsigned char>(hash[0]));
    // Size * 8 entropy bits plus size / 4 checksum bits: 16 bytes give 132 bits and 12 words, 32
    // bytes give 264 bits and 24 words.
    const std::size_t wordCount = (entropy.size() * 8 + entropy.size() / 4) / 11;

    QString phrase;
    phrase.reserve(qsizetype(wordCount) * 9);
    for (std::size_t w = 0; w < wordCount; ++w) {
        int index = 0;
        for (std::size_t b = 0; b < 11; ++b)
            index = (index << 1) | bitAt(bits.data(), w * 11 + b);
        if (w)
            phrase += u' ';
        phrase += QLatin1String(kEnglishWords[std::size_t(index)]);
    }
    return phrase;
}

QString generateMnemonic()
{
    return entropyToMnemonic(crypto::randomBytes(32));
}

bool validateMnemonic(const QString &normalizedPhrase)
{
    const QList<QStringView> words = QStringView(normalizedPhrase).split(u' ');
    const std::size_t count = std::size_t(words.size());
    if (count % 3 != 0 || count < 12 || count > 24)
        return false;

    // One bit in 33 is checksum. 12 words carry 132 bits: 4 of checksum and 128 of entropy, or 16
    // bytes. 24 words carry 264 bits: 8 and 256, or 32 bytes.
    const std::size_t totalBits = count * 11;
    const std::size_t checksumBits = totalBits / 33;
    const std::size_t entropyBytes = (totalBits - checksumBits) / 8;
    if (!validEntropySize(entropyBytes))
        return false;

    SecureBytes bits((totalBits + 7) / 8, 0);
    for (std::size_t w = 0; w < count; ++w) {
        const int index = wordIndex(words[qsizetype(w)]);
        if (index < 0)
            return false;
        for (std::size_t b = 0; b < 11; ++b) {
            if ((index >> (10 - b)) & 1) {
                const std::size_t bit = w * 11 + b;
                bits[bit / 8] |= static_cast<unsigned char>(1u << (7 - bit % 8));
            }
        }
    }
    const QByteArray hash = crypto::sha256(
        QByteArrayView(reinterpret_cast<const char *>(bits.data()), qsizetype(entropyBytes)));
    // Selects the top checksumBits of a byte. For 12 words the low byte of the mask is 0xf0; its
    // higher bits have no effect, as both operands are single bytes. The checksum starts at
    // bits[entropyBytes], right after the entropy.
    const unsigned mask = 0xffu << (8 - checksumBits);
    const unsigned expected = static_cast<unsigned char>(hash[0]) & mask;
    const unsigned actual = bits[entropyBytes] & mask;
    return expected == actual;
}

SecureBytes mnemonicToSeed(const QString &normalizedPhrase, const QString &passphrase)
{
    QString phrase = normalizedPhrase.normalized(QString::NormalizationForm_KD);
    QString salt = QStringLiteral("mnemonic") + passphrase.normalized(QString::NormalizationForm_KD);
    QByteArray phraseUtf8 = phrase.toUtf8();
    QByteArray saltUtf8 = salt.toUtf8();
    secureWipe(phrase);
    secureWipe(salt);
    SecureBytes seed;
    // The UTF-8 copies hold the phrase and passphrase, so they are wiped on failure as well as on
    // success.
    try {
        seed = crypto::pbkdf2HmacSha512(phraseUtf8, saltUtf8, 2048, 64);
    } catch (...) {
        secureWipe(phraseUtf8);
        secureWipe(saltUtf8);
        throw;
    }
    secureWipe(phraseUtf8);
    secureWipe(saltUtf8);
    return seed;
}

} // namespace qelt::bip39
