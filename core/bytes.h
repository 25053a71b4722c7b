#pragma once

#include "bigint.h"

#include <QByteArray>
#include <QString>

namespace qelt {

// Two lower-case hex digits per byte; "" for no bytes.
QString toHex(const QByteArray &bytes);
// Even-length hex, either case, no prefix or whitespace. FormatError "odd-length hex"
// or "invalid hex" otherwise.
QByteArray fromHex(const QString &text);
// The low 256 bits of n (n >= 0), big-endian, exactly 32 bytes.
QByteArray bigIntToBytes(const BigInt &n);
// Unsigned big-endian; empty gives 0.
BigInt bytesToBigInt(const QByteArray &bytes);

} // namespace qelt
