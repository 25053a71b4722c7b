#pragma once

#include "secure.h"

#include <QString>
#include <QStringList>

namespace qelt::bip39 {

// The 2048 words of the English list, in order.
const QStringList &englishWords();

// A phrase (words joined by single spaces) for the given entropy (16..32 bytes, step 4).
QString entropyToMnemonic(const SecureBytes &entropy);
// A new 24-word phrase from 256 bits of the operating system's secure random source.
QString generateMnemonic();
// Standard validation of a normalised phrase: word count, words in the list, checksum.
bool validateMnemonic(const QString &normalizedPhrase);
// PBKDF2-HMAC-SHA512, 2048 iterations, salt "mnemonic" + passphrase, 64 bytes.
SecureBytes mnemonicToSeed(const QString &normalizedPhrase, const QString &passphrase = {});

} // namespace qelt::bip39
