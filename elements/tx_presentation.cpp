/*
 * Turns a transaction record into what the wallet shows of it: style, subtitle, amount and detail
 * rows. The free functions do the work on a TxRecord and keep no state, so the result depends on
 * their arguments, the chain configuration and, for token names, the lookup passed in.
 * TxPresentation is the QML side: it converts the JS object to a TxRecord, calls the matching
 * function and packs the result into maps. It also runs the clock that lets subtitles age.
 */
#include "elements/tx_presentation.h"

#include "core/amounts.h"
#include "core/bigint.h"
#include "core/format.h"
#include "elements/wallet_scope.h"
#include "wallet/record_variants.h"
#include "wallet/wallet_controller.h"

#include <QQmlEngine>
#include <QTimer>

namespace qelt {

namespace {

// Tones that Theme.tone() turns into colours.
const QString kMuted = QStringLiteral("muted");
const QString kAccent = QStringLiteral("accent");
const QString kSuccess = QStringLiteral("success");
const QString kWarning = QStringLiteral("warning");
const QString kWhite = QStringLiteral("white");

// Pairs an action name with its finished style. The name is compared as Latin-1, exactly and with
// case.
struct ActionStyle {
    const char *action;
    TxStyle style;
};

// Searched only for records that succeeded, have no contract and have direction `other`. A
// "SendNFT" record with direction `sent` would therefore be titled "Sent", not "Sent NFT".
const ActionStyle kActionStyles[] = {
    {"CreateClass", {kAccent, QStringLiteral("collections"), QString(), QStringLiteral("Created collection")}},
    {"MintNFT", {kAccent, QStringLiteral("addPhoto"), QString(), QStringLiteral("Minted NFT")}},
    {"SendNFT", {kAccent, QStringLiteral("northEast"), QString(), QStringLiteral("Sent NFT")}},
    {"ReceiveNFT", {kSuccess, QStringLiteral("southWest"), QString(), QStringLiteral("Received NFT")}},
    {"BurnNFT", {kMuted, QStringLiteral("flame"), QString(), QStringLiteral("Burned NFT")}},
    {"CreateToken", {kAccent, QStringLiteral("coins"), QString(), QStringLiteral("Created token")}},
    {"MintTokens", {kAccent, QStringLiteral("addCircle"), QString(), QStringLiteral("Minted tokens")}},
    {"BurnTokens", {kMuted, QStringLiteral("flame"), QString(), QStringLiteral("Burned tokens")}},
};

// The empty check matters if the configured escrow address is empty too: without it, each record
// with no contract would count as an escrow call.
bool isEscrowCall(const TxRecord &record)
{
    return !record.contract.isEmpty() && record.contract == ChainConfig::escrowContract();
}

// A sign appears only when value moved one way; `self` and `other` get none.
QString signOf(const TxRecord &record)
{
    switch (record.direction) {
    case TxDirection::sent: return QStringLiteral("-");
    case TxDirection::received: return QStringLiteral("+");
    default: return QString();
    }
}

// A call of the escrow contract, by what it did: the settlement first, then the message.
TxStyle escrowStyle(const TxRecord &record)
{
    // A negative id means no number is known, while 0 is a valid one and gives "Escrow #0".
    const QString escrow = record.escrowId >= 0 ? QStringLiteral("Escrow #%1").arg(record.escrowId)
                                                : QStringLiteral("Escrow");
    const QString sign = signOf(record);
    // The outcome is tested before the call, because an approval can also be what settles the
    // escrow. With id 7, call "approve_release" and outcome "released", the title is "Escrow #7
    // released", not "Escrow #7: release approved".
    if (record.escrowOutcome == QLatin1String("released"))
        return {kSuccess, QStringLiteral("checkCircle"), sign, escrow + QStringLiteral(" released")};
    if (record.escrowOutcome == QLatin1String("cancelled"))
        return {kMuted, QStringLiteral("undo"), sign, escrow + QStringLiteral(" cancelled")};
    const QString &call = record.contractCall;
    if (call == QLatin1String("create"))
        return {kAccent, QStringLiteral("lock"), sign, escrow + QStringLiteral(" opened")};
    if (call == QLatin1String("approve_release"))
        return {kWhite, QStringLiteral("check"), sign, escrow + QStringLiteral(": release approved")};
    if (call == QLatin1String("approve_cancel"))
        return {kWhite, QStringLiteral("undo"), sign, escrow + QStringLiteral(": cancel approved")};
    if (call == QLatin1String("withdraw_approval"))
        return {kMuted, QStringLiteral("close"), sign, escrow + QStringLiteral(": approval withdrawn")};
    if (call == QLatin1String("resolve"))
        return {kWarning, QStringLiteral("handshake"), sign, escrow + QStringLiteral(" settled")};
    // A call with no match here still shows the escrow's name and sign.
    return {kWarning, QStringLiteral("handshake"), sign, escrow};
}

} // namespace

// The order of the tests decides: failure hides everything else, escrow comes before the general
// contract case because an escrow call has a contract too, and direction comes before the action
// name.
TxStyle txStyle(const TxRecord &record)
{
    // A nonzero code means the transaction failed. It gets no sign, whatever its direction.
    if (record.code != 0)
        return {kMuted, QStringLiteral("close"), QString(), QStringLiteral("Failed")};
    if (isEscrowCall(record))
        return escrowStyle(record);
    if (!record.contract.isEmpty())
        return {kWarning, QStringLiteral("bolt"), signOf(record), QStringLiteral("Contract call")};
    switch (record.direction) {
    case TxDirection::sent:
        return {kAccent, QStringLiteral("northEast"), QStringLiteral("-"), QStringLiteral("Sent")};
    case TxDirection::received:
        return {kSuccess, QStringLiteral("southWest"), QStringLiteral("+"), QStringLiteral("Received")};
    case TxDirection::self:
        return {kWhite, QStringLiteral("swapArrows"), QString(), QStringLiteral("Sent to self")};
    // Direction says nothing here, so the action name below picks the style.
    case TxDirection::other:
        break;
    }
    for (const ActionStyle &entry : kActionStyles) {
        if (record.action == QLatin1String(entry.action))
            return entry.style;
    }
    // An action missing from the table is shown by its raw name, so a new kind still gets a title.
    return {kWarning, QStringLiteral("bolt"), QString(),
            record.action.isEmpty() ? QStringLiteral("Transaction") : record.action};
}

QString txSubtitle(const TxRecord &record, const QDateTime &now)
{
    // Only a "cosmos" address is shortened; other counterparty text stays whole.
    const QString cp = record.counterparty.startsWith(QLatin1String("cosmos"))
                           ? shortAddress(record.counterparty, 9, 4)
                           : record.counterparty;
    QString text;
    // The counterparty is the contract itself, so it is named as one. The raw address is compared,
    // since `cp` may be shortened already. With no direction the text stands alone and gets a
    // capital: "The escrow contract".
    if (!record.contract.isEmpty() && record.counterparty == record.contract) {
        const QString contract = isEscrowCall(record)
                                     ? QStringLiteral("the escrow contract")
                                     : QStringLiteral("contract %1").arg(shortAddress(record.contract, 9, 4));
        if (record.direction == TxDirection::received)
            text = QStringLiteral("From ") + contract;
        else if (record.direction == TxDirection::sent)
            text = QStringLiteral("To ") + contract;
        else
            text = contract.at(0).toUpper() + contract.mid(1);
    } else if (!record.contract.isEmpty() && record.direction == TxDirection::other) {
        // A contract call whose counterparty is someone else, with no direction to say "To" or
        // "From".
        text = QStringLiteral("With %1").arg(cp);
    } else switch (record.direction) {
    case TxDirection::sent: text = QStringLiteral("To %1").arg(cp); break;
    case TxDirection::received: text = QStringLiteral("From %1").arg(cp); break;
    case TxDirection::self: text = QStringLiteral("Your own address"); break;
    case TxDirection::other:
        if (record.nftLabel.isEmpty())
            text = QStringLiteral("Block %1").arg(record.height);
        else if (cp.isEmpty())
            text = record.nftLabel;
        else if (record.action == QLatin1String("ReceiveNFT"))
            text = QStringLiteral("%1 from %2").arg(record.nftLabel, cp);
        else
            text = QStringLiteral("%1 to %2").arg(record.nftLabel, cp);
        break;
    }
    // An empty age leaves the separator off as well.
    const QString age = timeAgo(record.timestamp, now);
    if (!age.isEmpty())
        text += QStringLiteral(" · ") + age;
    return text;
}

// Amounts are held in base units. A token needs its metadata to place the decimal point; the coin
// does not.
TxAmount txAmount(const TxRecord &record, const TokenLookup &tokenFor)
{
    if (!record.isToken())
        return {formatAmount(record.amount), ChainConfig::coinName()};
    // The lookup may be an empty std::function, and calling that would throw.
    if (tokenFor) {
        if (const std::optional<TokenInfo> token = tokenFor(record.denom))
            return {formatUnits(record.amount, token->decimals), token->symbol};
    }
    // Without metadata the undivided base units are shown, with the last part of the denomination
    // as unit: "a/b/gold" gives "gold", and a name without a slash stays whole.
    return {toDecimal(record.amount), record.denom.section(QLatin1Char('/'), -1)};
}

QList<TxDetailRow> txDetailRows(const TxRecord &record)
{
    QList<TxDetailRow> rows;
    const QString &cp = record.counterparty;
    if (cp.startsWith(QLatin1String("cosmos"))) {
        // A received NFT can have direction `other`, so its action is checked too.
        const bool incoming = record.direction == TxDirection::received ||
                              record.action == QLatin1String("ReceiveNFT");
        rows.append({incoming ? QStringLiteral("From") : QStringLiteral("To"), shortAddress(cp, 14, 8),
                     true, cp});
    } else if (!cp.isEmpty()) {
        rows.append({QStringLiteral("To"), cp, false, QString()});
    }
    if (!record.contract.isEmpty()) {
        if (record.escrowId >= 0)
            rows.append({QStringLiteral("Escrow"), QStringLiteral("#%1").arg(record.escrowId), false, QString()});
        // When the contract is the counterparty, the row above shows it already.
        if (record.contract != cp)
            rows.append({QStringLiteral("Contract"), shortAddress(record.contract, 14, 8), true, record.contract});
    }
    // Only `sent` and `self` records list the fee.
    if (record.direction == TxDirection::sent || record.direction == TxDirection::self)
        rows.append({QStringLiteral("Network fee"),
                     formatAmount(record.fee) + QStringLiteral(" ") +
                         ChainConfig::coinName(),
                     false, QString()});
    rows.append({QStringLiteral("Block"), QStringLiteral("#%1").arg(record.height), false, QString()});
    if (record.timestamp)
        rows.append({QStringLiteral("Time"), formatDateTime(*record.timestamp), false, QString()});
    if (!record.memo.isEmpty())
        rows.append({QStringLiteral("Memo"), record.memo, false, QString()});
    // The value is shortened for display; the copy text keeps the full hash.
    rows.append({QStringLiteral("Tx hash"), shortAddress(record.txhash, 10, 8), true, record.txhash});
    return rows;
}

TxPresentation::TxPresentation(const WalletController *controller, QObject *parent)
    : QObject(parent), m_controller(controller), m_now(QDateTime::currentDateTime())
{
    // The timer is a child of this object and stops with it.
    auto *clock = new QTimer(this);
    clock->setInterval(30 * 1000);
    connect(clock, &QTimer::timeout, this, [this] { setNow(QDateTime::currentDateTime()); });
    clock->start();
}

void TxPresentation::setNow(const QDateTime &now)
{
    // An unchanged time sends no signal, so bindings on `now` are not evaluated again for nothing.
    if (now == m_now)
        return;
    m_now = now;
    Q_EMIT nowChanged();
}

TxPresentation *TxPresentation::create(QQmlEngine *engine, QJSEngine *)
{
    // The controller is borrowed from the engine's scope and must outlive this object.
    return new TxPresentation(&WalletScope::of(engine).controller);
}

QVariantMap TxPresentation::style(const QVariantMap &record) const
{
    const TxRecord tx = txRecordFromVariant(record);
    const TxStyle s = txStyle(tx);
    return {
        {QStringLiteral("tone"), s.tone},
        {QStringLiteral("icon"), s.icon},
        {QStringLiteral("sign"), s.sign},
        {QStringLiteral("title"), s.title},
        {QStringLiteral("failed"), tx.code != 0},
    };
}

QString TxPresentation::subtitle(const QVariantMap &record, const QDateTime &now) const
{
    // A call without `now` reads the system time once; a binding must pass the property to be
    // evaluated again as it moves.
    return txSubtitle(txRecordFromVariant(record), now.isValid() ? now : QDateTime::currentDateTime());
}

QVariantMap TxPresentation::amount(const QVariantMap &record) const
{
    // The lambda runs only during this call, so capturing `this` is enough. With no controller,
    // tokens fall back to base units.
    const TxAmount a = txAmount(txRecordFromVariant(record), [this](const QString &denom) {
        return m_controller ? m_controller->tokenFor(denom) : std::nullopt;
    });
    return {{QStringLiteral("text"), a.text}, {QStringLiteral("unit"), a.unit}};
}

} // namespace qelt

namespace qelt {

QVariantList TxPresentation::detailRows(const QVariantMap &record) const
{
    QVariantList rows;
    // The keys are what QML reads, so renaming one means changing the views too.
    for (const TxDetailRow &row : txDetailRows(txRecordFromVariant(record))) {
        rows.append(QVariantMap{
            {QStringLiteral("label"), row.label},
            {QStringLiteral("value"), row.value},
            {QStringLiteral("mono"), row.mono},
            {QStringLiteral("copyValue"), row.copyValue},
        });
    }
    return rows;
}

} // namespace qelt
