/*
 * Turns the node's transaction replies into history records as seen from one account, `me`.
 * TxRecord::fromJson first walks the messages, adding up what the account sent and received and
 * noting the first other party, then reads the events for what a called contract paid out, and
 * last reduces the totals to one denomination, direction and net amount. The order matters: the
 * contract found in the messages selects the events, and the direction depends on the final totals
 * and counterparty. mergeTxRecords runs this over several replies and gives one list without
 * repeated hashes, highest block first, at most 30 long.
 */
#include "history.h"

#include "json_fields.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace qelt {

namespace {

const QString kNative = ChainConfig::native();

using jsonfields::at;

// A member as text (numbers in decimal), "" otherwise.
QString text(const Json &obj, const char *key)
{
    return jsonText(obj, key);
}

// Going through text() lets 12 and "12" read alike; text that is not a whole number, or does not
// fit 64 bits, gives 0.
qint64 integer(const Json &obj, const char *key)
{
    bool ok = false;
    const qint64 n = text(obj, key).toLongLong(&ok, 10);
    return ok ? n : 0;
}

// An unreadable amount counts as 0, so one bad coin does not spoil the totals.
BigInt amountOf(const Json &coin)
{
    return parseDecimal(text(coin, "amount")).value_or(0);
}

// ISO-8601 date-time in local time; fractions finer than milliseconds are dropped.
std::optional<QDateTime> parseTimestamp(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    QDateTime t = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!t.isValid()) {
        // Tried only when Qt rejects the text. It keeps three fraction digits and the zone:
        // "2026-03-03T12:05:09.123456789Z" becomes "2026-03-03T12:05:09.123Z".
        static const QRegularExpression longFraction(
            QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\d+(Z|[+-]\\d\\d:?\\d\\d)?$"));
        const QRegularExpressionMatch m = longFraction.match(value);
        if (m.hasMatch())
            t = QDateTime::fromString(m.captured(1) + m.captured(2), Qt::ISODateWithMs);
    }
    if (!t.isValid())
        return std::nullopt;
    return t.toLocalTime();
}

// Token amounts by denomination, in the order the denominations first appear.
class TokenTotals {
public:
    void add(const QString &denom, const BigInt &amount)
    {
        for (auto &[d, total] : m_entries) {
            if (d == denom) {
                total += amount;
                return;
            }
        }
        m_entries.emplace_back(denom, amount);
    }
    bool isEmpty() const { return m_entries.empty(); }
    // Call only when isEmpty() is false, as front() needs an entry.
    const QString &firstDenom() const { return m_entries.front().first; }
    // A denomination never added gives 0, so the same one can be looked up in both the sent and
    // the received totals.
    BigInt value(const QString &denom) const
    {
        for (const auto &[d, total] : m_entries) {
            if (d == denom)
                return total;
        }
        return 0;
    }

private:
    std::vector<std::pair<QString, BigInt>> m_entries;
};

// With withoutId set, a message that names no id is labelled by its class alone; otherwise class
// "art" and id "7" give "art #7".
QString nftLabelOf(const Json &msg, bool withoutId)
{
    const QString classId = text(msg, "class_id");
    const QString id = text(msg, "id");
    if (withoutId && id.isEmpty())
        return classId;
    return classId + QStringLiteral(" #") + id;
}

// The coins of an event's "amount" attribute: "1000qelm,5asset/cosmos1…/gold".
QList<std::pair<QString, BigInt>> coinsOfText(const QString &value)
{
    // The amount is the leading digits and the denomination starts at the first letter, so
    // "5asset/x/gold" splits into 5 and "asset/x/gold". Pieces of another form are skipped.
    static const QRegularExpression coin(QStringLiteral("^(\\d+)([a-zA-Z][a-zA-Z0-9/:._-]*)$"));
    QList<std::pair<QString, BigInt>> coins;
    for (const QString &piece : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = coin.match(piece.trimmed());
        if (m.hasMatch())
            coins.append({m.captured(2), parseDecimal(m.captured(1)).value_or(0)});
    }
    return coins;
}

// The attribute `key` of an event object, "" when absent.
QString attribute(const Json &event, const char *key)
{
    const Json &attributes = at(event, "attributes");
    if (!attributes.is_array())
        return QString();
    for (const Json &a : attributes) {
        // The first attribute with the key wins when an event repeats it.
        if (text(a, "key") == QLatin1String(key))
            return text(a, "value");
    }
    return QString();
}

} // namespace

// Adds up only the native coin; other denominations are passed over, and a value that is not a
// list gives 0.
BigInt sumDenom(const Json &coins)
{
    BigInt total = 0;
    if (!coins.is_array())
        return total;
    for (const Json &coin : coins) {
        if (coin.is_object() && text(coin, "denom") == kNative)
            total += amountOf(coin);
    }
    return total;
}

TxRecord TxRecord::fromJson(const Json &response, const QString &me)
{
    TxRecord r;
    r.txhash = text(response, "txhash");
    r.height = integer(response, "height");
    r.timestamp = parseTimestamp(at(response, "timestamp").is_string() ? text(response, "timestamp") : QString());
    r.code = integer(response, "code");
    r.rawLog = text(response, "raw_log");

    const Json &tx = at(response, "tx");
    const Json &body = at(tx, "body");
    r.memo = text(body, "memo");
    // The fee is kept apart and does not enter the sent total below.
    r.fee = sumDenom(at(at(at(tx, "auth_info"), "fee"), "amount"));

    BigInt sent = 0;
    BigInt received = 0;
    // Two candidates for the other party are kept, because native and token coins can go to
    // different addresses; the token one is used only when the record ends up showing a token.
    std::optional<QString> counterparty;
    std::optional<QString> tokenCounterparty;
    TokenTotals sentTokens;
    TokenTotals receivedTokens;
    QStringList actions;

    // The first message that names another party decides; later ones leave it as it is.
    const auto setIfNone = [](std::optional<QString> &slot, const QString &value) {
        if (!slot)
            slot = value;
    };

    const Json &messages = at(body, "messages");
    if (messages.is_array()) {
        for (const Json &msg : messages) {
            const QString type = text(msg, "@type");
            if (type == QLatin1String("/cosmos.bank.v1beta1.MsgSend")) {
                const QString from = text(msg, "from_address");
                const QString to = text(msg, "to_address");
                const Json &coins = at(msg, "amount");
                const BigInt q = sumDenom(coins);
                // Both tests can hold: a transfer to oneself adds to both totals and names no
                // counterparty, which is how the direction step recognises it.
                if (from == me) {
                    sent += q;
                    if (to != me)
                        setIfNone(counterparty, to);
                }
                if (to == me) {
                    received += q;
                    if (from != me)
                        setIfNone(counterparty, from);
                }
                if (coins.is_array()) {
                    for (const Json &coin : coins) {
                        if (!coin.is_object())
                            continue;
                        const QString denom = text(coin, "denom");
                        if (denom == kNative)
                            continue;
                        const BigInt amount = amountOf(coin);
                        if (from == me) {
                            sentTokens.add(denom, amount);
                            if (to != me)
                                setIfNone(tokenCounterparty, to);
                        }
                        if (to == me) {
                            receivedTokens.add(denom, amount);
                            if (from != me)
                                setIfNone(tokenCounterparty, from);
                        }
                    }
                }
            } else if (type == QLatin1String("/norvale.assets.MsgSendNFT")) {
                const QString sender = text(msg, "sender");
                const QString recipient = text(msg, "recipient");
                r.nftLabel = nftLabelOf(msg, false);
                // Only an NFT coming from someone else counts as received; every other case, a
                // transfer to oneself included, is shown as a send.
                if (recipient == me && sender != me) {
                    actions.append(QStringLiteral("ReceiveNFT"));
                    setIfNone(counterparty, sender);
                } else {
                    actions.append(QStringLiteral("SendNFT"));
                    setIfNone(counterparty, recipient);
                }
            } else if (type == QLatin1String("/norvale.assets.MsgMintNFT")) {
                const QString minter = text(msg, "minter");
                const QString recipient = text(msg, "recipient");
                r.nftLabel = nftLabelOf(msg, true);
                // Minted by another account straight to this one, so it reads as a receipt, with
                // the minter as the other party.
                if (minter != me && recipient == me) {
                    actions.append(QStringLiteral("ReceiveNFT"));
                    setIfNone(counterparty, minter);
                } else {
                    actions.append(QStringLiteral("MintNFT"));
                    if (!recipient.isEmpty() && recipient != me)
                        setIfNone(counterparty, recipient);
                }
            } else if (type == QLatin1String("/cosmos.bank.v1beta1.MsgMultiSend")) {
                const Json &inputs = at(msg, "inputs");
                const Json &outputs = at(msg, "outputs");
                if (inputs.is_array()) {
                    for (const Json &input : inputs) {
                        if (text(input, "address") == me)
                            sent += sumDenom(at(input, "coins"));
                    }
                }
                if (outputs.is_array()) {
                    for (const Json &output : outputs) {
                        if (text(output, "address") == me)
                            received += sumDenom(at(output, "coins"));
                    }
                }
                // `sent` is the running total of the whole transaction. While it is 0 the first
                // input stands for the payer; otherwise the outputs are counted, not named, so
                // three outputs give "3 recipients".
                if (sent == 0) {
                    if (inputs.is_array() && !inputs.empty())
                        setIfNone(counterparty, text(inputs.front(), "address"));
                } else {
                    const qsizetype n = outputs.is_array() ? qsizetype(outputs.size()) : 0;
                    setIfNone(counterparty, QStringLiteral("%1 recipients").arg(n));
                }
            } else if (type == QLatin1String("/cosmwasm.wasm.v1.MsgExecuteContract")) {
                actions.append(QStringLiteral("ExecuteContract"));
                const QString contract = text(msg, "contract");
                // A record holds one contract, the first one called. A message to a different one
                // adds its action and nothing more.
                if (!r.contract.isEmpty() && r.contract != contract)
                    continue;
                r.contract = contract;
                const Json &call = at(msg, "msg");
                // A call is an object with a single key, the method's name, over its arguments:
                // {"approve":{"id":7}} gives the call "approve" and escrow 7.
                if (call.is_object() && call.size() == 1) {
                    r.contractCall = QString::fromStdString(call.begin().key());
                    const Json &body = call.begin().value();
                    if (at(body, "id").is_number_integer())
                        r.escrowId = at(body, "id").get<qint64>();
                    // A new escrow is better described by its receiver than by the contract, so
                    // the receiver is noted before the contract can fill the slot.
                    if (r.contractCall == QLatin1String("create") && contract == ChainConfig::escrowContract())
                        setIfNone(counterparty, text(body, "receiver"));
                }
                // Funds attached by another sender did not leave this account.
                if (text(msg, "sender") != me)
                    continue;
                // Funds go from the account to the contract.
                const Json &funds = at(msg, "funds");
                sent += sumDenom(funds);
                if (funds.is_array()) {
                    for (const Json &coin : funds) {
                        if (coin.is_object() && text(coin, "denom") != kNative)
                            sentTokens.add(text(coin, "denom"), amountOf(coin));
                    }
                }
                // A party already known, such as the receiver of a new escrow, is preferred for
                // tokens too; the contract is the fallback.
                setIfNone(tokenCounterparty, counterparty.value_or(contract));
                setIfNone(counterparty, contract);
            } else {
                // "/norvale.attest.MsgAttest" gives "MsgAttest" here; the "Msg" is taken off at
                // the end.
                actions.append(type.section(QLatin1Char('.'), -1));
            }
        }
    }

    // What a called contract did: the escrow it names, a settlement, and the payments it
    // made to the account (a release or a refund).
    const Json &events = at(response, "events");
    if (!r.contract.isEmpty() && events.is_array()) {
        for (const Json &event : events) {
            const QString type = text(event, "type");
            if (type == QLatin1String("wasm") && attribute(event, "_contract_address") == r.contract) {
                bool ok = false;
                const qint64 id = attribute(event, "escrow_id").toLongLong(&ok);
                // A negative id means the call named none, as when an escrow is created and its
                // number appears only in the event. An id from the call is kept.
                if (ok && r.escrowId < 0)
                    r.escrowId = id;
                if (attribute(event, "action") == QLatin1String("settle"))
                    r.escrowOutcome = attribute(event, "status");
                // When someone else's call involved this account, that caller is the other party.
                const QString caller = attribute(event, "sender");
                if (!caller.isEmpty() && caller != me)
                    setIfNone(counterparty, caller);
            } else if (type == QLatin1String("transfer") && attribute(event, "sender") == r.contract
                       && attribute(event, "recipient") == me) {
                // Only payments from the contract to the account get here; funds going the other
                // way were already counted from the message.
                for (const auto &[denom, amount] : coinsOfText(attribute(event, "amount"))) {
                    if (denom == kNative)
                        received += amount;
                    else
                        receivedTokens.add(denom, amount);
                }
            }
        }
    }
    // Covers calls for which neither the messages nor the events named another party.
    if (!r.contract.isEmpty()) {
        setIfNone(tokenCounterparty, counterparty.value_or(r.contract));
        setIfNone(counterparty, r.contract);
    }

    // A token is shown only when no native coin moved, and then just one: the first sent, or else
    // the first received. Both totals are replaced by that token's, so the direction step below
    // works the same for either kind.
    if (sent == 0 && received == 0 && (!sentTokens.isEmpty() || !receivedTokens.isEmpty())) {
        r.denom = sentTokens.isEmpty() ? receivedTokens.firstDenom() : sentTokens.firstDenom();
        sent = sentTokens.value(r.denom);
        received = receivedTokens.value(r.denom);
        if (!counterparty)
            counterparty = tokenCounterparty;
    } else {
        r.denom = kNative;
    }

    // Money that left and came back with no other party is a transfer to oneself. The full amount
    // is shown, as the net would be 0.
    if (sent > 0 && received > 0 && !counterparty) {
        r.direction = TxDirection::self;
        r.amount = sent;
    } else if (sent > received) {
        // The net decides: 100 sent and 30 received reads as 70 sent.
        r.direction = TxDirection::sent;
        r.amount = sent - received;
    } else if (received > 0) {
        r.direction = TxDirection::received;
        r.amount = received - sent;
    } else {
        // Nothing moved, as with a plain vote or an NFT transfer; such a record is described by
        // its action.
        r.direction = TxDirection::other;
        r.amount = 0;
    }

    r.counterparty = counterparty.value_or(QString());
    if (!actions.isEmpty()) {
        // Only the first action is shown, whatever number of messages the transaction has.
        QString action = actions.front();
        const qsizetype msg = action.indexOf(QLatin1String("Msg"));
        if (msg >= 0)
            action.remove(msg, 3);
        r.action = action;
    }
    return r;
}

QList<TxRecord> mergeTxRecords(const QList<Json> &responseLists, const QString &me)
{
    QList<TxRecord> records;
    // Maps a hash to a position in the list, which stays right while the list grows; a pointer to
    // a record would not.
    QHash<QString, qsizetype> byHash;
    for (const Json &list : responseLists) {
        if (!list.is_array())
            continue;
        for (const Json &response : list) {
            TxRecord record = TxRecord::fromJson(response, me);
            const auto it = byHash.constFind(record.txhash);
            if (it != byHash.cend()) {
                // The same transaction can be in more than one reply. The later record replaces
                // the earlier one in its place.
                records[*it] = std::move(record);
            } else {
                // Done before the append, while size() is still the new record's position and its
                // hash has not been moved away.
                byHash.insert(record.txhash, records.size());
                records.append(std::move(record));
            }
        }
    }
    // A stable sort keeps transactions of the same block in the order they were received.
    std::stable_sort(records.begin(), records.end(),
                     [](const TxRecord &a, const TxRecord &b) { return a.height > b.height; });
    // Cut only after sorting, so the records dropped are those from the lowest blocks.
    if (records.size() > 30)
        records.resize(30);
    return records;
}

} // namespace qelt
