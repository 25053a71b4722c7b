#pragma once

#include "secure.h"

#include <QByteArray>
#include <QByteArrayView>

namespace qelt::crypto {

// Hash and MAC primitives (OpenSSL). Inputs may be secret; outputs that are
// secret come back as SecureBytes.
QByteArray sha256(QByteArrayView data);
QByteArray sha512(QByteArrayView data);
QByteArray ripemd160(QByteArrayView data);
SecureBytes hmacSha256(QByteArrayView key, QByteArrayView data);
SecureBytes hmacSha512(QByteArrayView key, QByteArrayView data);
SecureBytes pbkdf2HmacSha512(QByteArrayView password, QByteArrayView salt, int iterations, int length);
// Bytes from the operating system's secure random source. StateError when unavailable.
SecureBytes randomBytes(int count);

inline QByteArrayView view(const SecureBytes &b) {
    return QByteArrayView(reinterpret_cast<const char *>(b.data()), qsizetype(b.size()));
}

} // namespace qelt::crypto
