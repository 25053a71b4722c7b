#pragma once

#include "bigint.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace qelt {

// Append-only protobuf (proto3) writer. Defaults (0, false, empty) are not written,
// except sub-messages, which always are.
class ProtoWriter {
public:
    // ArgumentError "not a uint64" for a negative value or one of more than 64 bits.
    ProtoWriter &uint64(int field, const BigInt &value);
    // ArgumentError "must be >= 0" for a negative value.
    ProtoWriter &uint64Int(int field, qint64 value);
    ProtoWriter &boolean(int field, bool value);
    ProtoWriter &bytes(int field, QByteArrayView data);
    ProtoWriter &string(int field, const QString &text);
    ProtoWriter &message(int field, QByteArrayView data);
    QByteArray toBytes() const { return m_buffer; }

private:
    void tag(int field, int wireType);
    void varint(qint64 n);
    void varintBig(const BigInt &n);
    QByteArray m_buffer;
};

// One field read from a message. `bytes` shares memory with the input of readProto.
struct ProtoField {
    // key >> 3 of the key read as a 64-bit integer.
    qint64 number = 0;
    // Value of a wire-type-0 field (up to 70 bits).
    std::optional<BigInt> varint;
    std::optional<QByteArrayView> bytes;

    // UTF-8 text of bytes (malformed sequences as U+FFFD); "" without bytes.
    QString string() const;
};

class ProtoFields : public QList<ProtoField> {
public:
    using QList<ProtoField>::QList;
    // The first field with that number, or none.
    std::optional<ProtoField> field(qint64 number) const;
    // All fields with that number, in wire order.
    QList<ProtoField> fields(qint64 number) const;
};

// Reads the fields of a message. FormatError "truncated varint", "varint too long",
// "truncated fixed64", "truncated field", "truncated fixed32" or
// "unsupported wire type {type}".
ProtoFields readProto(QByteArrayView bytes);
// The fields would point into a temporary that is gone at the end of the statement:
// keep the bytes in a variable first.
ProtoFields readProto(QByteArray &&bytes) = delete;

} // namespace qelt
