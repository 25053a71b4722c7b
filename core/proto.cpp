/*
 * Writes and reads the protobuf wire format without a schema. The writer's methods append a key
 * and a value to one buffer and return the writer for chaining, so fields appear in the order of
 * the calls. Scalars, bytes and strings with their default value are left out, while message
 * writes even an empty body. readProto walks the input once through a Reader and returns the
 * fields in wire order, leaving their meaning to the caller.
 */
#include "proto.h"

#include "errors.h"

#include <cstdint>
#include <limits>

namespace qelt {

namespace {

// The low three bits of a field's key. Wire types not listed here are rejected by readProto.
constexpr int kWireVarint = 0;
constexpr int kWireFixed64 = 1;
constexpr int kWireLengthDelimited = 2;
constexpr int kWireFixed32 = 5;

const BigInt &maxUint64()
{
    static const BigInt max = BigInt(std::numeric_limits<std::uint64_t>::max());
    return max;
}

// Writes seven bits at a time, lowest first, with the top bit set while more bytes follow: 300
// becomes AC 02.
void appendVarint(QByteArray &out, std::uint64_t value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

// A varint of up to ten bytes (70 bits). `low` holds its low 64 bits, as a machine
// integer would; `high` the bits above them.
struct RawVarint {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    // Rebuilds the full number. The big-integer path is needed only when bits beyond the 64th are
    // set.
    BigInt value() const
    {
        if (high == 0)
            return BigInt(low);
        BigInt v = high;
        v <<= 64;
        v |= low;
        return v;
    }
};

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    RawVarint varint()
    {
        RawVarint v;
        for (int i = 0; i < 10; ++i) {
            if (atEnd())
                throw FormatError(QStringLiteral("truncated varint"));
            const auto byte = std::uint8_t(m_bytes[m_pos++]);
            const std::uint64_t group = byte & 0x7f;
            const int shift = 7 * i; // at most 63
            v.low |= group << shift;
            // From the ninth group on, bits run past bit 63. In the tenth, shift is 63: the lowest
            // bit stays in `low` and the other six go to `high`. The condition also avoids a shift
            // by 64 when `shift` is 0, which is undefined.
            if (shift > 57)
                v.high |= group >> (64 - shift);
            if ((byte & 0x80) == 0)
                return v;
        }
        throw FormatError(QStringLiteral("varint too long"));
    }

    // The caller must check `n` against remaining() first. The result is a view into the input,
    // not a copy.
    QByteArrayView take(qsizetype n)
    {
        const QByteArrayView view = m_bytes.sliced(m_pos, n);
        m_pos += n;
        return view;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

} // namespace

ProtoWriter &ProtoWriter::uint64(int field, const BigInt &value)
{
    if (value.is_zero())
        return *this;
    tag(field, kWireVarint);
    varintBig(value);
    return *this;
}

// A negative value is refused before the key is written, so the buffer stays unchanged when this
// throws.
ProtoWriter &ProtoWriter::uint64Int(int field, qint64 value)
{
    if (value < 0)
        throw ArgumentError(QStringLiteral("must be >= 0"));
    if (value == 0)
        return *this;
    tag(field, kWireVarint);
    varint(value);
    return *this;
}

ProtoWriter &ProtoWriter::boolean(int field, bool value)
{
    if (!value)
        return *this;
    tag(field, kWireVarint);
    m_buffer.append(char(1));
    return *this;
}

ProtoWriter &ProtoWriter::bytes(int field, QByteArrayView data)
{
    if (data.isEmpty())
        return *this;
    return message(field, data);
}

ProtoWriter &ProtoWriter::string(int field, const QString &text)
{
    if (text.isEmpty())
        return *this;
    // The temporary UTF-8 array lives until the call returns, by which time its bytes have been
    // copied into the buffer.
    return message(field, text.toUtf8());
}

// Unlike bytes and string, this keeps an empty body, so a present but empty message stays distinct
// from an absent one: field 1 gives 0A 00.
ProtoWriter &ProtoWriter::message(int field, QByteArrayView data)
{
    tag(field, kWireLengthDelimited);
    varint(data.size());
    m_buffer.append(data);
    return *this;
}

void ProtoWriter::tag(int field, int wireType)
{
    // The field number sits above the three bits of the wire type: field 2 as a varint is 2 × 8 +
    // 0 = 16. Widening to 64 bits first keeps the product from overflowing an int.
    varint(qint64(field) * 8 + wireType);
}

void ProtoWriter::varint(qint64 n)
{
    if (n < 0)
        throw ArgumentError(QStringLiteral("must be >= 0"));
    appendVarint(m_buffer, std::uint64_t(n));
}

// Covers the whole unsigned 64-bit range, whose upper half does not fit the qint64 taken by
// varint.
void ProtoWriter::varintBig(const BigInt &n)
{
    if (n < 0 || n > maxUint64())
        throw ArgumentError(QStringLiteral("not a uint64"));
    appendVarint(m_buffer, n.convert_to<std::uint64_t>());
}

// A null string when the field carried a varint and so has no bytes. Invalid UTF-8 does not throw;
// Qt puts replacement characters in its place.
QString ProtoField::string() const
{
    if (!bytes)
        return QString();
    return QString::fromUtf8(*bytes);
}

// The first match in wire order; use fields for a number that may repeat.
std::optional<ProtoField> ProtoFields::field(qint64 number) const
{
    for (const ProtoField &f : *this) {
        if (f.number == number)
            return f;
    }
    return std::nullopt;
}

QList<ProtoField> ProtoFields::fields(qint64 number) const
{
    QList<ProtoField> out;
    for (const ProtoField &f : *this) {
        if (f.number == number)
            out.append(f);
    }
    return out;
}

// Throws FormatError on malformed input and returns no partial result. Empty input gives an empty
// list. Unknown and repeated numbers are kept, so 12 as a key yields number 2 with wire type 2.
ProtoFields readProto(QByteArrayView bytes)
{
    ProtoFields out;
    Reader reader(bytes);
    while (!reader.atEnd()) {
        // The key is taken as a 64-bit machine integer: number = key >> 3, wire type = key & 7.
        const auto key = qint64(reader.varint().low);
        const qint64 number = key >> 3;
        const int wireType = int(key & 7);
        ProtoField f;
        f.number = number;
        switch (wireType) {
        case kWireVarint:
            f.varint = reader.varint().value();
            break;
        case kWireFixed64:
            if (reader.remaining() < 8)
                throw FormatError(QStringLiteral("truncated fixed64"));
            // The eight bytes are kept raw in wire order, which is little-endian; nothing here
            // turns them into a number.
            f.bytes = reader.take(8);
            break;
        case kWireLengthDelimited: {
            const auto length = qint64(reader.varint().low);
            // A length with its top bit set turns negative in the signed type, so both bounds are
            // checked before take is called.
            if (length < 0 || length > reader.remaining())
                throw FormatError(QStringLiteral("truncated field"));
            f.bytes = reader.take(length);
            break;
        }
        case kWireFixed32:
            if (reader.remaining() < 4)
                throw FormatError(QStringLiteral("truncated fixed32"));
            f.bytes = reader.take(4);
            break;
        default:
            throw FormatError(QStringLiteral("unsupported wire type %1").arg(wireType));
        }
        out.append(std::move(f));
    }
    return out;
}

} // namespace qelt
