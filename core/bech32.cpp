/*
 * Converts payload bytes to bech32 text and back, and judges addresses on top of the decoder.
 * Encoding regroups bytes into 5-bit values, computes a checksum over the expanded prefix and
 * those values, then maps them to characters. Decoding reverses this and throws FormatError at the
 * first failed check, which isValidAddress turns into false. The tables are constants, so no state
 * passes between calls.
 */
#include "bech32.h"

#include "errors.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qelt {

namespace {

constexpr char kCharset[] = "qpzry9x8gf2tvdw0s3jn54khce6mua7l";
constexpr std::array<std::uint32_t, 5> kGenerator = {0x3b6a57b2, 0x26508e6d, 0x1ea119fa, 0x3d4233dd, 0x2a1462b3};
constexpr std::uint32_t kChecksumConstant = 1;
constexpr qsizetype kMaxLength = 90;

// Value of each character of the set, -1 for the rest of ASCII.
constexpr std::array<std::int8_t, 128> kCharsetRev = [] {
    std::array<std::int8_t, 128> rev{};
    for (auto &v : rev)
        v = -1;
    for (int i = 0; i < 32; ++i)
        rev[std::size_t(kCharset[i])] = std::int8_t(i);
    return rev;
}();

// Checksum remainder, kept in 30 bits. Each step takes off the top 5 bits, shifts in the next
// value and XORs in one generator word for each bit set in the part taken off, so the order of the
// values matters.
std::uint32_t polymod(const std::vector<std::uint8_t> &values)
{
    std::uint32_t chk = 1;
    for (std::uint8_t v : values) {
        const std::uint32_t b = chk >> 25;
        chk = ((chk & 0x1ffffff) << 5) ^ v;
        for (int i = 0; i < 5; ++i) {
            if ((b >> i) & 1)
                chk ^= kGenerator[std::size_t(i)];
        }
    }
    return chk;
}

// The prefix is plain ASCII here (checked by the caller).
std::vector<std::uint8_t> hrpExpand(const QString &prefix)
{
    // High bits of every character, a zero, then the low 5 bits: 'c' (99) gives 3 and 3, and
    // "cosmos" gives 13 values.
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(prefix.size()) * 2 + 1);
    for (QChar c : prefix)
        out.push_back(std::uint8_t(c.unicode() >> 5));
    out.push_back(0);
    for (QChar c : prefix)
        out.push_back(std::uint8_t(c.unicode() & 31));
    return out;
}

// Regroups a bit stream, highest bit first; acc holds the pending bits and bits counts them. From
// 8 to 5, 20 bytes give exactly 32 values, while 32 bytes give 51 values and one spare bit, which
// padding makes a 52nd.
std::vector<std::uint8_t> convertBits(const std::vector<int> &values, int from, int to, bool pad)
{
    std::uint32_t acc = 0;
    int bits = 0;
    const std::uint32_t maxv = (1u << to) - 1;
    std::vector<std::uint8_t> out;
    out.reserve(values.size() * std::size_t(from) / std::size_t(to) + 1);
    for (int value : values) {
        if (value < 0 || (value >> from) != 0)
            throw FormatError(QStringLiteral("invalid data range"));
        acc = ((acc << from) | std::uint32_t(value)) & 0xffffff;
        bits += from;
        while (bits >= to) {
            bits -= to;
            out.push_back(std::uint8_t((acc >> bits) & maxv));
        }
    }
    // Without padding, the leftover must be shorter than one input group and all zero: 52
    // characters carry 260 bits, which are 32 bytes and 4 zero bits.
    if (pad) {
        if (bits > 0)
            out.push_back(std::uint8_t((acc << (to - bits)) & maxv));
    } else if (bits >= from || ((acc << (to - bits)) & maxv) != 0) {
        throw FormatError(QStringLiteral("invalid padding"));
    }
    return out;
}

} // namespace

QString bech32Encode(const QByteArray &payload)
{
    const QString prefix = QString::fromLatin1(kAddressPrefix);
    std::vector<int> bytes(payload.begin(), payload.end());
    for (int &b : bytes)
        b &= 0xff; // char may be signed
    const std::vector<std::uint8_t> data = convertBits(bytes, 8, 5, true);

    std::vector<std::uint8_t> values = hrpExpand(prefix);
    values.insert(values.end(), data.begin(), data.end());
    // Six zeros hold the place of the checksum, so that putting it there later makes polymod give
    // kChecksumConstant.
    values.insert(values.end(), 6, 0);
    const std::uint32_t p = polymod(values) ^ kChecksumConstant;

    QString out;
    out.reserve(prefix.size() + 1 + qsizetype(data.size()) + 6);
    out += prefix;
    out += u'1';
    for (std::uint8_t v : data)
        out += QLatin1Char(kCharset[v]);
    for (int shift = 25; shift >= 0; shift -= 5)
        out += QLatin1Char(kCharset[(p >> shift) & 31]);
    return out;
}

Bech32Decoded bech32Decode(const QString &text)
{
    if (text.size() > kMaxLength)
        throw FormatError(QStringLiteral("address too long"));

    // Case is judged and folded on ASCII letters only: Unicode folding would turn
    // look-alikes such as the Kelvin sign into valid letters.
    bool hasLower = false;
    bool hasUpper = false;
    for (QChar c : text) {
        hasLower |= (c >= u'a' && c <= u'z');
        hasUpper |= (c >= u'A' && c <= u'Z');
    }
    if (hasLower && hasUpper)
        throw FormatError(QStringLiteral("mixed case"));
    QString lower = text;
    if (hasUpper) {
        for (QChar &c : lower) {
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + (u'a' - u'A'));
        }
    }

    // The character set has no '1', so the last one is the separator even when the prefix contains
    // others. Position 0 means an empty prefix, and at least 6 checksum characters must follow.
    const qsizetype sep = lower.lastIndexOf(u'1');
    if (sep <= 0 || lower.size() - sep - 1 < 6)
        throw FormatError(QStringLiteral("missing separator"));

    const QString prefix = lower.left(sep);
    // This must come before hrpExpand, which narrows each character to a byte.
    for (QChar c : prefix) {
        if (c.unicode() < 33 || c.unicode() > 126)
            throw FormatError(QStringLiteral("invalid prefix"));
    }

    std::vector<int> data;
    data.reserve(std::size_t(lower.size() - sep - 1));
    for (qsizetype i = sep + 1; i < lower.size(); ++i) {
        const char16_t u = lower[i].unicode();
        const int v = u < 128 ? kCharsetRev[u] : -1;
        if (v < 0)
            throw FormatError(QStringLiteral("invalid character"));
        data.push_back(v);
    }

    std::vector<std::uint8_t> values = hrpExpand(prefix);
    for (int v : data)
        values.push_back(std::uint8_t(v));
    if (polymod(values) != kChecksumConstant)
        throw FormatError(QStringLiteral("invalid checksum"));

    data.resize(data.size() - 6);
    const std::vector<std::uint8_t> payload = convertBits(data, 5, 8, false);
    return {QByteArray(reinterpret_cast<const char *>(payload.data()), qsizetype(payload.size())), prefix};
}

bool isValidAddress(const QString &text)
{
    try {
        const Bech32Decoded decoded = bech32Decode(text.trimmed());
        // The prefix is already folded, so an address wholly in upper case passes too.
        return decoded.prefix == QLatin1String(kAddressPrefix)
            && (decoded.payload.size() == 20 || decoded.payload.size() == 32);
    } catch (const FormatError &) {
        return false;
    }
}

} // namespace qelt
