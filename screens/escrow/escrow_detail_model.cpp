/*
 * Drives the page of one escrow: loads it together with the escrow configuration, works out what
 * the account may do, words a confirmation sheet and runs the chosen action. Permission to act is
 * decided in actionEnabled, which the button flags, the sheet and run consult, so they follow the
 * same rules. A successful action ends in a toast and a fresh load, and a generation counter drops
 * the answers of overtaken loads. The coroutines hold guarded pointers, since the model can be
 * destroyed while they wait. A service must be attached before anything loads or runs.
 */
#include "screens/escrow/escrow_detail_model.h"

#include "core/amounts.h"
#include "core/await_both.h"
#include "core/format.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "screens/escrow/escrow_texts.h"
#include "wallet/escrow_service.h"
#include "wallet/wallet_controller.h"

namespace qelt {

namespace {

QVariantMap infoRow(const QString &label, const QString &value, const QString &copy = QString(), bool mono = false)
{
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), value},
            {QStringLiteral("copy"), copy},
            {QStringLiteral("mono"), mono}};
}

// No value has two uses: runTask sends it as the vote for "withdraw", which takes the earlier
// approval back, and actionEnabled reads it as an unknown action and refuses.
std::optional<EscrowVote> voteOfAction(const QString &action)
{
    if (action == QLatin1String("release"))
        return EscrowVote::release;
    if (action == QLatin1String("cancel"))
        return EscrowVote::cancel;
    return std::nullopt;
}

bool isVoteAction(const QString &action)
{
    return action == QLatin1String("release") || action == QLatin1String("cancel")
        || action == QLatin1String("withdraw");
}

bool isResolveAction(const QString &action)
{
    return action == QLatin1String("pay") || action == QLatin1String("refund");
}

} // namespace

EscrowDetailModel::EscrowDetailModel(QObject *parent) : QObject(parent) {}

EscrowDetailModel::~EscrowDetailModel() = default;

void EscrowDetailModel::attach(WalletController &controller, EscrowService &service, Toasts *toasts)
{
    // Without this, attaching the same controller twice would emit changed twice for each of its
    // changes, and an earlier controller would go on signalling here.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = &controller;
    m_service = &service;
    m_toasts = toasts;
    // The address and the balance are read from the controller on demand, so its changes can alter
    // the texts and the enabled actions.
    connect(&controller, &WalletController::changed, this, &EscrowDetailModel::changed);
    Q_EMIT changed();
}

void EscrowDetailModel::componentComplete()
{
    // A controller attached beforehand is kept. Otherwise the wallet scope supplies one, and a
    // scope without an escrow service leaves the model unattached and unloaded.
    if (!m_controller) {
        WalletScope &scope = WalletScope::read(this);
        if (!scope.escrow)
            return;
        attach(scope.controller, *scope.escrow, &scope.toasts);
    }
    // A configuration or an error shows that a load has already ended. A preloaded escrow alone
    // does not stop the load, because the referee is known only from the configuration.
    if (!m_config && m_error.isEmpty())
        load();
}

void EscrowDetailModel::setEscrowId(qint64 id)
{
    if (id == m_id)
        return;
    // Setting the id only stores and announces it; the network is asked at the next load().
    m_id = id;
    Q_EMIT changed();
}

void EscrowDetailModel::setPreloaded(const QVariant &escrow)
{
    // A value of another type is ignored and the escrow held so far stays. A preloaded one is
    // shown until a load replaces it.
    if (!escrow.canConvert<Escrow>())
        return;
    m_escrow = escrow.value<Escrow>();
    Q_EMIT changed();
}

QVariant EscrowDetailModel::preloadedVariant() const
{
    return m_escrow ? QVariant::fromValue(*m_escrow) : QVariant();
}

QString EscrowDetailModel::me() const
{
    return m_controller ? m_controller->address() : QString();
}

// ---- what the page shows -------------------------------------------------------------

QString EscrowDetailModel::title() const
{
    return QStringLiteral("Escrow #%1").arg(m_id);
}

QString EscrowDetailModel::amountText() const
{
    return m_escrow ? escrowAmountText(m_controller, m_escrow->denom, m_escrow->amount) : QString();
}

QString EscrowDetailModel::statusText() const
{
    return m_escrow ? escrowStatusText(*m_escrow, me()).text : QString();
}

QString EscrowDetailModel::statusTone() const
{
    return m_escrow ? escrowStatusText(*m_escrow, me()).tone : QString();
}

QString EscrowDetailModel::description() const
{
    return m_escrow ? m_escrow->description : QString();
}

QVariantList EscrowDetailModel::rows() const
{
    QVariantList out;
    if (!m_escrow)
        return out;
    const Escrow &e = *m_escrow;
    const QString mine = me();
    // The account's own address reads "You" in the normal font, yet the row still copies the full
    // address.
    const auto party = [&](const QString &label, const QString &address) {
        return infoRow(label, address == mine ? QStringLiteral("You") : shortAddress(address, 12, 6), address,
                       address != mine);
    };
    out.append(party(QStringLiteral("Sender"), e.sender));
    out.append(party(QStringLiteral("Receiver"), e.receiver));
    // The decisions are listed only while the escrow is open, when they can still change the
    // outcome.
    if (e.status == EscrowStatus::open) {
        out.append(infoRow(QStringLiteral("Sender's decision"), escrowDecisionText(e.senderVote)));
        out.append(infoRow(QStringLiteral("Receiver's decision"), escrowDecisionText(e.receiverVote)));
    }
    if (e.createdAt)
        out.append(infoRow(QStringLiteral("Created"), formatDateTime(*e.createdAt)));
    if (e.settledAt)
        out.append(infoRow(QStringLiteral("Settled"), formatDateTime(*e.settledAt)));
    if (!e.isQelt())
        out.append(infoRow(QStringLiteral("Token"), shortAddress(e.denom, 14, 10), e.denom, true));
    return out;
}

bool EscrowDetailModel::isOpen() const
{
    return m_escrow && m_escrow->status == EscrowStatus::open;
}

bool EscrowDetailModel::isParty() const
{
    return m_escrow && m_escrow->isParty(me());
}

bool EscrowDetailModel::isReferee() const
{
    // The empty test matters because me() is "" without a controller, which would otherwise match
    // a configuration that names no arbiter.
    return m_config && !m_config->arbiter.isEmpty() && m_config->arbiter == me();
}

bool EscrowDetailModel::feeShort() const
{
    // A balance that is not known yet counts as 0, so it is short of any fee above zero. A balance
    // equal to the fee is enough.
    const std::optional<BigInt> balance = m_controller ? m_controller->balance() : std::optional<BigInt>();
    return balance.value_or(BigInt(0)) < feePerMsg;
}

QString EscrowDetailModel::releaseLabel() const
{
    return m_escrow && m_escrow->voteOf(me()) == EscrowVote::release ? QStringLiteral("You approved release")
                                                                     : QStringLiteral("Approve release");
}

QString EscrowDetailModel::cancelLabel() const
{
    return m_escrow && m_escrow->voteOf(me()) == EscrowVote::cancel ? QStringLiteral("You approved cancel")
                                                                    : QStringLiteral("Approve cancel");
}

bool EscrowDetailModel::actionEnabled(const QString &action) const
{
    // isOpen() also proves that an escrow is held, which the dereference further down and the
    // callers sheet() and run() rely on.
    if (!isOpen() || busy() || feeShort())
        return false;
    // The referee is tested before the parties, so a referee who is neither sender nor receiver
    // can still settle.
    if (isResolveAction(action))
        return isReferee();
    if (!isParty())
        return false;
    const std::optional<EscrowVote> mine = m_escrow->voteOf(me());
    if (action == QLatin1String("withdraw"))
        return mine.has_value();
    const std::optional<EscrowVote> vote = voteOfAction(action);
    // A vote can be switched but not repeated: after approving release, "release" is off while
    // "cancel" stays on. An unknown action has no vote and is refused.
    return vote && mine != vote;
}

bool EscrowDetailModel::canRelease() const
{
    return actionEnabled(QStringLiteral("release"));
}

bool EscrowDetailModel::canCancel() const
{
    return actionEnabled(QStringLiteral("cancel"));
}

bool EscrowDetailModel::hasVoted() const
{
    // Unlike canWithdraw, this ignores a running action and a short balance, so it stays true
    // while the vote stands.
    return isOpen() && m_escrow->voteOf(me()).has_value();
}

bool EscrowDetailModel::canWithdraw() const
{
    return actionEnabled(QStringLiteral("withdraw"));
}

bool EscrowDetailModel::canResolve() const
{
    // Pay and refund have the same conditions, so asking about one answers for both.
    return actionEnabled(QStringLiteral("pay"));
}


// ---- sheets and actions ----------------------------------------------------------------

QVariant EscrowDetailModel::sheet(const QString &action) const
{
    // A null pointer variant reaches QML as null, where an invalid QVariant would arrive as
    // undefined.
    if (!actionEnabled(action))
        return QVariant::fromValue(nullptr);
    const Escrow &e = *m_escrow;
    const QString amount = amountText();
    const QVariantList escrowRow{infoRow(QStringLiteral("Escrow"), QStringLiteral("#%1").arg(e.id))};
    const auto sheetOf = [&](const QString &heading, const QString &button, const QString &explanation,
                             const QVariantList &rows) {
        return QVariantMap{{QStringLiteral("heading"), heading},
                           {QStringLiteral("bigText"), amount},
                           {QStringLiteral("explanation"), explanation},
                           {QStringLiteral("rows"), rows},
                           {QStringLiteral("button"), button}};
    };
    if (action == QLatin1String("withdraw")) {
        return sheetOf(QStringLiteral("Withdraw approval"), QStringLiteral("Withdraw my approval"),
                       QStringLiteral("Your earlier approval no longer counts. The money stays in escrow."), escrowRow);
    }
    if (isResolveAction(action)) {
        const bool pay = action == QLatin1String("pay");
        QVariantList rows = escrowRow;
        rows.append(infoRow(pay ? QStringLiteral("Receiver") : QStringLiteral("Sender"),
                            shortAddress(pay ? e.receiver : e.sender, 12, 6)));
        return sheetOf(pay ? QStringLiteral("Referee: pay the receiver") : QStringLiteral("Referee: refund the sender"),
                       pay ? QStringLiteral("Pay the receiver") : QStringLiteral("Refund the sender"),
                       QStringLiteral("As referee you settle this escrow now, whatever the parties approved. "
                                      "This cannot be undone."),
                       rows);
    }
    // Only "release" and "cancel" get this far: the other known actions have returned and
    // actionEnabled has refused unknown names.
    const bool release = action == QLatin1String("release");
    const EscrowVote vote = release ? EscrowVote::release : EscrowVote::cancel;
    const QString word = release ? QStringLiteral("release") : QStringLiteral("cancel");
    const QString heading = release ? QStringLiteral("Approve release") : QStringLiteral("Approve cancel");
    QString explanation;
    // The wording depends on whether this vote completes the agreement. If the receiver has
    // approved release, the sender's sheet says the money goes now; otherwise it says that nothing
    // moves yet.
    if (e.settlesIfVoted(me(), vote)) {
        explanation = QStringLiteral("The other party has already approved %1, so %2 goes %3 now.")
                          .arg(word, amount, release ? QStringLiteral("to the receiver") : QStringLiteral("back to the sender"));
    } else {
        explanation = QStringLiteral("Nothing moves until %1 also approves %2. You can withdraw your approval until then.")
                          .arg(shortAddress(e.counterparty(me()), 10, 4), word);
    }
    return sheetOf(heading, heading, explanation, escrowRow);
}

QString EscrowDetailModel::successText(const QString &action) const
{
    if (action == QLatin1String("withdraw"))
        return QStringLiteral("Approval withdrawn.");
    if (action == QLatin1String("pay"))
        return QStringLiteral("Released by the referee.");
    if (action == QLatin1String("refund"))
        return QStringLiteral("Refunded by the referee.");
    const bool release = action == QLatin1String("release");
    if (m_escrow->settlesIfVoted(me(), release ? EscrowVote::release : EscrowVote::cancel)) {
        return release ? QStringLiteral("Released: %1 paid to the receiver.").arg(amountText())
                       : QStringLiteral("Cancelled: %1 returned to the sender.").arg(amountText());
    }
    return release ? QStringLiteral("Release approved. Waiting for the other party.")
                   : QStringLiteral("Cancel approved. Waiting for the other party.");
}

void EscrowDetailModel::run(const QString &action)
{
    if (!m_service || !actionEnabled(action))
        return;
    // The success text is built before the action starts, because it depends on the votes as they
    // stand without this one.
    runTask(action, successText(action));
}

void EscrowDetailModel::setStage(std::optional<SendStage> stage)
{
    // A move that m_stage does not accept sends no signal. Returning to no stage also forgets the
    // running action.
    if (!m_stage.moveTo(stage))
        return;
    if (!stage)
        m_running.clear();
    Q_EMIT changed();
}

QCoro::Task<> EscrowDetailModel::runTask(QString action, QString success)
{
    // The guards, the endpoint and the id are copied before the first wait, so the call and its
    // error text need no member of a model that may be gone by then.
    const QPointer<EscrowDetailModel> self(this);
    const QPointer<EscrowService> service = m_service;
    const QString endpoint = m_controller ? m_controller->endpoint() : QString();
    const qint64 id = m_escrow->id;
    // Set before the stage, so that listeners to the signal from setStage already see which action
    // runs.
    m_running = action;
    setStage(SendStage::signing);
    const StageCallback onStage(this, [this](SendStage stage) { setStage(stage); });
    QString failure;
    try {
        if (isVoteAction(action))
            co_await service->escrowVote(id, voteOfAction(action), onStage);
        else
            co_await service->escrowResolve(id, onStage, action == QLatin1String("pay"));
    } catch (...) {
        // A coroutine cannot await inside a handler, and the model may be gone here, so the
        // failure is only kept as text. An empty text means success from here on.
        failure = describeError(std::current_exception(), endpoint);
    }
    if (!self)
        co_return;
    // The stage ends on success and failure alike, before any toast; otherwise the actions would
    // stay blocked.
    setStage(std::nullopt);
    if (!failure.isEmpty()) {
        if (m_toasts)
            m_toasts->showError(failure);
        co_return;
    }
    m_changed = true;
    if (m_toasts)
        m_toasts->showSuccess(success);
    Q_EMIT changed();
    // The escrow held still carries the votes from before the action; this load brings the new
    // state.
    load();
}

void EscrowDetailModel::load()
{
    if (!m_service)
        return;
    loadTask();
}

QCoro::Task<> EscrowDetailModel::loadTask()
{
    const QPointer<EscrowDetailModel> self(this);
    const QPointer<EscrowService> service = m_service;
    const QString endpoint = m_controller ? m_controller->endpoint() : QString();
    // Each load takes the next number. If loads 4 and 5 overlap, the answer to 4 finds 5 here and
    // is dropped, whichever arrives first, and only 5 ends the loading state.
    const int generation = ++m_generation;
    m_loading = true;
    Q_EMIT changed();
    std::optional<Escrow> escrow;
    std::optional<EscrowConfig> config;
    QString failure;
    try {
        // Both at once; the configuration usually comes from the cache.
        auto [loaded, loadedConfig] = co_await awaitBoth(service->escrow(m_id), service->escrowConfig());
        // Both results are taken together: if either request fails, neither is used.
        escrow = std::move(loaded);
        config = std::move(loadedConfig);
    } catch (...) {
        failure = describeError(std::current_exception(), endpoint);
    }
    // The guard must be tested first, since m_generation cannot be read once the model is
    // destroyed.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    if (failure.isEmpty()) {
        m_escrow = escrow;
        m_config = config;
        m_error.clear();
    } else {
        // The earlier escrow and configuration are kept, so a failed refresh adds an error without
        // emptying the page.
        m_error = failure;
    }
    Q_EMIT changed();
}

} // namespace qelt
