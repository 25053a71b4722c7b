/*
 * Runs an escrow contract natively for CosmWasm execute messages and answers its smart queries
 * over REST. A message is vetted by check without a look at the state, then decoded again in
 * execute, where a short-lived Call picks the action from the single key of the JSON and changes
 * the EscrowContractState in place. Creating an escrow moves one coin to the contract's account;
 * matching votes or the arbiter's word lead to settle, which pays the coin out and closes the
 * record. Refusals are thrown as TxError on the message side and as RestError on the query side.
 */
#include "escrow.h"

#include "devnet/genesis.h"
#include "devnet/node.h"
#include "devnet/proto_read.h"

#include "core/amounts.h"
#include "core/bech32.h"

#include <limits>

namespace qelt::devnet {

namespace {

// Serves as module name, error codespace and key of the state slot alike, so changing it also
// changes where the contract's state is looked up.
const QString kModule = QStringLiteral("wasm");
constexpr quint32 kCodeExecuteFailed = 5;
constexpr quint32 kCodeNoSuchContract = 22;
constexpr int kDescriptionMax = 140;
constexpr int kDefaultLimit = 30;
constexpr int kMaxLimit = 100;

// MsgExecuteContract: 1 sender, 2 contract, 3 msg (JSON bytes), 5 funds (repeated Coin).
struct Execute {
    QString sender;
    QString contract;
    QByteArray msg;
    QList<WireCoin> funds;
};

// Runs anew in check, execute and toJson, so the three read the bytes by the same rules. The coins
// keep their wire order and are not validated here; validCoins does that later.
Execute decodeExecute(QByteArrayView value)
{
    const ProtoFields f = readMessage(value, {1, 2, 3, 5});
    Execute m{stringField(f, 1), stringField(f, 2), bytesField(f, 3), {}};
    for (QByteArrayView c : repeatedField(f, 5))
        m.funds.append(decodeWireCoin(c));
    return m;
}

QString contractAddress()
{
    return ChainConfig::escrowContract();
}

// A refusal by the contract, as wasmd reports it.
TxError contractError(const QString &text)
{
    return TxError(kModule, kCodeExecuteFailed, text + QStringLiteral(": execute wasm contract failed"));
}

RestError queryError(const QString &text)
{
    return RestError::invalidArgument(text + QStringLiteral(": query wasm contract failed"));
}

EscrowContractState &stateOf(ChainState &state)
{
    return state.module<EscrowContractState>(kModule);
}

const EscrowContractState &stateOf(const ChainState &state)
{
    return moduleStateOr<EscrowContractState>(state, kModule);
}

// The one variant of a message object, {"name": {...}}; none when it is not that shape.
std::optional<std::pair<std::string, const Json *>> variantOf(const Json &message)
{
    // Also catches a failed parse, because a discarded value is not an object. {"create": {}}
    // passes, while {"create": 1} and an object with two keys give none. The returned pointer
    // leads into the message, which must outlive it.
    if (!message.is_object() || message.size() != 1 || !message.begin().value().is_object())
        return std::nullopt;
    return std::make_pair(message.begin().key(), &message.begin().value());
}

// An unsigned whole number member; none when absent, of another type or negative.
std::optional<quint64> unsignedMember(const Json &obj, const char *key)
{
    // The parser stores 5 as an unsigned integer, which is returned as it is; 5.0 is a float and
    // "5" a string, so both give none.
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer())
        return std::nullopt;
    if (it->is_number_unsigned())
        return it->get<quint64>();
    // Only signed values get this far; -1 gives none instead of wrapping to a huge id.
    const qint64 n = it->get<qint64>();
    return n < 0 ? std::nullopt : std::optional<quint64>(quint64(n));
}

std::optional<QString> textMember(const Json &obj, const char *key)
{
    // A member of another type, null included, counts as absent, so create treats a null
    // description like a missing one.
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_string())
        return std::nullopt;
    return fromStd(it->get<std::string>());
}

bool oneLineWithin(const QString &text, int max)
{
    // Counts code points, not UTF-16 units: an emoji outside the basic plane takes two units in a
    // QString but counts once towards the maximum.
    const QList<uint> points = text.toUcs4();
    if (points.size() > max)
        return false;
    for (const uint c : points) {
        // Refuses the control characters 0 to 31 and 127 to 159, which include tab, line feed and
        // carriage return. Empty text passes.
        if (c < 32 || (c >= 127 && c <= 159))
            return false;
    }
    return true;
}

Json optionalText(const std::optional<QString> &text)
{
    return text ? Json(toStd(*text)) : Json(nullptr);
}

Json escrowJson(const EscrowRecord &e)
{
    // Amounts and times go out as decimal strings, since a time near 1.7e18 nanoseconds is beyond
    // 2^53, up to which readers that use doubles keep whole numbers exact. Unset votes and
    // settlement members appear as null instead of being left out.
    return Json{{"id", e.id},
                {"sender", toStd(e.sender)},
                {"receiver", toStd(e.receiver)},
                {"amount", {{"denom", toStd(e.denom)}, {"amount", e.amount.str()}}},
                {"description", toStd(e.description)},
                {"status", toStd(e.status)},
                {"sender_vote", optionalText(e.senderVote)},
                {"receiver_vote", optionalText(e.receiverVote)},
                {"created_at", e.createdAt.str()},
                {"settled_at", e.settledAt ? Json(e.settledAt->str()) : Json(nullptr)},
                {"settled_by", optionalText(e.settledBy)}};
}

BigInt nanosOf(const QDateTime &time)
{
    // Multiplies as BigInt, so the product cannot overflow: 1,700,000,000,000 ms becomes
    // 1,700,000,000,000,000,000 ns. The last six digits are zero because the clock is read in
    // milliseconds.
    return BigInt(time.toMSecsSinceEpoch()) * 1'000'000;
}

// ---- execution ---------------------------------------------------------------------------

class Call {
public:
    // Keeps references only, so the decoded message and the coins must outlive the call; execute
    // holds both as locals until run returns. The state reference is the live one, and changes
    // through it need no writing back.
    Call(ExecContext &ctx, const Execute &m, const Coins &funds)
        : m_ctx(ctx), m_msg(m), m_funds(funds), m_state(stateOf(ctx.state())) {}

    void run()
    {
        // Parses with exceptions off, so broken JSON ends in the same refusal as a wrong shape.
        // The parsed value has to stay alive through the dispatch, since body refers into it.
        const Json message = Json::parse(m_msg.msg.constData(), m_msg.msg.constData() + m_msg.msg.size(), nullptr, false);
        const auto variant = variantOf(message);
        if (!variant)
            throw contractError(QStringLiteral("Error parsing into type escrow::msg::ExecuteMsg: expected one message"));
        const std::string &name = variant->first;
        const Json &body = *variant->second;
        // Set before the dispatch because emitAction puts it in the event of whichever action
        // runs.
        m_action = fromStd(name);
        // Three of the names share vote: the text is the outcome voted for, and an empty optional
        // takes the caller's vote back.
        if (name == "create")
            create(body);
        else if (name == "approve_release")
            vote(body, QStringLiteral("release"));
        else if (name == "approve_cancel")
            vote(body, QStringLiteral("cancel"));
        else if (name == "withdraw_approval")
            vote(body, std::nullopt);
        else if (name == "resolve")
            resolve(body);
        else
            throw contractError(QStringLiteral("Error parsing into type escrow::msg::ExecuteMsg: unknown variant `%1`")
                                    .arg(m_action));
    }

private:
    // Makes every check on the message before the first change, so a refusal here neither moves
    // coins nor uses up an id.
    void create(const Json &body)
    {
        const std::optional<QString> receiver = textMember(body, "receiver");
        if (!receiver)
            throw contractError(QStringLiteral("Error parsing into type escrow::msg::ExecuteMsg: missing field `receiver`"));
        const QString description = textMember(body, "description").value_or(QString());
        if (!isValidAddress(*receiver))
            throw contractError(QStringLiteral("Invalid receiver address: %1").arg(*receiver));
        // Keeps the two parties distinct, which vote relies on to tell whose vote it is setting;
        // with one address on both sides the receiver's vote could not be cast.
        if (*receiver == m_msg.sender)
            throw contractError(QStringLiteral("The receiver must be someone other than the sender"));
        if (!oneLineWithin(description, kDescriptionMax))
            throw contractError(QStringLiteral("The description must be one line of at most 140 characters"));
        if (m_funds.empty())
            throw contractError(QStringLiteral("No funds sent: an escrow holds exactly one coin"));
        if (m_funds.size() != 1)
            throw contractError(QStringLiteral("Send exactly one coin to create an escrow"));
        const auto &[denom, amount] = *m_funds.begin();
        // Goes by the spelling of the denomination alone: qelm and asset/abc pass, ibc/abc does
        // not.
        if (denom != QLatin1String("qelm") && !denom.startsWith(QLatin1String("asset/")))
            throw contractError(QStringLiteral("Only qelm and asset tokens can be held in escrow, not %1").arg(denom));

        // The deposit comes before the record, so if the transfer throws, no escrow exists that
        // the contract holds no coin for, and nextId has not moved.
        m_ctx.sendCoins(m_msg.sender, contractAddress(), m_funds);
        EscrowRecord e;
        // Ids start at 1 and rise by one. Settled records stay in the map, so an id is not used
        // again and the queries still find old escrows.
        e.id = m_state.nextId++;
        e.sender = m_msg.sender;
        e.receiver = *receiver;
        e.denom = denom;
        e.amount = amount;
        e.description = description;
        e.createdAt = nanosOf(m_ctx.time());
        m_state.escrows[e.id] = e;
        emitAction(e.id);
    }

    void vote(const Json &body, const std::optional<QString> &vote)
    {
        // Gets a reference into the state map, so the vote set below is stored at once.
        EscrowRecord &e = openEscrow(body);
        const bool isSender = m_msg.sender == e.sender;
        if (!isSender && m_msg.sender != e.receiver)
            throw contractError(QStringLiteral("Unauthorized: only the sender or the receiver of escrow %1 can vote").arg(e.id));
        // Picks the caller's own slot. If the sender votes release and the receiver cancel, the
        // escrow stays open; when the sender then votes cancel as well, both slots agree and the
        // coin goes back.
        std::optional<QString> &mine = isSender ? e.senderVote : e.receiverVote;
        if (!vote && !mine)
            throw contractError(QStringLiteral("There is no approval to withdraw on escrow %1").arg(e.id));
        // Overwrites an earlier vote, so a party can change sides without withdrawing first.
        mine = vote;
        // Emitted ahead of settle, so the event of the vote precedes the event of the settlement
        // it causes.
        emitAction(e.id);
        // The first test matters because two empty optionals compare equal: without it, a
        // withdrawal that leaves both slots empty would go on to read a vote that is not there.
        if (e.senderVote && e.senderVote == e.receiverVote)
            settle(e, *e.senderVote == QLatin1String("release"), QStringLiteral("parties"));
    }

    void resolve(const Json &body)
    {
        // Takes a JSON boolean only; the text "true" is refused, so the direction of the payment
        // is never inferred from another type.
        const auto release = body.find("release");
        if (release == body.end() || !release->is_boolean())
            throw contractError(QStringLiteral("Error parsing into type escrow::msg::ExecuteMsg: missing field `release`"));
        EscrowRecord &e = openEscrow(body);
        // With no arbiter in the genesis nobody can resolve, and an escrow can settle only by
        // agreement of its parties.
        if (m_state.arbiter.isEmpty() || m_msg.sender != m_state.arbiter)
            throw contractError(QStringLiteral("Unauthorized: only the arbiter can resolve an escrow"));
        emitAction(e.id);
        settle(e, release->get<bool>(), QStringLiteral("arbiter"));
    }

    // The open escrow that the message names; votes and resolutions carry no funds.
    EscrowRecord &openEscrow(const Json &body)
    {
        // Funds are moved in create alone, so accepting coins here would ignore them without a
        // word to the sender.
        if (!m_funds.empty())
            throw contractError(QStringLiteral("This message takes no funds; %1 was sent").arg(coinsText(m_funds)));
        const std::optional<quint64> id = unsignedMember(body, "id");
        if (!id)
            throw contractError(QStringLiteral("Error parsing into type escrow::msg::ExecuteMsg: missing field `id`"));
        const auto it = m_state.escrows.find(*id);
        if (it == m_state.escrows.end())
            throw contractError(QStringLiteral("Escrow %1 not found").arg(*id));
        // Keeps an escrow from being paid twice: settle changes the status, and both of its
        // callers come through this test.
        if (it->second.status != QLatin1String("open"))
            throw contractError(QStringLiteral("Escrow %1 is already settled").arg(*id));
        // References to std::map elements stay valid when other elements are added, so callers may
        // hold this one through the rest of the call.
        return it->second;
    }

    // Expects an open record from openEscrow, as it does not test the status itself. Release pays
    // the receiver and cancel refunds the sender, in each case the full amount deposited.
    void settle(EscrowRecord &e, bool release, const QString &by)
    {
        const QString payee = release ? e.receiver : e.sender;
        // Pays before closing the record, so if the transfer throws, the status still reads open.
        m_ctx.sendCoins(contractAddress(), payee, Coins{{e.denom, e.amount}});
        e.status = release ? QStringLiteral("released") : QStringLiteral("cancelled");
        e.settledAt = nanosOf(m_ctx.time());
        e.settledBy = by;
        m_ctx.emitEvent(Event(QStringLiteral("wasm"))
                            .add(QStringLiteral("_contract_address"), contractAddress())
                            .add(QStringLiteral("action"), QStringLiteral("settle"))
                            .add(QStringLiteral("escrow_id"), QString::number(e.id))
                            .add(QStringLiteral("status"), e.status)
                            .add(QStringLiteral("settled_by"), by));
    }

    // Emits an execute event, then a wasm event with the action. An approval that settles
    // therefore yields two wasm events for the escrow, the first with approve_release or
    // approve_cancel and the second, from settle, with settle.
    void emitAction(quint64 id)
    {
        m_ctx.emitEvent(Event(QStringLiteral("execute")).add(QStringLiteral("_contract_address"), contractAddress()));
        m_ctx.emitEvent(Event(QStringLiteral("wasm"))
                            .add(QStringLiteral("_contract_address"), contractAddress())
                            .add(QStringLiteral("action"), m_action)
                            .add(QStringLiteral("escrow_id"), QString::number(id))
                            .add(QStringLiteral("sender"), m_msg.sender));
    }

    ExecContext &m_ctx;
    const Execute &m_msg;
    const Coins &m_funds;
    EscrowContractState &m_state;
    QString m_action;
};

// ---- queries -------------------------------------------------------------------------------

Json escrowsByParty(const EscrowContractState &s, const Json &body)
{
    // Lists the escrows in which the address is sender or receiver, newest first, since ids grow
    // with creation. Settled ones are included.
    const std::optional<QString> address = textMember(body, "address");
    if (!address || !isValidAddress(*address))
        throw queryError(QStringLiteral("Invalid address"));
    int limit = kDefaultLimit;
    // A null counts as absent and leaves the default. The contains test has to come first, because
    // operator[] on a const Json must not be given a missing key.
    if (body.contains("limit") && !body["limit"].is_null()) {
        const std::optional<quint64> n = unsignedMember(body, "limit");
        if (!n)
            throw queryError(QStringLiteral("Error parsing into type escrow::msg::QueryMsg: invalid `limit`"));
        // Caps before narrowing to int, so a limit of 5,000,000,000 becomes 100 and does not wrap.
        // A limit of 0 gives an empty list.
        limit = int(std::min<quint64>(*n, kMaxLimit));
    }
    std::optional<quint64> startBefore;
    if (body.contains("start_before") && !body["start_before"].is_null()) {
        startBefore = unsignedMember(body, "start_before");
        if (!startBefore)
            throw queryError(QStringLiteral("Error parsing into type escrow::msg::QueryMsg: invalid `start_before`"));
    }
    Json list = Json::array();
    // Points at the first id not below start_before, and the loop steps back before it reads, so
    // the bound is exclusive: with ids 1 to 5 and a bound of 4, the answer is 3, 2, 1. The last id
    // of one page is thus the bound for the next.
    auto it = startBefore ? s.escrows.lower_bound(*startBefore) : s.escrows.end();
    // Only matching escrows count towards the limit; the walk passes over those of other parties
    // until it has enough or reaches the lowest id.
    while (it != s.escrows.begin() && int(list.size()) < limit) {
        --it;
        const EscrowRecord &e = it->second;
        if (e.sender == *address || e.receiver == *address)
            list.push_back(escrowJson(e));
    }
    return Json{{"escrows", std::move(list)}};
}

} // namespace

EscrowContractModule::EscrowContractModule() : MessageModule(kModule, {msgExecuteContract}) {}

MsgCheck EscrowContractModule::check(const QString &, QByteArrayView value) const
{
    // Judges the message by its own bytes, with no access to the state. An object with an unknown
    // variant passes here and is refused by Call::run.
    const Execute m = decodeExecute(value);
    requireTxAddress(m.sender, QStringLiteral("sender"));
    requireTxAddress(m.contract, QStringLiteral("contract"));
    if (m.contract != contractAddress())
        throw TxError(kModule, kCodeNoSuchContract, QStringLiteral("no such contract: %1").arg(m.contract));
    const Json message = Json::parse(m.msg.constData(), m.msg.constData() + m.msg.size(), nullptr, false);
    if (message.is_discarded() || !message.is_object())
        throw TxError(kModule, 2, QStringLiteral("msg: invalid"));
    const std::optional<Coins> funds = validCoins(m.funds);
    if (!funds)
        throw TxError::sdk(sdkcode::invalidCoins, wireCoinsText(m.funds));
    // Names the signer and the coins the message will take from that account, here the funds sent
    // along.
    return MsgCheck{m.sender, *funds};
}

void EscrowContractModule::execute(ExecContext &ctx, const QString &, QByteArrayView value) const
{
    const Execute m = decodeExecute(value);
    // Dereferences without a test, which depends on check having accepted the same bytes, as it
    // refuses funds for which validCoins gives none.
    const Coins funds = *validCoins(m.funds);
    Call(ctx, m, funds).run();
}

Json EscrowContractModule::toJson(const QString &, QByteArrayView value) const
{
    // Shows the contract message as JSON when it parses and as base64 of the raw bytes otherwise,
    // so a malformed message can still be displayed.
    const Execute m = decodeExecute(value);
    const Json message = Json::parse(m.msg.constData(), m.msg.constData() + m.msg.size(), nullptr, false);
    return Json{{"sender", toStd(m.sender)},
                {"contract", toStd(m.contract)},
                {"msg", message.is_discarded() ? Json(m.msg.toBase64().toStdString()) : message},
                {"funds", wireCoinsJson(m.funds)}};
}

void EscrowContractModule::initGenesis(const Genesis &genesis, ChainState &state) const
{
    // The arbiter is the only part taken from the genesis; the list of escrows starts empty and
    // the ids at 1.
    stateOf(state).arbiter = genesis.escrowArbiter;
}

Json EscrowContractModule::query(const ChainState &state, const Json &message)
{
    // Every query, config included, needs an object as its body: {"config": {}} is answered,
    // {"config": null} is not.
    const auto variant = variantOf(message);
    if (!variant)
        throw queryError(QStringLiteral("Error parsing into type escrow::msg::QueryMsg: expected one query"));
    const EscrowContractState &s = stateOf(state);
    const std::string &name = variant->first;
    const Json &body = *variant->second;
    if (name == "escrows_by_party")
        return escrowsByParty(s, body);
    if (name == "escrow") {
        const std::optional<quint64> id = unsignedMember(body, "id");
        if (!id)
            throw queryError(QStringLiteral("Error parsing into type escrow::msg::QueryMsg: missing field `id`"));
        const auto it = s.escrows.find(*id);
        if (it == s.escrows.end())
            throw queryError(QStringLiteral("Escrow %1 not found").arg(*id));
        return escrowJson(it->second);
    }
    if (name == "config")
        return Json{{"arbiter", toStd(s.arbiter)}, {"native_denom", "qelm"}};
    throw queryError(QStringLiteral("Error parsing into type escrow::msg::QueryMsg: unknown variant `%1`")
                         .arg(fromStd(name)));
}

void EscrowContractModule::registerRoutes(Routes &routes) const
{
    routes.get(R"(/cosmwasm/wasm/v1/contract/([^/]+)/smart/([^/]+))", [](const RestRequest &req, const Node &node) {
        const QString contract = requireRestAddress(req.captures[0]);
        if (contract != contractAddress())
            throw RestError::notFound(QStringLiteral("no such contract: %1").arg(contract));
        // The route pattern allows no slash inside a segment, so a slash of the standard base64
        // alphabet has to come as %2F and is restored here.
        const QByteArray data = QByteArray::fromPercentEncoding(req.captures[1].toLatin1());
        // Tries the URL alphabet first, with - and _, then the standard one, with + and /. The
        // abort flag is needed because Qt otherwise skips illegal characters, and the first
        // attempt would then succeed with wrong bytes.
        auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw RestError::invalidArgument(QStringLiteral("invalid query data: illegal base64 data"));
        const QByteArray &bytes = decoded.decoded;
        const Json message = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
        if (message.is_discarded())
            throw queryError(QStringLiteral("Error parsing into type escrow::msg::QueryMsg: invalid JSON"));
        return Json{{"data", query(node.state(), message)}};
    });
}

} // namespace qelt::devnet
