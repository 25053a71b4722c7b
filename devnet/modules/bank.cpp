/*
 * Moves coins between accounts, either from one sender to one recipient or from one sender to
 * several, and serves balances over REST. check validates addresses, coins and totals without
 * looking at the state; execute decodes the message again and changes balances. execute depends on
 * check for multi-sends, because it takes the first input without testing that there is one and
 * does not compare totals again. Coin lists stay as received until requireCoins turns them into a
 * validated Coins map.
 */
#include "bank.h"

#include "devnet/node.h"
#include "devnet/proto_read.h"

namespace qelt::devnet {

namespace {

// Used for the errors of multi-sends. General failures such as invalid coins or a forbidden
// recipient are raised through TxError::sdk instead.
const QString kCodespace = QStringLiteral("bank");

// MsgSend: 1 from_address, 2 to_address, 3 amount (repeated Coin).
struct Send {
    QString from;
    QString to;
    QList<WireCoin> amount;
};

// Input and Output of MsgMultiSend: 1 address, 2 coins (repeated Coin).
struct Party {
    QString address;
    QList<WireCoin> coins;
};

// MsgMultiSend: 1 inputs, 2 outputs.
struct MultiSend {
    // A list because the wire format repeats it, though check accepts exactly one input.
    QList<Party> inputs;
    QList<Party> outputs;
};

// Keeps the order and any repeated denominations of the wire; validation is left to requireCoins,
// so that toJson can show the coins as they were sent.
QList<WireCoin> decodeCoins(const ProtoFields &fields, qint64 number)
{
    QList<WireCoin> coins;
    for (QByteArrayView c : repeatedField(fields, number))
        coins.append(decodeWireCoin(c));
    return coins;
}

Send decodeSend(QByteArrayView value)
{
    const ProtoFields f = readMessage(value, {1, 2, 3});
    return Send{stringField(f, 1), stringField(f, 2), decodeCoins(f, 3)};
}

MultiSend decodeMultiSend(QByteArrayView value)
{
    const ProtoFields f = readMessage(value, {1, 2});
    MultiSend m;
    // Inputs and outputs share one layout, so a single loop reads both: field 1 fills inputs and
    // field 2 fills outputs.
    for (int field : {1, 2}) {
        for (QByteArrayView p : repeatedField(f, field)) {
            const ProtoFields pf = readMessage(p, {1, 2});
            (field == 1 ? m.inputs : m.outputs).append(Party{stringField(pf, 1), decodeCoins(pf, 2)});
        }
    }
    return m;
}

// The coins of a message: sorted, valid and positive. TxError "invalid coins" otherwise.
Coins requireCoins(const QList<WireCoin> &coins)
{
    const std::optional<Coins> valid = validCoins(coins);
    // An empty list is refused as well, so a transfer must move at least one coin.
    if (!valid || valid->empty())
        throw TxError::sdk(sdkcode::invalidCoins, wireCoinsText(coins));
    return *valid;
}

// Keeps users from sending to module accounts. It needs the chain state, so it is called from
// execute and not from check.
void requireReceivable(const ChainState &state, const QString &to)
{
    if (state.isModuleAccount(to))
        throw TxError::sdk(sdkcode::unauthorized, QStringLiteral("%1 is not allowed to receive funds").arg(to));
}

Json partiesJson(const QList<Party> &parties)
{
    Json list = Json::array();
    for (const Party &p : parties)
        list.push_back(Json{{"address", toStd(p.address)}, {"coins", wireCoinsJson(p.coins)}});
    return list;
}

// Pages through the denominations of one address in map order. A page key is the base64 form of
// the first denomination not yet returned. With a limit of 2 and denominations a, b and c, the
// first page holds a and b with next_key "Yw==", which decodes to c, where the next page starts.
Json balancesReply(const RestRequest &req, const Node &node)
{
    const QString address = requireRestAddress(req.captures[0]);
    const Coins &all = node.state().balances(address);
    const int limit = req.limit(100);
    QString startKey;
    if (const auto key = req.param(QStringLiteral("pagination.key")); key && !key->isEmpty())
        startKey = QString::fromUtf8(QByteArray::fromBase64(key->toLatin1()));

    Json balances = Json::array();
    Json nextKey = nullptr;
    // lower_bound rather than find, so paging continues at the next denomination if the one in the
    // key has since disappeared.
    for (auto it = startKey.isEmpty() ? all.begin() : all.lower_bound(startKey); it != all.end(); ++it) {
        // Tested before adding, so next_key is set only when a further entry exists; a last page
        // that is exactly full gives null.
        if (int(balances.size()) == limit) {
            nextKey = it->first.toUtf8().toBase64().toStdString();
            break;
        }
        balances.push_back(Json{{"denom", toStd(it->first)}, {"amount", it->second.str()}});
    }
    // Total counts every denomination of the address, not just this page, and reads "0" unless the
    // request asks for it with exactly "true".
    const bool countTotal = req.param(QStringLiteral("pagination.count_total")) == QStringLiteral("true");
    return Json{{"balances", std::move(balances)},
                {"pagination", {{"next_key", std::move(nextKey)}, {"total", countTotal ? std::to_string(all.size()) : "0"}}}};
}

} // namespace

BankModule::BankModule() : MessageModule(QStringLiteral("bank"), {msgSend, msgMultiSend}) {}

MsgCheck BankModule::check(const QString &typeUrl, QByteArrayView value) const
{
    if (typeUrl == QLatin1String(msgSend)) {
        const Send m = decodeSend(value);
        requireTxAddress(m.from, QStringLiteral("from"));
        requireTxAddress(m.to, QStringLiteral("to"));
        return MsgCheck{m.from, requireCoins(m.amount)};
    }
    const MultiSend m = decodeMultiSend(value);
    if (m.inputs.isEmpty())
        throw TxError(kCodespace, 3, QStringLiteral("no inputs to send transaction"));
    // One input means one paying account, which is the address returned below as the sender.
    if (m.inputs.size() > 1)
        throw TxError(kCodespace, 12, QStringLiteral("multiple senders not allowed"));
    if (m.outputs.isEmpty())
        throw TxError(kCodespace, 4, QStringLiteral("no outputs to send transaction"));
    Coins in;
    Coins out;
    for (const Party &p : m.inputs) {
        requireTxAddress(p.address, QStringLiteral("input"));
        addCoins(in, requireCoins(p.coins));
    }
    for (const Party &p : m.outputs) {
        requireTxAddress(p.address, QStringLiteral("output"));
        addCoins(out, requireCoins(p.coins));
    }
    // Compared per denomination after repeated ones are added up. An input of 10a matches outputs
    // of 4a and 6a, but not 4a and 6b. This equality is what keeps execute from creating or losing
    // coins, since it debits the input and credits the outputs separately.
    if (in != out)
        throw TxError(kCodespace, 6, QStringLiteral("sum inputs != sum outputs"));
    return MsgCheck{m.inputs.front().address, in};
}

void BankModule::execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const
{
    ChainState &state = ctx.state();
    if (typeUrl == QLatin1String(msgSend)) {
        const Send m = decodeSend(value);
        requireReceivable(state, m.to);
        ctx.sendCoins(m.from, m.to, requireCoins(m.amount));
        return;
    }
    const MultiSend m = decodeMultiSend(value);
    // Every recipient is tested before the debit, so one forbidden output stops the transfer
    // before any balance changes.
    for (const Party &p : m.outputs)
        requireReceivable(state, p.address);
    const Party &input = m.inputs.front();
    const Coins spent = requireCoins(input.coins);
    // The full amount is taken before the first credit, so a sender that is also an output cannot
    // pay with coins it is about to receive.
    state.debit(input.address, spent);
    ctx.emitEvent(Event(QStringLiteral("coin_spent"))
                      .add(QStringLiteral("spender"), input.address)
                      .add(QStringLiteral("amount"), coinsText(spent)));
    ctx.emitEvent(Event(QStringLiteral("message")).add(QStringLiteral("sender"), input.address));
    // There is one spend event for the whole input, but a received and a transfer event per
    // output. An address listed twice is credited twice and gets two pairs of events.
    for (const Party &p : m.outputs) {
        const Coins coins = requireCoins(p.coins);
        state.credit(p.address, coins);
        ctx.emitEvent(Event(QStringLiteral("coin_received"))
                          .add(QStringLiteral("receiver"), p.address)
                          .add(QStringLiteral("amount"), coinsText(coins)));
        ctx.emitEvent(Event(QStringLiteral("transfer"))
                          .add(QStringLiteral("recipient"), p.address)
                          .add(QStringLiteral("sender"), input.address)
                          .add(QStringLiteral("amount"), coinsText(coins)));
    }
}

// Uses the coins as decoded, without requireCoins, so coins that check would refuse can still be
// displayed.
Json BankModule::toJson(const QString &typeUrl, QByteArrayView value) const
{
    if (typeUrl == QLatin1String(msgSend)) {
        const Send m = decodeSend(value);
        return Json{{"from_address", toStd(m.from)}, {"to_address", toStd(m.to)}, {"amount", wireCoinsJson(m.amount)}};
    }
    const MultiSend m = decodeMultiSend(value);
    return Json{{"inputs", partiesJson(m.inputs)}, {"outputs", partiesJson(m.outputs)}};
}

void BankModule::registerRoutes(Routes &routes) const
{
    routes.get(R"(/cosmos/bank/v1beta1/balances/([^/]+))", balancesReply);
    // The capture excludes slashes, so it holds just the address and leaves the by_denom suffix
    // out.
    routes.get(R"(/cosmos/bank/v1beta1/balances/([^/]+)/by_denom)", [](const RestRequest &req, const Node &node) {
        const QString address = requireRestAddress(req.captures[0]);
        // A missing parameter becomes an empty denomination and goes through the same validity
        // test as a given one.
        const QString denom = req.param(QStringLiteral("denom")).value_or(QString());
        if (!isValidDenom(denom))
            throw RestError::invalidArgument(QStringLiteral("invalid denom %1").arg(denom));
        return Json{{"balance", {{"denom", toStd(denom)}, {"amount", node.state().balance(address, denom).str()}}}};
    });
}

} // namespace qelt::devnet
