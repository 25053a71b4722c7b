#pragma once

#include <QByteArray>
#include <QString>

namespace qelt {

inline constexpr const char *kAddressPrefix = "cosmos";

// Encodes a payload as a bech32 text with the prefix "cosmos".
QString bech32Encode(const QByteArray &payload);

struct Bech32Decoded {
    QByteArray payload;
    QString prefix; // lower case
};

// Decodes any bech32 text. FormatError "address too long", "mixed case",
// "missing separator", "invalid prefix", "invalid character", "invalid checksum",
// "invalid padding" or "invalid data range".
Bech32Decoded bech32Decode(const QString &text);

// True for a trimmed text that decodes with prefix "cosmos" and a 20- or 32-byte payload.
bool isValidAddress(const QString &text);

} // namespace qelt
