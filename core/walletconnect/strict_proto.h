#pragma once

// Strict decoding of the protobuf that a dApp asks the wallet to sign. Every message the
// wallet knows is read against its field layout, and the bytes are accepted only when
// their meaning cannot differ between readers: each singular field at most once, each
// field with its own wire type, minimal varints, valid UTF-8 texts, no field the layout
// does not name, nothing after the last field, and, as the final test, the canonical
// encoding of what was read equals the bytes received. Messages of types the wallet does
// not know travel inside an Any as opaque bytes; they are shown field by field (see
// genericFields) but never interpreted.

#include "core/bigint.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qelt::signdoc {

// The refusal of anything that fails these tests.
QString unusualEncodingMessage();

enum class FieldKind { text, bytes, uint64, int64, boolean, enumeration, message, any };

struct FieldSpec {
    int number;
    const char *name;
    FieldKind kind;
    bool repeated = false;
    // For message fields: the full protobuf name of the message ("cosmos.base.v1beta1.Coin").
    const char *message = nullptr;
};

struct MessageSpec {
    QString name;
    QList<FieldSpec> fields;
    const FieldSpec *field(qint64 number) const;
};

// The layout of a message by its full name ("cosmos.bank.v1beta1.MsgSend"), or none.
const MessageSpec *messageSpec(const QString &name);
// The layout behind a type URL ("/cosmos.bank.v1beta1.MsgSend"), or none.
const MessageSpec *specOfTypeUrl(const QString &typeUrl);

struct DecodedMessage;

struct DecodedField {
    const FieldSpec *spec = nullptr;
    BigInt number;     // uint64, int64 (as the raw 64 bits), boolean, enumeration
    QByteArray bytes;  // text (UTF-8), bytes, and the encoded form of message fields
    std::shared_ptr<const DecodedMessage> message; // message and any fields
    QString text() const { return QString::fromUtf8(bytes); }
};

struct DecodedMessage {
    const MessageSpec *spec = nullptr;
    QList<DecodedField> fields; // in wire order, which is field order
    // For an Any: its payload decoded when the type is known; none for an opaque value.
    std::shared_ptr<const DecodedMessage> payload;

    const DecodedField *first(int number) const;
    QList<const DecodedField *> all(int number) const;
    // The text of field `number`, "" when absent.
    QString text(int number) const;
    // For an Any: field 1 and field 2.
    QString typeUrl() const { return text(1); }
    QByteArray anyValue() const;
};

// Reads `bytes` as the message `specName` with every test above. SignRequestException
// with unusualEncodingMessage() when one fails; FormatError ("truncated varint",
// "truncated field", "unsupported wire type {type}") for bytes that are not protobuf at all.
DecodedMessage decodeStrict(const QString &specName, QByteArrayView bytes);
// The canonical encoding: fields in number order, defaults of scalars left out, present
// sub-messages always written, Any payloads re-encoded from what was read.
QByteArray encodeCanonical(const DecodedMessage &message);

// One line of a message shown field by field.
struct DetailRow {
    int depth = 0;
    QString label;
    QString value;
};

// Fields of opaque bytes as far as they can be told without a layout: number, wire type
// and value (varints as numbers; length-delimited values as text when they are printable
// UTF-8, as nested fields when they read as a message, else as hex).
QList<DetailRow> genericFields(QByteArrayView bytes, int depth = 0);
// A decoded message with the names of its layout; opaque Any payloads through genericFields.
QList<DetailRow> namedFields(const DecodedMessage &message, int depth = 0);

} // namespace qelt::signdoc
