#pragma once

// Sealed bytes: AES-256-GCM under a 32-byte key, laid out as the 12-byte nonce, the
// ciphertext and the 16-byte tag, with no associated data.

#include <QByteArray>
#include <QByteArrayView>

namespace qelt {

inline constexpr int kSealKeyBytes = 32;
inline constexpr int kSealNonceBytes = 12;
inline constexpr int kSealTagBytes = 16;

// A fresh random nonce for every call. ArgumentError "key must be 32 bytes".
QByteArray seal(QByteArrayView key, QByteArrayView plain);
// The plain bytes. ArgumentError "key must be 32 bytes"; FormatError "sealed data too short"
// for 27 bytes or fewer, "the file was changed or the key is wrong" when the tag does not
// verify.
QByteArray open(QByteArrayView key, QByteArrayView sealed);

} // namespace qelt
