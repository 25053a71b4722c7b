#pragma once

#include "bigint.h"
#include "json.h"
#include "tx.h"

#include <QList>
#include <QString>

#include <optional>

namespace qelt {

// An account's identity level. The order picks colours and icons on screen.
enum class IdentityLevel { unregistered, registered, verified };

// "LEVEL_REGISTERED" and "LEVEL_VERIFIED"; anything else (or nothing) is unregistered.
IdentityLevel identityLevelFromNetwork(const Json &value);
// "Unregistered", "Registered", "Verified".
QString identityLevelLabel(IdentityLevel level);
// The status tone that the theme turns into a colour: "warning", "info" or "success".
QString identityLevelTone(IdentityLevel level);

// A person's details as kept on this device, always stored normalised.
class IdentityDetails {
public:
    // Normalises name, phone and national ID; keeps the salt as given.
    IdentityDetails(const QString &name, const QString &nationalId, const QString &phone,
                    const QString &salt);

    // Reads "salt", "name", "phone", "national_id" ("" when absent) through the
    // normalising constructor. FormatError when one of them is not text.
    static IdentityDetails fromJson(const Json &obj);
    // {"format", "salt", "name", "phone", "national_id"} in this order.
    Json toJson() const;

    const QString &salt() const { return m_salt; }
    const QString &name() const { return m_name; }
    const QString &phone() const { return m_phone; }
    const QString &nationalId() const { return m_nationalId; }

    // "norvale-id-v1|{salt}|{name}|{phone}|{nationalId}".
    QString preimage() const;
    // SHA-256 of the UTF-8 preimage, 64 lower-case hex digits.
    QString hash() const;
    // All but the last three characters as "•"; short IDs whole.
    QString maskedNationalId() const;

    bool operator==(const IdentityDetails &) const = default;

private:
    QString m_salt;
    QString m_name;
    QString m_phone;
    QString m_nationalId;
};

// The account's identity as the network reports it.
struct IdentityInfo {
    QString did;
    IdentityLevel level = IdentityLevel::unregistered;
    QString detailsHash;
    bool revoked = false;
    std::optional<BigInt> transferLimit; // qelm per transaction; none = no limit
    QString verifiedBy;

    // From a whole identity query reply. FormatError for a text field of another type.
    static IdentityInfo fromJson(const Json &reply);
};

// The identity module's parameters.
struct IdentityParams {
    bool limitsEnabled = false;
    BigInt unregisteredLimit;
    BigInt registeredLimit;
    BigInt registerFee;
    QString authority;

    // From a whole parameters query reply.
    static IdentityParams fromJson(const Json &reply);
};

// One appointed verifier.
struct Verifier {
    QString address;
    QString name;
    qint64 addedHeight = 0;

    // From one verifier object.
    static Verifier fromJson(const Json &obj);
};

// The parsed form of a verification code.
struct VerificationCode {
    QString address;
    IdentityDetails details;

    // Compact JSON: "did", then the members of details.toJson().
    static QString encode(const QString &did, const IdentityDetails &details);
    // FormatError with the text a verifier is shown.
    static VerificationCode parse(const QString &text);
};

// Decoders of the identity query replies (FormatError for members of the wrong type).
// The verifier reply: none unless "found" is true, else its "verifier" object.
std::optional<Verifier> verifierFromReply(const Json &reply);
// The verifiers reply: its "verifiers" list, in reply order.
QList<Verifier> verifiersFromReply(const Json &reply);

enum class VerifyCheck { ready, mismatch, notRegistered, alreadyVerified, revoked };

QString normalizeName(const QString &text);
std::optional<QString> normalizePhone(const QString &text);
QString normalizeNationalId(const QString &text);

// Validation messages; none when the value is acceptable.
std::optional<QString> nameError(const QString &text);
std::optional<QString> phoneError(const QString &text);
std::optional<QString> nationalIdError(const QString &text);
std::optional<QString> verifierNameError(const QString &text);

// The registered name when the device's details match a live registration.
std::optional<QString> registeredName(const std::optional<IdentityInfo> &info,
                                      const std::optional<IdentityDetails> &details);

VerifyCheck checkVerification(const VerificationCode &code, const IdentityInfo &info);

// "No transfer limit" or "Send up to {amount} Qelt per transaction".
QString limitText(const std::optional<BigInt> &limit);

EncodedMsg msgRegister(const QString &detailsHash, const BigInt &fee, const QString &signer);
EncodedMsg msgSetLevel(const QString &target, const QString &signer);
EncodedMsg msgAddVerifier(const QString &verifier, const QString &signer, const QString &name);
EncodedMsg msgRemoveVerifier(const QString &verifier, const QString &signer);

} // namespace qelt
