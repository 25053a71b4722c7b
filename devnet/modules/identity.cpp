/*
 * Keeps a register of identities and their verifiers, and uses it to cap how much qelm an account
 * may send. The check of a message sees only its bytes; execute decodes them again and applies the
 * rules that need state, such as fees, revocation and who may act. The level and the revoked flag
 * stored in a record decide what transferLimit returns, and LimitedBankModule asks for that before
 * it lets the plain bank code move coins. Genesis fills the same state, and the REST routes read
 * it without changing it.
 */
#include "identity.h"

#include "fee_coin.h"
#include "module_support.h"

#include "devnet/genesis.h"
#include "devnet/node.h"
#include "devnet/proto_read.h"

#include "core/bech32.h"
#include "core/errors.h"

#include <QRegularExpression>

namespace qelt::devnet {

namespace {

// Also the key of the state slot, the name of the genesis section and the account that collects
// the register fee, so all of them change with it.
const QString kModule = QStringLiteral("identity");
const QString kQelm = QStringLiteral("qelm");

// Codes of the identity codespace.
constexpr quint32 kCodeUnauthorized = 2;
constexpr quint32 kCodeInvalidHash = 3;
constexpr quint32 kCodeRevoked = 4;
constexpr quint32 kCodeNotRegistered = 5;
constexpr quint32 kCodeVerifierExists = 6;
constexpr quint32 kCodeVerifierNotFound = 7;
constexpr quint32 kCodeLimitExceeded = 8;
constexpr quint32 kCodeInvalidLevel = 9;
constexpr quint32 kCodeInvalidName = 10;

// MsgRegister: 1 signer, 2 details_hash, 3 fee (Coin).
struct Register {
    QString signer;
    QString detailsHash;
    BigInt fee;
};

// MsgSetLevel: 1 signer, 2 address, 3 level.
struct SetLevel {
    QString signer;
    QString address;
    // Kept as a BigInt so that the range test in check sees the full wire value and not a narrowed
    // one.
    BigInt level;
};

// MsgAddVerifier: 1 signer, 2 address, 3 name. MsgRemoveVerifier: 1 signer, 2 address.
struct VerifierMsg {
    QString signer;
    QString address;
    QString name;
};

Register decodeRegister(QByteArrayView value)
{
    // A fee in a wrong denomination already throws here, inside fees::carried, so whoever decodes
    // the message meets that refusal first.
    const ProtoFields f = readMessage(value, {1, 2, 3});
    return Register{stringField(f, 1), stringField(f, 2), fees::carried(f, 3)};
}

SetLevel decodeSetLevel(QByteArrayView value)
{
    const ProtoFields f = readMessage(value, {1, 2, 3});
    return SetLevel{stringField(f, 1), stringField(f, 2), uint64Field(f, 3)};
}

VerifierMsg decodeVerifierMsg(QByteArrayView value, bool withName)
{
    // Serves two message types of different shape: field 3 is asked for only when a verifier is
    // added. The flag must therefore come from the type URL of the same message.
    const ProtoFields f = withName ? readMessage(value, {1, 2, 3}) : readMessage(value, {1, 2});
    return VerifierMsg{stringField(f, 1), stringField(f, 2), withName ? stringField(f, 3) : QString()};
}

QString levelName(IdLevel level)
{
    // These spellings go into JSON and events and are the ones genesisLevel matches against, so
    // changing one also changes which genesis files load.
    switch (level) {
    case IdLevel::registered:
        return QStringLiteral("LEVEL_REGISTERED");
    case IdLevel::verified:
        return QStringLiteral("LEVEL_VERIFIED");
    case IdLevel::unregistered:
        break;
    }
    return QStringLiteral("LEVEL_UNREGISTERED");
}

QString levelWord(IdLevel level)
{
    // The wording for error texts only; stored or exchanged data uses levelName.
    switch (level) {
    case IdLevel::registered:
        return QStringLiteral("registered");
    case IdLevel::verified:
        return QStringLiteral("verified");
    case IdLevel::unregistered:
        break;
    }
    return QStringLiteral("unregistered");
}

IdentityModuleState &stateOf(ChainState &state)
{
    return state.module<IdentityModuleState>(kModule);
}

const IdentityModuleState &stateOf(const ChainState &state)
{
    return moduleStateOr<IdentityModuleState>(state, kModule);
}

IdentityRecord recordOf(const IdentityModuleState &s, const QString &address)
{
    // Returns a copy, and a default record for an unknown address, without adding one to the map.
    // Callers need no separate case for accounts that never registered.
    const auto it = s.identities.find(address);
    return it == s.identities.end() ? IdentityRecord{} : it->second;
}

// The authority, or a verifier whose own identity is verified and not revoked.
bool maySetLevels(const IdentityModuleState &s, const QString &address)
{
    // The empty test keeps a network without an authority from matching an empty address.
    if (!s.authority.isEmpty() && address == s.authority)
        return true;
    if (!s.verifiers.count(address))
        return false;
    // Being on the verifier list is not enough. A verifier who registers new details falls back to
    // the registered level and cannot confirm others until verified again.
    const IdentityRecord own = recordOf(s, address);
    return own.level == IdLevel::verified && !own.revoked;
}

void requireAuthority(const IdentityModuleState &s, const QString &signer)
{
    if (s.authority.isEmpty() || signer != s.authority) {
        throw TxError(kModule, kCodeUnauthorized,
                      QStringLiteral("%1 is not the identity authority: unauthorized").arg(signer));
    }
}

void requireVerifierName(const QString &name)
{
    // Measures code points, so 64 letters of any script fit, whatever their size in UTF-16.
    const qsizetype length = name.toUcs4().size();
    bool control = false;
    for (uint cp : name.toUcs4())
        control = control || cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
    // Refuses a name with outer white space instead of trimming it, so the stored name is exactly
    // the signed one. A single space fails too, as it differs from its trimmed form.
    if (length == 0 || length > 64 || name != name.trimmed() || control)
        throw TxError(kModule, kCodeInvalidName, QStringLiteral("invalid verifier name \"%1\"").arg(name));
}

Json identityJson(const IdentityModuleState &s, const QString &address)
{
    // An unknown address still gets a full answer, built from the default record.
    const IdentityRecord r = recordOf(s, address);
    return Json{{"address", toStd(address)},
                {"did", toStd(QStringLiteral("did:norvale:") + address)},
                {"level", toStd(levelName(r.level))},
                {"details_hash", toStd(r.detailsHash)},
                {"revoked", r.revoked},
                {"verified_by", toStd(r.verifiedBy)}};
}

Json verifierJson(const QString &address, const VerifierRecord &v)
{
    return Json{{"address", toStd(address)}, {"name", toStd(v.name)}, {"added_height", std::to_string(v.addedHeight)}};
}

// ---- genesis -------------------------------------------------------------------

IdLevel genesisLevel(const QString &text, const QString &where)
{
    // Compares with the names that levelName gives, so both directions share one spelling; any
    // other text stops the loading of the genesis.
    for (IdLevel level : {IdLevel::unregistered, IdLevel::registered, IdLevel::verified}) {
        if (text == levelName(level))
            return level;
    }
    throw FormatError(QStringLiteral("genesis: %1: unknown level \"%2\"").arg(where, text));
}

} // namespace

// ---- messages ------------------------------------------------------------------

IdentityModule::IdentityModule()
    : MessageModule(kModule, {msgRegister, msgSetLevel, msgAddVerifier, msgRemoveVerifier})
{
}

MsgCheck IdentityModule::check(const QString &typeUrl, QByteArrayView value) const
{
    if (typeUrl == QLatin1String(msgRegister)) {
        const Register m = decodeRegister(value);
        requireTxAddress(m.signer, QStringLiteral("signer"));
        // The pattern is anchored at both ends and must match the whole text: exactly 64
        // hexadecimal digits, with capital letters refused. Being static, it is compiled once.
        static const QRegularExpression hash(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
        if (!hash.match(m.detailsHash).hasMatch())
            throw TxError(kModule, kCodeInvalidHash, QStringLiteral("invalid details hash \"%1\"").arg(m.detailsHash));
        // Reports the fee that the message states. Whether it equals the required one depends on
        // the state and is settled in execute.
        return MsgCheck{m.signer, fees::spends(m.fee)};
    }
    if (typeUrl == QLatin1String(msgSetLevel)) {
        const SetLevel m = decodeSetLevel(value);
        requireTxAddress(m.signer, QStringLiteral("signer"));
        requireTxAddress(m.address, QStringLiteral("target"));
        // The values 0, 1 and 2 are the ones that execute turns into an IdLevel; 3 is the first
        // refused.
        if (m.level > 2)
            throw TxError(kModule, kCodeInvalidLevel, QStringLiteral("invalid level %1").arg(toDecimal(m.level)));
        return MsgCheck{m.signer, {}};
    }
    // Whatever is not one of the two types above is taken as adding or removing a verifier. A
    // further type in the constructor's list would need its own branch before this line, here as
    // well as in execute and toJson.
    const bool add = typeUrl == QLatin1String(msgAddVerifier);
    const VerifierMsg m = decodeVerifierMsg(value, add);
    requireTxAddress(m.signer, QStringLiteral("signer"));
    requireTxAddress(m.address, QStringLiteral("verifier"));
    if (add)
        requireVerifierName(m.name);
    return MsgCheck{m.signer, {}};
}

void IdentityModule::execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const
{
    IdentityModuleState &s = stateOf(ctx.state());

    if (typeUrl == QLatin1String(msgRegister)) {
        const Register m = decodeRegister(value);
        // The lookup makes a default record for a first-time signer, so first and repeated
        // registrations take the same path.
        IdentityRecord &r = s.identities[m.signer];
        if (r.revoked)
            throw TxError(kModule, kCodeRevoked, QStringLiteral("identity of %1 is revoked").arg(m.signer));
        // The stated fee must match the parameter before it is charged, since charge takes the
        // amount on trust. A repeated registration pays again.
        fees::requireExpected(kModule, QStringLiteral("register"), m.fee, s.registerFee);
        // Comes before the record is changed, so a payment that throws leaves level and details as
        // they were.
        fees::charge(ctx, kModule, m.fee);
        // New details need a new verification.
        r.level = IdLevel::registered;
        // For a signer who was verified this replaces the confirmed details, and with the level
        // reset above the account goes from no transfer limit to the registered one.
        r.detailsHash = m.detailsHash;
        r.verifiedBy.clear();
        ctx.emitEvent(Event(QStringLiteral("identity_registered"))
                          .add(QStringLiteral("address"), m.signer)
                          .add(QStringLiteral("details_hash"), m.detailsHash));
        return;
    }

    if (typeUrl == QLatin1String(msgSetLevel)) {
        const SetLevel m = decodeSetLevel(value);
        // The narrowing depends on check having refused levels above 2.
        const auto level = IdLevel(m.level.convert_to<int>());
        // Kept apart from the permission test below, which verifiers pass as well, because the
        // rules that follow bind verifiers only.
        const bool byAuthority = !s.authority.isEmpty() && m.signer == s.authority;
        if (!maySetLevels(s, m.signer)) {
            throw TxError(kModule, kCodeUnauthorized,
                          QStringLiteral("%1 is neither the identity authority nor an active verifier: unauthorized")
                              .arg(m.signer));
        }
        // The authority may name an address that never registered; it then gets a record with a
        // level but no details hash.
        IdentityRecord &r = s.identities[m.address];
        // Holds for the authority too: no message handled here clears the revoked flag, which is
        // set from the genesis.
        if (r.revoked)
            throw TxError(kModule, kCodeRevoked, QStringLiteral("identity of %1 is revoked").arg(m.address));
        if (!byAuthority) {
            // Verifiers confirm registered people; only the authority sets levels freely.
            if (level != IdLevel::verified)
                throw TxError(kModule, kCodeUnauthorized,
                              QStringLiteral("verifiers may only set the verified level: unauthorized"));
            // Refuses a target that is already verified, so one verifier cannot replace another's
            // name in the record. The hash test covers accounts that the authority raised to
            // registered without any details to confirm.
            if (r.level != IdLevel::registered || r.detailsHash.isEmpty())
                throw TxError(kModule, kCodeNotRegistered, QStringLiteral("%1 is not registered").arg(m.address));
        }
        r.level = level;
        // Names a verifier only while the level is verified; when the authority lowers a level,
        // the old name is cleared.
        r.verifiedBy = level == IdLevel::verified ? m.signer : QString();
        ctx.emitEvent(Event(QStringLiteral("identity_level_set"))
                          .add(QStringLiteral("address"), m.address)
                          .add(QStringLiteral("level"), levelName(level))
                          .add(QStringLiteral("by"), m.signer));
        return;
    }

    const bool add = typeUrl == QLatin1String(msgAddVerifier);
    const VerifierMsg m = decodeVerifierMsg(value, add);
    // Stands before both branches, so verifiers can neither add nor remove others.
    requireAuthority(s, m.signer);
    if (add) {
        // A second addition is refused instead of overwriting, which keeps the first name and
        // height. The target need not be verified yet, but cannot confirm anyone until it is.
        if (s.verifiers.count(m.address))
            throw TxError(kModule, kCodeVerifierExists, QStringLiteral("%1 is already a verifier").arg(m.address));
        s.verifiers[m.address] = VerifierRecord{m.name, ctx.height()};
        ctx.emitEvent(Event(QStringLiteral("verifier_added"))
                          .add(QStringLiteral("address"), m.address)
                          .add(QStringLiteral("name"), m.name));
        return;
    }
    // Erase returns the number of entries removed, so 0 means there was no such verifier.
    // Identities that the removed verifier confirmed keep their level.
    if (!s.verifiers.erase(m.address))
        throw TxError(kModule, kCodeVerifierNotFound, QStringLiteral("verifier %1 not found").arg(m.address));
    ctx.emitEvent(Event(QStringLiteral("verifier_removed")).add(QStringLiteral("address"), m.address));
}

Json IdentityModule::toJson(const QString &typeUrl, QByteArrayView value) const
{
    if (typeUrl == QLatin1String(msgRegister)) {
        const Register m = decodeRegister(value);
        return Json{{"signer", toStd(m.signer)}, {"details_hash", toStd(m.detailsHash)}, {"fee", fees::coinJson(m.fee)}};
    }
    if (typeUrl == QLatin1String(msgSetLevel)) {
        const SetLevel m = decodeSetLevel(value);
        // Shows a level outside the range as its number, so 7 becomes "7" and 2 becomes
        // LEVEL_VERIFIED. The test also guards the conversion to IdLevel for a message that check
        // would refuse.
        const QString level = m.level <= 2 ? levelName(IdLevel(m.level.convert_to<int>())) : toDecimal(m.level);
        return Json{{"signer", toStd(m.signer)}, {"address", toStd(m.address)}, {"level", toStd(level)}};
    }
    const bool add = typeUrl == QLatin1String(msgAddVerifier);
    const VerifierMsg m = decodeVerifierMsg(value, add);
    Json j{{"signer", toStd(m.signer)}, {"address", toStd(m.address)}};
    // The name appears only for an addition; a removal carries none.
    if (add)
        j["name"] = toStd(m.name);
    return j;
}

// ---- limits --------------------------------------------------------------------

std::optional<BigInt> IdentityModule::transferLimit(const ChainState &state, const QString &address)
{
    const IdentityModuleState &s = stateOf(state);
    // An empty result means no limit at all, which holds when limits are switched off and, at the
    // end, for verified accounts.
    if (!s.limitsEnabled)
        return std::nullopt;
    const IdentityRecord r = recordOf(s, address);
    // Revocation is tested before the level, because a revoked record keeps its level: a revoked
    // verified account gets the unregistered limit, not freedom from limits.
    if (r.revoked || r.level == IdLevel::unregistered)
        return s.unregisteredLimit;
    if (r.level == IdLevel::registered)
        return s.registeredLimit;
    return std::nullopt;
}

// Works out the sender and the qelm total from the raw message, compares the total with the
// sender's limit, and only then hands the untouched bytes to the bank code.
void LimitedBankModule::execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const
{
    // The qelm that leaves the sender: MsgSend 1 from, 3 amount; MsgMultiSend 1 inputs {1 address, 2 coins}.
    QString sender;
    QList<QByteArrayView> coins;
    if (typeUrl == QLatin1String(msgSend)) {
        const ProtoFields f = readMessage(value, {1, 2, 3});
        sender = stringField(f, 1);
        coins = repeatedField(f, 3);
    } else {
        const ProtoFields f = readMessage(value, {1, 2});
        const QList<QByteArrayView> inputs = repeatedField(f, 1);
        // Without inputs the sender stays empty and the total 0, which exceeds no limit, so the
        // message goes on to BankModule.
        if (!inputs.isEmpty()) {
            const ProtoFields input = readMessage(inputs.front(), {1, 2});
            sender = stringField(input, 1);
            coins = repeatedField(input, 2);
        }
    }
    BigInt sent = 0;
    for (QByteArrayView c : coins) {
        const WireCoin coin = decodeWireCoin(c);
        // Other denominations do not count towards the limit. Repeated qelm entries are added
        // together, so splitting an amount over several coins does not lower the total.
        if (coin.denom == kQelm)
            sent += fees::decimal(coin.amount).value_or(BigInt(0));
    }
    const std::optional<BigInt> limit = IdentityModule::transferLimit(ctx.state(), sender);
    // The limit itself may still be sent. With a limit of 1,000,000, a transfer of 1,000,000
    // passes, while coins of 600,000 and 500,000 sum to 1,100,000 and are refused.
    if (limit && sent > *limit) {
        // Reads the record again for the wording only. Revoked is named first because the stored
        // level would not explain the lower limit.
        const IdentityRecord r = recordOf(stateOf(ctx.state()), sender);
        const QString level = r.revoked ? QStringLiteral("revoked") : levelWord(r.level);
        throw TxError(kModule, kCodeLimitExceeded,
                      QStringLiteral("sending %1qelm exceeds the per-transaction limit of %2qelm for %3 accounts: "
                                     "transfer limit exceeded")
                          .arg(toDecimal(sent), toDecimal(*limit), level));
    }
    // Reached only when the limit allows the transfer, so a refused one has moved nothing.
    BankModule::execute(ctx, typeUrl, value);
}

// ---- genesis and queries ---------------------------------------------------------

void IdentityModule::initGenesis(const Genesis &genesis, ChainState &state) const
{
    IdentityModuleState &s = stateOf(state);
    // Set ahead of the early return, so the authority is known even if the genesis has no identity
    // section, and ahead of the identities, which copy it below.
    s.authority = genesis.identityAuthority;
    const Json *config = genesis_json::moduleConfig(genesis.modules, kModule);
    if (!config)
        return;

    // Without params, the limits and the fee stay at the defaults of the state.
    if (const Json *params = genesis_json::member(*config, "params")) {
        s.limitsEnabled = genesis_json::flag(*params, "limits_enabled", s.limitsEnabled, kModule);
        s.unregisteredLimit = genesis_json::amount(*params, "unregistered_limit", kModule);
        s.registeredLimit = genesis_json::amount(*params, "registered_limit", kModule);
        s.registerFee = genesis_json::amount(*params, "register_fee", kModule);
    }
    const Json &identities = genesis_json::list(*config, "identities", kModule);
    for (std::size_t i = 0; i < identities.size(); ++i) {
        const QString where = QStringLiteral("identity %1").arg(i);
        IdentityRecord r;
        const QString address = genesis_json::address(identities[i], "address", where);
        r.level = genesisLevel(genesis_json::text(identities[i], "level", where), where);
        r.detailsHash = genesis_json::text(identities[i], "details_hash", where);
        r.revoked = genesis_json::flag(identities[i], "revoked", false, where);
        // Genesis names no verifier for an identity, so the authority stands as the one who
        // confirmed it.
        if (r.level == IdLevel::verified)
            r.verifiedBy = s.authority;
        // If an address is listed twice, the later entry replaces the earlier one.
        s.identities[address] = r;
    }
    const Json &verifiers = genesis_json::list(*config, "verifiers", kModule);
    for (std::size_t i = 0; i < verifiers.size(); ++i) {
        const QString where = QStringLiteral("verifier %1").arg(i);
        // Genesis verifiers are recorded as added at height 1. A repeated address is overwritten
        // here, while the message that adds a verifier refuses it.
        s.verifiers[genesis_json::address(verifiers[i], "address", where)] =
            VerifierRecord{genesis_json::text(verifiers[i], "name", where), 1};
    }
}

void IdentityModule::registerRoutes(Routes &routes) const
{
    routes.get(R"(/norvale/identity/v1/params)", [](const RestRequest &, const Node &node) {
        const IdentityModuleState &s = stateOf(node.state());
        return Json{{"params",
                     {{"limits_enabled", s.limitsEnabled},
                      {"unregistered_limit", s.unregisteredLimit.str()},
                      {"registered_limit", s.registeredLimit.str()},
                      {"register_fee", fees::coinJson(s.registerFee)}}},
                    {"authority", toStd(s.authority)}};
    });
    routes.get(R"(/norvale/identity/v1/identity/([^/]+))", [](const RestRequest &req, const Node &node) {
        const QString address = requireRestAddress(req.captures[0]);
        // In the answer an empty text means no limit, which differs from "0", a limit that lets no
        // qelm through.
        const std::optional<BigInt> limit = transferLimit(node.state(), address);
        return Json{{"identity", identityJson(stateOf(node.state()), address)},
                    {"transfer_limit", limit ? limit->str() : std::string()}};
    });
    routes.get(R"(/norvale/identity/v1/verifier/([^/]+))", [](const RestRequest &req, const Node &node) {
        const QString address = requireRestAddress(req.captures[0]);
        const IdentityModuleState &s = stateOf(node.state());
        const auto it = s.verifiers.find(address);
        // An address that is not a verifier is an ordinary answer with found set to false, not an
        // error.
        if (it == s.verifiers.end())
            return Json{{"found", false}, {"verifier", nullptr}};
        return Json{{"found", true}, {"verifier", verifierJson(it->first, it->second)}};
    });
    routes.get(R"(/norvale/identity/v1/verifiers)", [](const RestRequest &req, const Node &node) {
        const IdentityModuleState &s = stateOf(node.state());
        const int limit = req.limit(100);
        Json list = Json::array();
        for (const auto &[address, v] : s.verifiers) {
            // Tested before each entry is added, so a limit of 0 lists nothing. The total below
            // counts all verifiers: with 150 of them and a limit of 100, it reads "150".
            if (int(list.size()) == limit)
                break;
            list.push_back(verifierJson(address, v));
        }
        return Json{{"verifiers", std::move(list)},
                    {"pagination", {{"next_key", nullptr}, {"total", std::to_string(s.verifiers.size())}}}};
    });
}

// Builds an identity section with params only. Amounts are in qelm, 1,000 to the Qelt, so the
// limit of 1,000 Qelt is written as 1000000.
Json demoIdentityGenesis()
{
    // 1,000 Qelt a transaction unregistered, 50,000 registered; registering costs 1 Qelt.
    return Json{{"params",
                 {{"limits_enabled", true},
                  {"unregistered_limit", "1000000"},
                  {"registered_limit", "50000000"},
                  {"register_fee", fees::coinJson(1000)}}}};
}

} // namespace qelt::devnet
