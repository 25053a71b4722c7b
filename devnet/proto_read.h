#pragma once

#include "core/bigint.h"
#include "core/proto.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <initializer_list>

// Strict readers over the core's protobuf field reader, for messages that come from
// outside. Every failure is a FormatError whose text names the field.
namespace qelt::devnet {

// The fields of a message; a field number outside `known` is refused, as the SDK refuses
// unknown fields in transactions.
ProtoFields readMessage(QByteArrayView bytes, std::initializer_list<qint64> known);

// The last occurrence of a singular field (proto3 rule), as text, bytes or an unsigned
// 64-bit number; the default value when absent.
QString stringField(const ProtoFields &fields, qint64 number);
QByteArray bytesField(const ProtoFields &fields, qint64 number);
BigInt uint64Field(const ProtoFields &fields, qint64 number);
// Whether a singular sub-message is present, and its bytes.
std::optional<QByteArrayView> messageField(const ProtoFields &fields, qint64 number);
// Every occurrence of a repeated length-delimited field, in wire order.
QList<QByteArrayView> repeatedField(const ProtoFields &fields, qint64 number);

} // namespace qelt::devnet
