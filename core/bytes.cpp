/*
 * Converts byte arrays to and from hex text and big integers. The integer form is big-endian, and
 * a value below 2^256 survives bigIntToBytes followed by bytesToBigInt unchanged.
 */
#include "bytes.h"

#include "errors.h"

namespace qelt {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

QString toHex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QByteArray fromHex(const QString &text)
{
    if (text.size() % 2 != 0)
        throw FormatError(QStringLiteral("odd-length hex"));
    // The loop fills every byte before the array is returned; a bad digit throws and discards it.
    QByteArray out(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < out.size(); ++i) {
        const int hi = hexValue(text[2 * i]);
        const int lo = hexValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0)
            throw FormatError(QStringLiteral("invalid hex"));
        out[i] = char((hi << 4) | lo);
    }
    return out;
}

QByteArray bigIntToBytes(const BigInt &n)
{
    if (n < 0)
        throw RangeError(QStringLiteral("negative value"));
    // Keeping only 256 bits also ensures that the export below fits its 32-byte buffer: 2^256 + 5
    // is written as 5.
    static const BigInt mask = (BigInt(1) << 256) - 1;
    const BigInt low = n & mask;
    QByteArray out(32, '\0');
    // export_bits writes only the significant bytes; right-align them.
    unsigned char buf[32];
    unsigned char *end = boost::multiprecision::export_bits(low, buf, 8);
    const auto count = qsizetype(end - buf);
    // For 256 the export gives 2 bytes, 01 00, which go to positions 30 and 31 behind 30 zeros.
    std::copy(buf, end, out.begin() + (32 - count));
    return out;
}

BigInt bytesToBigInt(const QByteArray &bytes)
{
    BigInt n;
    if (bytes.isEmpty())
        return n;
    boost::multiprecision::import_bits(n, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       reinterpret_cast<const unsigned char *>(bytes.constData()) + bytes.size(), 8);
    return n;
}

} // namespace qelt
