#pragma once

#include "core/secure.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace qelt {

// The recovery phrase sealed under a passphrase, as the keychain keeps it while the app
// lock is on: AES-256-GCM under a key that Argon2id derives from the passphrase, with the
// KDF's salt and costs and a format version beside it.
//
// The stored text is a JSON object:
//   {"v":1,"kdf":"argon2id","m":KiB,"t":passes,"p":lanes,"salt":b64,"check":b64,
//    "nonce":b64,"ct":b64}
// "check" is a 16-byte HMAC-SHA256 of a fixed label under the derived key: it tells a
// wrong passphrase (the check differs) from a damaged entry (the check matches but the
// ciphertext does not open).
struct LockCosts {
    std::uint32_t memoryKiB = 0;
    std::uint32_t iterations = 0;
    std::uint32_t lanes = 1;

    bool operator==(const LockCosts &) const = default;
};

// The weakest costs an entry may carry; anything below is refused as a downgrade.
LockCosts minimumLockCosts();
// Costs that take about `targetMs` on this device (never below the minimum): memory first,
// up to 256 MiB, then passes. `measure` times one derivation (tests inject it).
LockCosts calibrateLockCosts(int targetMs = 300,
                             const std::function<double(const LockCosts &)> &measure = {});

// The key Argon2id derives from `passphrase` and `salt` with `costs` (32 bytes).
SecureBytes deriveLockKey(const QString &passphrase, const QByteArray &salt, const LockCosts &costs);

// Seals `phrase` under `passphrase`: the text to store.
QString sealPhrase(const SecureBytes &phrase, const QString &passphrase, const LockCosts &costs);

// Why an entry did not open.
enum class UnsealError { none, wrongPassphrase, damaged, unsupported, tooWeak };

struct UnsealResult {
    UnsealError error = UnsealError::none;
    SecureBytes phrase;
};
// Opens a stored entry. Never falls back to anything weaker: an unknown version or KDF,
// or costs below the minimum, are refused before any derivation.
UnsealResult unsealPhrase(const QString &stored, const QString &passphrase);
// The costs of a stored entry, for the benchmark; none-like zero costs when unreadable.
LockCosts storedLockCosts(const QString &stored);

// The text a screen shows for each error ("" for none).
QString unsealErrorText(UnsealError error);

// How long the next try must wait after `failures` wrong passphrases in a row: nothing for
// the first five, then 1 s, 2 s, 4 s … up to 60 s.
int lockRetryDelaySeconds(int failures);

} // namespace qelt

namespace qelt {

// A hint on a new passphrase's strength ("Weak", "Fair", "Strong"); length is the only rule.
QString passphraseStrength(const QString &passphrase);
// The error of a new passphrase and its repetition, "" when they may be used.
QString newPassphraseError(const QString &passphrase, const QString &repeat);

} // namespace qelt
