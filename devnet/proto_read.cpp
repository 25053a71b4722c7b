/*
 * Turns the flat field list from readProto into typed values and refuses input that does not fit.
 * A caller first passes a message's bytes and its known numbers to readMessage, then picks fields
 * by number. A nested message comes back as bytes and needs its own readMessage call, since only
 * one level is checked at a time.
 */
#include "proto_read.h"

#include "core/errors.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qelt::devnet {

namespace {

const ProtoField *last(const ProtoFields &fields, qint64 number)
{
    const ProtoField *found = nullptr;
    for (const ProtoField &f : fields) {
        if (f.number == number)
            found = &f;
    }
    return found;
}

// A field that is present with the wrong wire type throws; it does not count as absent.
QByteArrayView lengthDelimited(const ProtoField &f)
{
    if (!f.bytes)
        throw FormatError(QStringLiteral("field %1: expected a length-delimited value").arg(f.number));
    return *f.bytes;
}

} // namespace

ProtoFields readMessage(QByteArrayView bytes, std::initializer_list<qint64> known)
{
    ProtoFields fields = readProto(bytes);
    for (const ProtoField &f : fields) {
        if (std::find(known.begin(), known.end(), f.number) == known.end())
            throw FormatError(QStringLiteral("unknown field %1").arg(f.number));
    }
    return fields;
}

QString stringField(const ProtoFields &fields, qint64 number)
{
    const ProtoField *f = last(fields, number);
    if (!f)
        return QString();
    const QByteArrayView raw = lengthDelimited(*f);
    const QString text = QString::fromUtf8(raw);
    // fromUtf8 replaces bad bytes instead of failing, so they show up when encoded back: FF
    // becomes EF BF BD.
    if (text.toUtf8() != raw)
        throw FormatError(QStringLiteral("field %1: invalid UTF-8").arg(number));
    return text;
}

QByteArray bytesField(const ProtoFields &fields, qint64 number)
{
    const ProtoField *f = last(fields, number);
    return f ? lengthDelimited(*f).toByteArray() : QByteArray();
}

BigInt uint64Field(const ProtoFields &fields, qint64 number)
{
    const ProtoField *f = last(fields, number);
    if (!f)
        return 0;
    if (!f->varint)
        throw FormatError(QStringLiteral("field %1: expected a varint").arg(number));
    // A ten-byte varint can carry 70 bits. 2^64 - 1 passes and 2^64 throws, so callers may convert
    // the result to quint64.
    if (*f->varint > BigInt(std::numeric_limits<std::uint64_t>::max()))
        throw FormatError(QStringLiteral("field %1: varint overflows 64 bits").arg(number));
    return *f->varint;
}

std::optional<QByteArrayView> messageField(const ProtoFields &fields, qint64 number)
{
    const ProtoField *f = last(fields, number);
    // Absent gives nullopt, while a present but empty message gives an empty view.
    if (!f)
        return std::nullopt;
    return lengthDelimited(*f);
}

QList<QByteArrayView> repeatedField(const ProtoFields &fields, qint64 number)
{
    QList<QByteArrayView> out;
    for (const ProtoField &f : fields) {
        if (f.number == number)
            out.append(lengthDelimited(f));
    }
    return out;
}

} // namespace qelt::devnet
