/*
 * Records attestations of document hashes in the chain state and lets their issuer revoke them.
 * The decoders turn wire bytes into Attest and Revoke, and check, execute and toJson each decode
 * the bytes again, so nothing is carried from one call to the next. check tests what the message
 * alone can show, while execute tests it against parameters, identities, block time and existing
 * records before it charges the fee and writes. execute relies on check having passed, since it
 * does not repeat the tests of hash, page order or subject. Identity data is read from the
 * identity module's state and is not changed here.
 */
#include "attest.h"

#include "fee_coin.h"
#include "identity.h"
#include "module_support.h"

#include "devnet/genesis.h"
#include "devnet/node.h"
#include "devnet/proto_read.h"

#include "core/bech32.h"
#include "core/errors.h"

#include <QRegularExpression>


namespace qelt::devnet {

namespace {

// One string serves as module name, error codespace, state key and genesis section, so changing it
// changes all four together.
const QString kModule = QStringLiteral("attest");
const QString kDidPrefix = QStringLiteral("did:norvale:");

// Codes of the attest codespace.
constexpr quint32 kCodeDisabled = 2;
// Raised both for an issuer without a verified identity and for a revocation sent by someone other
// than the issuer.
constexpr quint32 kCodeUnauthorized = 3;
constexpr quint32 kCodeInvalidHash = 4;
constexpr quint32 kCodeInvalidDocType = 5;
constexpr quint32 kCodeInvalidPages = 6;
constexpr quint32 kCodeInvalidSubject = 7;
constexpr quint32 kCodeExists = 8;
// Refuses a new attestation whose expiry is not in the future. An attestation that lapses later
// raises no error; the REST route reports it as expired.
constexpr quint32 kCodeExpired = 9;
constexpr quint32 kCodeNotFound = 10;
constexpr quint32 kCodeRevoked = 11;

// MsgAttest: 1 issuer, 2 hash, 3 doc_type, 4 page, 5 pages, 6 subject, 7 expires_at
// (Timestamp: 1 seconds, 2 nanos), 8 fee (Coin).
struct Attest {
    QString issuer;
    QString hash;
    QString docType;
    // Wire values are uint64 and may exceed qint64, so page and pages stay BigInt until their
    // limits have been tested.
    BigInt page;
    BigInt pages;
    QString subject;
    // Empty when the message carries no timestamp, which means the attestation does not expire.
    std::optional<QDateTime> expiresAt;
    BigInt fee;
};

// MsgRevoke: 1 issuer, 2 hash, 3 reason.
struct Revoke {
    QString issuer;
    QString hash;
    QString reason;
};

Attest decodeAttest(QByteArrayView value)
{
    const ProtoFields f = readMessage(value, {1, 2, 3, 4, 5, 6, 7, 8});
    Attest m{stringField(f, 1), stringField(f, 2), stringField(f, 3), uint64Field(f, 4),
             uint64Field(f, 5), stringField(f, 6), std::nullopt, fees::carried(f, 8)};
    // The nanoseconds are accepted but not read, so an expiry is cut to whole seconds: 10 s and
    // 900000000 ns becomes second 10.
    if (const std::optional<QByteArrayView> ts = messageField(f, 7)) {
        const ProtoFields t = readMessage(*ts, {1, 2});
        const BigInt seconds = uint64Field(t, 1);
        // Negative seconds arrive wrapped above 2^63: the far past. Beyond year 9999: its end.
        constexpr qint64 kLastSecond = 253402300799;
        // As uint64, -1 second reads as 2^64 - 1, which is at least 2^63 and so becomes the epoch.
        // execute then refuses it as not in the future. A value such as 300000000000 is below 2^63
        // but above the last second, so it is clamped instead.
        if (seconds >= (BigInt(1) << 63))
            m.expiresAt = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        else
            m.expiresAt = QDateTime::fromSecsSinceEpoch(seconds > kLastSecond ? kLastSecond : seconds.convert_to<qint64>(),
                                                        Qt::UTC);
    }
    return m;
}

Revoke decodeRevoke(QByteArrayView value)
{
    const ProtoFields f = readMessage(value, {1, 2, 3});
    return Revoke{stringField(f, 1), stringField(f, 2), stringField(f, 3)};
}

// Accepts exactly 64 lowercase hex digits. The hash is the map key, so allowing uppercase would
// let one document be attested twice under two spellings. The anchored pattern also refuses text
// before or after the digits.
bool validHash(const QString &hash)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    return pattern.match(hash).hasMatch();
}

// The rejected text is cut to 80 characters so that an oversized field does not fill the error
// message.
void requireHash(const QString &hash)
{
    if (!validHash(hash))
        throw TxError(kModule, kCodeInvalidHash, QStringLiteral("invalid document hash \"%1\"").arg(hash.left(80)));
}

AttestModuleState &stateOf(ChainState &state)
{
    return state.module<AttestModuleState>(kModule);
}

const AttestModuleState &stateOf(const ChainState &state)
{
    return moduleStateOr<AttestModuleState>(state, kModule);
}

// Returns null when the address has no identity record. A revoked identity is still returned, so
// callers must test revoked themselves. The pointer leads into the chain state and should not be
// kept across changes to it.
const IdentityRecord *identityOf(const ChainState &state, const QString &address)
{
    const IdentityModuleState &ids = moduleStateOr<IdentityModuleState>(state, QStringLiteral("identity"));
    const auto it = ids.identities.find(address);
    return it == ids.identities.end() ? nullptr : &it->second;
}

// A missing or revoked identity reads as unregistered whatever level its record still holds, so a
// revoked record at level verified gives LEVEL_UNREGISTERED.
QString levelName(const IdentityRecord *r)
{
    if (!r || r->revoked)
        return QStringLiteral("LEVEL_UNREGISTERED");
    switch (r->level) {
    case IdLevel::registered:
        return QStringLiteral("LEVEL_REGISTERED");
    case IdLevel::verified:
        return QStringLiteral("LEVEL_VERIFIED");
    case IdLevel::unregistered:
        break;
    }
    return QStringLiteral("LEVEL_UNREGISTERED");
}

QString issuerName(const ChainState &state, const QString &issuer)
{
    const AttestModuleState &s = stateOf(state);
    // A hit here ends the search even if the stored name is empty; the verifier record is
    // consulted only when the issuer is not listed.
    if (const auto it = s.issuerNames.find(issuer); it != s.issuerNames.end())
        return it->second;
    const IdentityModuleState &ids = moduleStateOr<IdentityModuleState>(state, QStringLiteral("identity"));
    if (const auto it = ids.verifiers.find(issuer); it != ids.verifiers.end())
        return it->second.name;
    return QString();
}

// No expiry becomes an empty string in the REST record, whereas toJson writes null for the same
// case.
std::string timeText(const std::optional<QDateTime> &time)
{
    return time ? toStd(rfc3339(*time)) : std::string();
}

// Page numbers and height are written as decimal strings, while revoked stays a JSON boolean.
Json attestationJson(const QString &hash, const AttestRecord &r)
{
    return Json{{"hash", toStd(hash)},
                {"issuer", toStd(r.issuer)},
                {"doc_type", toStd(r.docType)},
                {"page", std::to_string(r.page)},
                {"pages", std::to_string(r.pages)},
                {"subject", toStd(r.subject)},
                {"height", std::to_string(r.height)},
                {"time", toStd(rfc3339(r.time))},
                {"expires_at", timeText(r.expiresAt)},
                {"revoked", r.revoked},
                {"revoke_reason", toStd(r.revokeReason)}};
}

} // namespace

AttestModule::AttestModule() : MessageModule(kModule, {msgAttest, msgRevoke}) {}

MsgCheck AttestModule::check(const QString &typeUrl, QByteArrayView value) const
{
    if (typeUrl == QLatin1String(msgAttest)) {
        const Attest m = decodeAttest(value);
        requireTxAddress(m.issuer, QStringLiteral("issuer"));
        requireHash(m.hash);
        static const QRegularExpression slug(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9-]{1,32}")));
        // The type must be 1 to 32 lowercase letters, digits or hyphens, so an absent type is
        // refused as empty.
        if (!slug.match(m.docType).hasMatch())
            throw TxError(kModule, kCodeInvalidDocType, QStringLiteral("invalid document type \"%1\"").arg(m.docType.left(80)));
        // Keeps 1 <= page <= pages. Page 2 of 3 passes; page 3 of 2 fails, and so does an absent
        // page, which reads as 0. The upper limit on pages is a chain parameter and is tested in
        // execute.
        if (m.page < 1 || m.pages < m.page)
            throw TxError(kModule, kCodeInvalidPages,
                          QStringLiteral("invalid page %1 of %2").arg(toDecimal(m.page), toDecimal(m.pages)));
        // The subject is optional. When given, it must be the prefix followed by a valid address,
        // and the comparison with the trimmed text refuses whitespace around that address
        // regardless of how the address parser treats it.
        if (!m.subject.isEmpty()
            && (!m.subject.startsWith(kDidPrefix) || !isValidAddress(m.subject.mid(kDidPrefix.size()))
                || m.subject.mid(kDidPrefix.size()) != m.subject.mid(kDidPrefix.size()).trimmed()))
            throw TxError(kModule, kCodeInvalidSubject, QStringLiteral("invalid subject \"%1\"").arg(m.subject.left(80)));
        return MsgCheck{m.issuer, fees::spends(m.fee)};
    }
    const Revoke m = decodeRevoke(value);
    requireTxAddress(m.issuer, QStringLiteral("issuer"));
    requireHash(m.hash);
    // Revoking costs no module fee, so the list of spent coins is empty.
    return MsgCheck{m.issuer, {}};
}

void AttestModule::execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const
{
    AttestModuleState &s = stateOf(ctx.state());

    if (typeUrl == QLatin1String(msgAttest)) {
        const Attest m = decodeAttest(value);
        // The switch blocks new attestations only; revocation below still works while the module
        // is disabled.
        if (!s.enabled)
            throw TxError(kModule, kCodeDisabled, QStringLiteral("attestation is disabled"));
        // The identity must be verified at this moment. Losing that level later does not remove
        // attestations already made, but the REST reply then shows the changed level.
        const IdentityRecord *identity = identityOf(ctx.state(), m.issuer);
        if (!identity || identity->revoked || identity->level != IdLevel::verified)
            throw TxError(kModule, kCodeUnauthorized,
                          QStringLiteral("%1 is not a verified identity: unauthorized").arg(m.issuer));
        if (m.pages > s.maxPages)
            throw TxError(kModule, kCodeInvalidPages,
                          QStringLiteral("%1 pages exceed the limit of %2").arg(toDecimal(m.pages)).arg(s.maxPages));
        // An expiry equal to the block time is refused too, so a new record has at least some time
        // left to run.
        if (m.expiresAt && *m.expiresAt <= ctx.time())
            throw TxError(kModule, kCodeExpired,
                          QStringLiteral("expiry %1 is not in the future").arg(rfc3339(*m.expiresAt)));
        // Revoked records stay in the map, so a hash that was attested once cannot be attested
        // again, not even by another issuer.
        if (s.attestations.count(m.hash))
            throw TxError(kModule, kCodeExists, QStringLiteral("document %1 is already attested").arg(m.hash));
        // The fee named in the message is held against the current parameter before that same
        // amount is charged. Both steps come before the record is written, so a failure in either
        // leaves the map unchanged.
        fees::requireExpected(kModule, QStringLiteral("attest"), m.fee, s.attestFee);
        fees::charge(ctx, kModule, m.fee);
        AttestRecord r;
        r.issuer = m.issuer;
        r.docType = m.docType;
        // Both conversions fit: pages is at most maxPages, which genesis limits to 1000000, and
        // check has ensured that page is not above pages.
        r.page = m.page.convert_to<qint64>();
        r.pages = m.pages.convert_to<qint64>();
        r.subject = m.subject;
        r.height = ctx.height();
        r.time = ctx.time();
        r.expiresAt = m.expiresAt;
        s.attestations[m.hash] = r;
        ctx.emitEvent(Event(QStringLiteral("attested"))
                          .add(QStringLiteral("hash"), m.hash)
                          .add(QStringLiteral("issuer"), m.issuer)
                          .add(QStringLiteral("doc_type"), m.docType));
        return;
    }

    const Revoke m = decodeRevoke(value);
    const auto it = s.attestations.find(m.hash);
    if (it == s.attestations.end())
        throw TxError(kModule, kCodeNotFound, QStringLiteral("attestation %1 not found").arg(m.hash));
    // Only the original issuer may revoke. Its identity level is not looked at, so an issuer that
    // is no longer verified can still withdraw its attestations.
    if (it->second.issuer != m.issuer)
        throw TxError(kModule, kCodeUnauthorized,
                      QStringLiteral("%1 is not the issuer of %2: unauthorized").arg(m.issuer, m.hash));
    if (it->second.revoked)
        throw TxError(kModule, kCodeRevoked, QStringLiteral("attestation %1 is already revoked").arg(m.hash));
    // The record is marked instead of erased, which keeps its history readable and its hash taken.
    // The reason is stored as sent.
    it->second.revoked = true;
    it->second.revokeReason = m.reason;
    ctx.emitEvent(Event(QStringLiteral("attestation_revoked"))
                      .add(QStringLiteral("hash"), m.hash)
                      .add(QStringLiteral("issuer"), m.issuer));
}

// Shows the message as decoded, so a clamped or truncated expiry appears here in its adjusted
// form. It does not run the tests of check.
Json AttestModule::toJson(const QString &typeUrl, QByteArrayView value) const
{
    if (typeUrl == QLatin1String(msgAttest)) {
        const Attest m = decodeAttest(value);
        Json j{{"issuer", toStd(m.issuer)},     {"hash", toStd(m.hash)},
               {"doc_type", toStd(m.docType)},  {"page", m.page.str()},
               {"pages", m.pages.str()},        {"subject", toStd(m.subject)},
               {"expires_at", m.expiresAt ? Json(toStd(rfc3339(*m.expiresAt))) : Json(nullptr)}};
        j["fee"] = fees::coinJson(m.fee);
        return j;
    }
    const Revoke m = decodeRevoke(value);
    return Json{{"issuer", toStd(m.issuer)}, {"hash", toStd(m.hash)}, {"reason", toStd(m.reason)}};
}

void AttestModule::initGenesis(const Genesis &genesis, ChainState &state) const
{
    AttestModuleState &s = stateOf(state);
    // Without a section for this module the defaults of the state stand: attesting disabled and a
    // limit of 100 pages.
    const Json *config = genesis_json::moduleConfig(genesis.modules, kModule);
    if (!config)
        return;
    if (const Json *params = genesis_json::member(*config, "params")) {
        s.enabled = genesis_json::flag(*params, "enabled", s.enabled, kModule);
        s.attestFee = genesis_json::amount(*params, "attest_fee", kModule);
        if (const Json *maxPages = genesis_json::member(*params, "max_pages")) {
            // The type test must come first, because reading a text value as an integer would
            // throw a JSON error instead of this message. The upper bound also keeps stored page
            // numbers well within qint64.
            if (!maxPages->is_number_integer() || maxPages->get<std::int64_t>() < 1
                || maxPages->get<std::int64_t>() > 1'000'000)
                throw FormatError(QStringLiteral("genesis: attest: \"max_pages\" must be a whole number from 1 to 1000000"));
            s.maxPages = maxPages->get<std::int64_t>();
        }
    }
    const Json &issuers = genesis_json::list(*config, "issuers", kModule);
    for (std::size_t i = 0; i < issuers.size(); ++i) {
        const QString where = QStringLiteral("issuer %1").arg(i);
        // Entries are keyed by address, so a repeated address keeps the name given last. Positions
        // in error texts count from 0.
        s.issuerNames[genesis_json::address(issuers[i], "address", where)] =
            genesis_json::text(issuers[i], "name", where);
    }
}

void AttestModule::registerRoutes(Routes &routes) const
{
    routes.get(R"(/norvale/attest/v1/params)", [](const RestRequest &, const Node &node) {
        const AttestModuleState &s = stateOf(node.state());
        return Json{{"params",
                     {{"enabled", s.enabled},
                      {"attest_fee", fees::coinJson(s.attestFee)},
                      {"max_pages", std::to_string(s.maxPages)}}}};
    });
    routes.get(R"(/norvale/attest/v1/attestation/([^/]+))", [](const RestRequest &req, const Node &node) {
        const QString hash = req.captures[0];
        if (!validHash(hash))
            throw RestError::invalidArgument(QStringLiteral("invalid document hash"));
        const ChainState &state = node.state();
        const AttestModuleState &s = stateOf(state);
        const auto it = s.attestations.find(hash);
        // A well-formed hash without a record is a normal reply with found set to false; only a
        // malformed hash is an error.
        if (it == s.attestations.end()) {
            return Json{{"found", false}, {"attestation", nullptr}, {"issuer_name", ""},
                        {"issuer_level", "LEVEL_UNREGISTERED"}, {"revoked", false}, {"expired", false}};
        }
        const AttestRecord &r = it->second;
        // Expiry is worked out on each request and not stored. The comparison is strict: with an
        // expiry of 12:00:00 the record is still current at 12:00:00 and expired at 12:00:01.
        const bool expired = r.expiresAt && state.time > *r.expiresAt;
        return Json{{"found", true},
                    {"attestation", attestationJson(hash, r)},
                    {"issuer_name", toStd(issuerName(state, r.issuer))},
                    {"issuer_level", toStd(levelName(identityOf(state, r.issuer)))},
                    {"revoked", r.revoked},
                    {"expired", expired}};
    });
}

Json demoAttestGenesis(const QString &verifiedSigner)
{
    // Signing a page costs 2 Qelt; a document may have up to 100 pages.
    return Json{{"params", {{"enabled", true}, {"attest_fee", fees::coinJson(2000)}, {"max_pages", 100}}},
                {"issuers", Json::array({Json{{"address", toStd(verifiedSigner)}, {"name", "Norvale Demo Registry"}}})}};
}

} // namespace qelt::devnet
