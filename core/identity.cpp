/*
 * Cleans and checks the identity details a person types, hashes them, reads identity records from
 * the network and encodes the messages that change them. IdentityDetails is the centre: its
 * constructor normalises the fields, hash() digests them together with the salt, and IdentityInfo
 * holds the digest that the network reports. A VerificationCode carries the details themselves, so
 * its reader can recompute the hash and compare it in checkVerification. A change to the
 * normalisation or the preimage therefore breaks the match with hashes already registered.
 */
#include "identity.h"

#include "amounts.h"
#include "bytes.h"
#include "crypto.h"
#include "errors.h"
#include "json_fields.h"
#include "proto.h"

#include <QRegularExpression>

#include <vector>

namespace qelt {

namespace {

// Part of the hashed preimage as well as the tag in the JSON, so a new value changes every hash.
const QString kFormat = QStringLiteral("norvale-id-v1");
const QString kDidPrefix = QStringLiteral("did:norvale:");
constexpr qint64 kVerifiedLevel = 2;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// True when no list or object in `value` is nested deeper than `maxDepth`;
// walks without recursion so that hostile input cannot exhaust the stack.
bool nestingWithin(const Json &value, int maxDepth)
{
    // Each entry pairs a node with its depth, the root being at 0. With maxDepth 1, [] passes and
    // [[]] fails, because the inner list sits at depth 1.
    std::vector<std::pair<const Json *, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        if (depth >= maxDepth)
            return false;
        for (const Json &child : *node)
            pending.emplace_back(&child, depth + 1);
    }
    return true;
}

// A JSON value as it is quoted in an error message: strings bare, "null" when absent.
QString quotedValue(const Json *value)
{
    if (!value)
        return QStringLiteral("null");
    if (value->is_string())
        return fromStd(value->get_ref<const std::string &>());
    // dump() works recursively, so a value nested beyond 32 levels is shown only as a bracketed
    // ellipsis. The replace handler below substitutes invalid UTF-8, where the default one would
    // throw while an error message is being built.
    if (!nestingWithin(*value, 32))
        return value->is_array() ? QStringLiteral("[…]") : QStringLiteral("{…}");
    return fromStd(value->dump(-1, ' ', false, Json::error_handler_t::replace));
}

const Json *rawMember(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// The member as non-empty text, or none.
std::optional<QString> nonEmptyText(const Json &obj, const char *key)
{
    const Json *value = rawMember(obj, key);
    if (!value || !value->is_string() || value->get_ref<const std::string &>().empty())
        return std::nullopt;
    return fromStd(value->get_ref<const std::string &>());
}

} // namespace

// ---- levels ------------------------------------------------------------------

IdentityLevel identityLevelFromNetwork(const Json &value)
{
    // Only the text names are recognised. A number such as 2, or an unfamiliar name, counts as
    // unregistered.
    if (value.is_string()) {
        const auto &s = value.get_ref<const std::string &>();
        if (s == "LEVEL_REGISTERED")
            return IdentityLevel::registered;
        if (s == "LEVEL_VERIFIED")
            return IdentityLevel::verified;
    }
    return IdentityLevel::unregistered;
}

QString identityLevelLabel(IdentityLevel level)
{
    switch (level) {
    case IdentityLevel::registered:
        return QStringLiteral("Registered");
    case IdentityLevel::verified:
        return QStringLiteral("Verified");
    case IdentityLevel::unregistered:
        break;
    }
    return QStringLiteral("Unregistered");
}

QString identityLevelTone(IdentityLevel level)
{
    switch (level) {
    case IdentityLevel::registered:
        return QStringLiteral("info");
    case IdentityLevel::verified:
        return QStringLiteral("success");
    case IdentityLevel::unregistered:
        break;
    }
    return QStringLiteral("warning");
}

// ---- normalisation and validation --------------------------------------------

QString normalizeName(const QString &text)
{
    // simplified() trims the ends and folds inner runs of whitespace into one space, so " a   b "
    // gives "A B".
    return text.simplified().toUpper();
}

// Keeps only A to Z and 0 to 9 after upper-casing, so "ab-12 3" gives "AB123". Accented letters
// are dropped as well.
QString normalizeNationalId(const QString &text)
{
    const QString upper = text.toUpper();
    QString out;
    out.reserve(upper.size());
    for (QChar c : upper) {
        if ((c >= u'A' && c <= u'Z') || isAsciiDigit(c))
            out.append(c);
    }
    return out;
}

// Brings the usual ways of typing a number to one international form, so that the same phone gives
// the same hash. 555 0100, 868 555 0100 and 1 868 555 0100 become +18685550100. Without a leading
// plus, other lengths or prefixes are refused instead of guessed.
std::optional<QString> normalizePhone(const QString &text)
{
    const QString trimmed = text.trimmed();
    const bool plus = trimmed.startsWith(u'+');
    QString d;
    for (QChar c : trimmed) {
        if (isAsciiDigit(c))
            d.append(c);
    }
    QString candidate;
    if (plus)
        candidate = u'+' + d;
    else if (d.size() == 7)
        candidate = QStringLiteral("+1868") + d;
    else if (d.size() == 10 && d.startsWith(QLatin1String("868")))
        candidate = QStringLiteral("+1") + d;
    else if (d.size() == 11 && d.startsWith(u'1'))
        candidate = u'+' + d;
    else
        return std::nullopt;
    // A number typed with a plus skipped the length tests above, so it is bounded here: 8 to 15
    // digits in total, the first of them not 0.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("\\+[1-9][0-9]{7,14}")));
    if (!pattern.match(candidate).hasMatch())
        return std::nullopt;
    return candidate;
}

std::optional<QString> nameError(const QString &text)
{
    const QString name = normalizeName(text);
    // Empty input is not an error here, nor in phoneError and nationalIdError, so a caller that
    // needs the field filled has to test for that separately. verifierNameError does report it.
    if (name.isEmpty())
        return std::nullopt;
    if (name.size() < 3 || !name.contains(u' '))
        return QStringLiteral("Your full name, as on your ID card");
    if (name.size() > 100)
        return QStringLiteral("At most 100 characters");
    return std::nullopt;
}

std::optional<QString> phoneError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (!normalizePhone(text))
        return QStringLiteral("A phone number, e.g. 868 555 0100 or +1 868 555 0100");
    return std::nullopt;
}

std::optional<QString> nationalIdError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // Only characters that survive normalisation count: "12-34" has four and is refused.
    const qsizetype length = normalizeNationalId(text).size();
    if (length < 5 || length > 20)
        return QStringLiteral("The number on your national ID card (5 to 20 letters or digits)");
    return std::nullopt;
}

std::optional<QString> verifierNameError(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Enter a name");
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.size() > 64)
        return QStringLiteral("At most 64 characters");
    // msgAddVerifier sends the name exactly as it is given, so outer spaces are refused here and
    // not silently removed.
    if (text != text.trimmed())
        return QStringLiteral("No spaces at the start or end");
    for (uint cp : codePoints) {
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            return QStringLiteral("Keep it on one line");
    }
    return std::nullopt;
}

// ---- details -----------------------------------------------------------------

IdentityDetails::IdentityDetails(const QString &name, const QString &nationalId,
                                 const QString &phone, const QString &salt)
    : m_salt(salt),
      m_name(normalizeName(name)),
      m_phone(normalizePhone(phone).value_or(phone.trimmed())),
      m_nationalId(normalizeNationalId(nationalId))
{
}

// Goes through the constructor, so the fields are normalised again, and a phone that
// normalizePhone refuses is kept as trimmed text. The constructor takes the national ID before the
// phone; its four QString arguments would compile in a wrong order too.
IdentityDetails IdentityDetails::fromJson(const Json &obj)
{
    using namespace jsonfields;
    const QString salt = text(obj, "salt");
    const QString name = text(obj, "name");
    const QString phone = text(obj, "phone");
    const QString nationalId = text(obj, "national_id");
    return IdentityDetails(name, nationalId, phone, salt);
}

Json IdentityDetails::toJson() const
{
    Json j = Json::object();
    j["format"] = toStd(kFormat);
    j["salt"] = toStd(m_salt);
    j["name"] = toStd(m_name);
    j["phone"] = toStd(m_phone);
    j["national_id"] = toStd(m_nationalId);
    return j;
}

QString IdentityDetails::preimage() const
{
    // The field order and the separators are part of what is hashed:
    // norvale-id-v1|salt|name|phone|national ID. Reordering or reformatting a field gives another
    // hash.
    return kFormat + u'|' + m_salt + u'|' + m_name + u'|' + m_phone + u'|' + m_nationalId;
}

QString IdentityDetails::hash() const
{
    return toHex(crypto::sha256(preimage().toUtf8()));
}

QString IdentityDetails::maskedNationalId() const
{
    if (m_nationalId.size() <= 3)
        return m_nationalId;
    // One bullet stands for each hidden character, so the length stays visible: AB12345 becomes
    // four bullets and 345.
    return QString(m_nationalId.size() - 3, QChar(0x2022)) + m_nationalId.right(3);
}

// ---- records from the network ------------------------------------------------

IdentityInfo IdentityInfo::fromJson(const Json &reply)
{
    using namespace jsonfields;
    const Json &identity = object(reply, "identity");
    IdentityInfo info;
    info.did = text(identity, "did");
    const Json *level = member(identity, "level");
    info.level = level ? identityLevelFromNetwork(*level) : IdentityLevel::unregistered;
    info.detailsHash = text(identity, "details_hash");
    info.revoked = flag(identity, "revoked");
    info.verifiedBy = text(identity, "verified_by");
    // Read from the reply itself, not from its identity object. An absent limit leaves
    // transferLimit unset, and limitText words an unset limit as no limit.
    const QString limit = text(reply, "transfer_limit");
    if (!limit.isEmpty())
        info.transferLimit = parseDecimal(limit);
    return info;
}

IdentityParams IdentityParams::fromJson(const Json &reply)
{
    using namespace jsonfields;
    const Json &params = object(reply, "params");
    IdentityParams p;
    p.limitsEnabled = flag(params, "limits_enabled");
    p.unregisteredLimit = integer(params, "unregistered_limit");
    p.registeredLimit = integer(params, "registered_limit");
    p.registerFee = coinAmount(params, "register_fee");
    p.authority = text(reply, "authority");
    return p;
}

Verifier Verifier::fromJson(const Json &obj)
{
    using namespace jsonfields;
    Verifier v;
    v.address = text(obj, "address");
    v.name = text(obj, "name");
    const BigInt height = integer(obj, "added_height");
    // Compared as BigInt, because the conversion needs a value that fits; a height beyond qint64
    // is recorded as 0.
    v.addedHeight = height <= BigInt(std::numeric_limits<qint64>::max()) ? height.convert_to<qint64>() : 0;
    return v;
}

std::optional<Verifier> verifierFromReply(const Json &reply)
{
    // This flag decides alone: when it is not set, the verifier object is not read, even if the
    // reply holds one.
    if (!jsonfields::flag(reply, "found"))
        return std::nullopt;
    return Verifier::fromJson(jsonfields::object(reply, "verifier"));
}

QList<Verifier> verifiersFromReply(const Json &reply)
{
    QList<Verifier> out;
    for (const Json &entry : jsonfields::list(reply, "verifiers"))
        out.append(Verifier::fromJson(jsonfields::requireObject(entry, "verifiers")));
    return out;
}

// ---- verification code -------------------------------------------------------

QString VerificationCode::encode(const QString &did, const IdentityDetails &details)
{
    // The DID is written as given. parse demands the did:norvale: prefix, so the caller has to
    // pass it with that prefix for the code to be readable again.
    Json j = Json::object();
    j["did"] = toStd(did);
    const Json fields = details.toJson();
    for (const auto &[key, value] : fields.items())
        j[key] = value;
    return fromStd(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

VerificationCode VerificationCode::parse(const QString &text)
{
    // With exceptions off, a syntax error comes back as a discarded value, so broken text and
    // valid JSON that is not an object end in the same message.
    const Json j = Json::parse(text.trimmed().toStdString(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object())
        throw FormatError(QStringLiteral("This is not a norvale verification code."));

    const Json *did = rawMember(j, "did");
    if (!did || !did->is_string() || !fromStd(did->get_ref<const std::string &>()).startsWith(kDidPrefix))
        throw FormatError(QStringLiteral("The code has no norvale DID."));

    const Json *format = rawMember(j, "format");
    // Checked before the salt and the details, so a code in another format is reported as such and
    // not as one with bad fields. A missing format is quoted as null.
    if (!format || !format->is_string() || fromStd(format->get_ref<const std::string &>()) != kFormat)
        throw FormatError(QStringLiteral("Unknown details format \"%1\" (expected norvale-id-v1).")
                              .arg(quotedValue(format)));

    // Exactly 32 lower-case hexadecimal digits. The salt enters the preimage as text, so the same
    // digits in upper case would hash differently.
    static const QRegularExpression saltPattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
    const Json *salt = rawMember(j, "salt");
    if (!salt || !salt->is_string()
        || !saltPattern.match(fromStd(salt->get_ref<const std::string &>())).hasMatch())
        throw FormatError(QStringLiteral("The code's salt is not valid."));

    std::optional<QString> fields[3];
    const char *keys[3] = {"name", "phone", "national_id"};
    for (int i = 0; i < 3; ++i) {
        fields[i] = nonEmptyText(j, keys[i]);
        if (!fields[i])
            throw FormatError(QStringLiteral("The code has no %1.").arg(QString::fromLatin1(keys[i])));
    }

    const QString didText = fromStd(did->get_ref<const std::string &>());
    // The 12-character prefix that encode wrote is removed here. The constructor takes national_id
    // before phone, hence index 2 before index 1. An already normalised phone such as +18685550100
    // passes through it unchanged.
    return VerificationCode{
        didText.mid(kDidPrefix.size()),
        IdentityDetails(*fields[0], *fields[2], *fields[1], fromStd(salt->get_ref<const std::string &>())),
    };
}

// ---- rules over records ------------------------------------------------------

std::optional<QString> registeredName(const std::optional<IdentityInfo> &info,
                                      const std::optional<IdentityDetails> &details)
{
    if (!info || !details || info->revoked || info->level == IdentityLevel::unregistered)
        return std::nullopt;
    // The name is given out only while these details hash to the value the network reports; once
    // other details are registered, the old name is withheld.
    if (details->hash() != info->detailsHash)
        return std::nullopt;
    const QString name = details->name().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

VerifyCheck checkVerification(const VerificationCode &code, const IdentityInfo &info)
{
    // The order of the tests picks the answer: an identity that is both revoked and verified
    // reports revoked. The hashes are compared last, when the network's one is known not to be
    // empty.
    if (info.revoked)
        return VerifyCheck::revoked;
    if (info.level == IdentityLevel::verified)
        return VerifyCheck::alreadyVerified;
    if (info.level != IdentityLevel::registered || info.detailsHash.isEmpty())
        return VerifyCheck::notRegistered;
    return code.details.hash() == info.detailsHash ? VerifyCheck::ready : VerifyCheck::mismatch;
}

QString limitText(const std::optional<BigInt> &limit)
{
    if (!limit)
        return QStringLiteral("No transfer limit");
    return QStringLiteral("Send up to %1 Qelt per transaction").arg(formatAmount(*limit));
}

// ---- messages ----------------------------------------------------------------

EncodedMsg msgRegister(const QString &detailsHash, const BigInt &fee, const QString &signer)
{
    ProtoWriter w;
    // Field numbers are the wire format and do not follow the parameter order: signer is passed
    // last but is field 1.
    w.string(1, signer).string(2, detailsHash);
    // With a fee of 0, field 3 is left out altogether and no zero coin is written.
    if (fee > 0)
        w.message(3, encodeCoin(ChainConfig::native(), fee));
    return {QStringLiteral("/norvale.identity.MsgRegister"), w.toBytes()};
}

EncodedMsg msgSetLevel(const QString &target, const QString &signer)
{
    ProtoWriter w;
    // The level is fixed at kVerifiedLevel, so this function cannot set another one.
    w.string(1, signer).string(2, target).uint64Int(3, kVerifiedLevel);
    return {QStringLiteral("/norvale.identity.MsgSetLevel"), w.toBytes()};
}

// verifier precedes signer in the parameters but is field 2 on the wire. The three parameters are
// all QString, so swapped arguments compile unnoticed.
EncodedMsg msgAddVerifier(const QString &verifier, const QString &signer, const QString &name)
{
    ProtoWriter w;
    w.string(1, signer).string(2, verifier).string(3, name);
    return {QStringLiteral("/norvale.identity.MsgAddVerifier"), w.toBytes()};
}

EncodedMsg msgRemoveVerifier(const QString &verifier, const QString &signer)
{
    ProtoWriter w;
    w.string(1, signer).string(2, verifier);
    return {QStringLiteral("/norvale.identity.MsgRemoveVerifier"), w.toBytes()};
}

} // namespace qelt
