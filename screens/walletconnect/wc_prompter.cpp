/*
 * Takes proposals and requests from the service's signals through one queue to a single open
 * sheet, and the user's answer back to the service. enqueue() appends and next() hands the front
 * prompt to the matching show(), which fills the sheet and keeps in m_open, m_reason or m_sign
 * what the answer will need. m_busy is set when a prompt leaves the queue and stays set until its
 * answer has been sent or has failed, so sheets never overlap. answer() closes the sheet, and
 * runThenNext() waits for the reply before it clears m_busy and calls next().
 */
#include "wc_prompter.h"

#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "wc_presentation.h"

#include "core/format.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace qelt {

namespace {

// An app that sends metadata with an empty name gets the fallback too, so a message never starts
// with a blank.
QString appName(const std::optional<wc::AppMetadata> &peer, const QString &fallback)
{
    return peer && !peer->name.isEmpty() ? peer->name : fallback;
}

} // namespace

WcPrompter::WcPrompter(QObject *parent) : QObject(parent), m_expiry(new QTimer(this))
{
    m_expiry->setSingleShot(true);
    connect(m_expiry, &QTimer::timeout, this, [this] { setExpired(true); });
}

void WcPrompter::setExpired(bool expired)
{
    if (m_expired == expired)
        return;
    m_expired = expired;
    Q_EMIT expiredChanged();
}

void WcPrompter::componentComplete()
{
    try {
        WalletScope &scope = WalletScope::read(this);
        attach(scope.walletConnect, &scope.toasts);
        // While the app lock holds the wallet, prompts wait in the queue (a request may
        // expire there); the next one shows after the unlock.
        m_controller = &scope.controller;
        connect(m_controller, &WalletController::changed, this, [this] {
            const bool locked = m_controller->status() == WalletStatus::locked;
            // The controller's changed signal is not only about the lock, so just a switch of the
            // lock state counts here, and only the one to unlocked restarts the queue.
            if (locked != m_locked) {
                m_locked = locked;
                if (!locked)
                    next();
            }
        });
    } catch (const StateError &) {
    }
}

void WcPrompter::attach(WalletConnectService *service, Toasts *toasts)
{
    // Drops every connection from the former service to this object; otherwise attaching the same
    // service twice would queue each prompt twice.
    if (m_service)
        QObject::disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    m_toasts = toasts;
    if (!service)
        return;
    connect(service, &WalletConnectService::proposalArrived, this, [this](const WcProposal &p) { enqueue(p); });
    connect(service, &WalletConnectService::requestArrived, this, [this](const WcRequest &r) { enqueue(r); });
    connect(service, &WalletConnectService::notice, this, &WcPrompter::showInfo);
    connect(service, &WalletConnectService::pairingFailed, this,
            [this](const QString &text) { showError(QStringLiteral("WalletConnect: %1").arg(text)); });
}

void WcPrompter::enqueue(Prompt prompt)
{
    // With nothing open, next() takes the prompt straight out again and waiting goes 0, 1, 0.
    // Behind an open sheet it stays at 1.
    m_queue.push_back(std::move(prompt));
    Q_EMIT waitingChanged();
    next();
}

void WcPrompter::next()
{
    if (m_controller && m_controller->status() == WalletStatus::locked)
        return;
    // A loop, because show() for a request clears m_busy again when there is no service, and the
    // prompt after it must then get its turn.
    while (!m_busy && !m_queue.empty()) {
        // The prompt leaves the queue before it is shown, since a refusal inside show() can finish
        // without suspending and call next() again from within this call.
        Prompt prompt = std::move(m_queue.front());
        m_queue.pop_front();
        Q_EMIT waitingChanged();
        m_busy = true;
        std::visit([this](const auto &p) { show(p); }, prompt);
    }
    if (!m_busy)
        setCurrent(QString(), {});
}

void WcPrompter::setCurrent(const QString &kind, QVariantMap current)
{
    m_kind = kind;
    m_current = std::move(current);
    Q_EMIT currentChanged();
}

void WcPrompter::show(const WcProposal &proposal)
{
    // The verdict is kept with the open sheet: a proposal that has a reason is rejected with that
    // reason even if answer(true) comes in.
    m_reason = m_service ? m_service->whyUnsupported(proposal) : std::optional<QString>(QStringLiteral("Wallet not open"));
    QVariantMap c = appHeader(proposal.proposer);
    c[QStringLiteral("title")] = QStringLiteral("Connect to this app?");
    const QString caip2 = m_service ? m_service->caip2() : QString();
    c[QStringLiteral("network")] = QStringLiteral("norvale (%1)").arg(caip2);
    c[QStringLiteral("account")] = m_service ? shortAddress(m_service->address(), 12, 6) : QString();
    c[QStringLiteral("reason")] = m_reason.value_or(QString());
    m_open = proposal;
    setCurrent(QStringLiteral("proposal"), c);
}

void WcPrompter::show(const WcRequest &request)
{
    const QString app = appName(request.peer, QStringLiteral("An app"));
    if (!m_service) {
        m_busy = false;
        return;
    }
    try {
        // One call yields both the summary to show and the action that signs. The action is only
        // stored here; it runs in finishRequest() after approval.
        auto [sign, summary] = m_service->prepare(request);
        QVariantMap c = appHeader(request.peer);
        c.insert(requestView(summary, request.request.method));
        m_sign = std::move(sign);
        m_open = request;
        // Cleared before the timer starts, so that only this request's timer can set it. The
        // expiry is in seconds and the clock in milliseconds: an expiry of 1000 at clock 940000
        // gives 60000 ms. A time already past is clamped to 0, which turns the sheet to expired on
        // the next pass of the event loop, and a distant one to the largest int, the timer's
        // limit.
        setExpired(false);
        // The sheet turns to "expired" when the request's time runs out while it is open.
        if (const auto expiry = request.request.expiryTimestamp)
            m_expiry->start(int(std::clamp<qint64>(*expiry * 1000 - QDateTime::currentMSecsSinceEpoch(), 0,
                                                   std::numeric_limits<int>::max())));
        setCurrent(QStringLiteral("request"), c);
    } catch (const SignRequestException &e) {
        showError(QStringLiteral("%1: %2").arg(app, e.message()));
        // No sheet opens for a request that cannot be prepared, but m_busy stays set until the
        // refusal has been sent.
        runThenNext(refuseUnshown(request, e.message()));
    }
}

QCoro::Task<> WcPrompter::refuseUnshown(WcRequest request, QString message)
{
    co_await m_service->rejectRequest(request, message);
}

void WcPrompter::answer(bool approve)
{
    if (!m_open)
        return;
    // m_open is emptied before any signal goes out, so a second answer to the same sheet stops at
    // the check above.
    const Prompt prompt = std::move(*m_open);
    m_open.reset();
    m_expiry->stop();
    setExpired(false);
    setCurrent(QString(), {});
    if (const auto *p = std::get_if<WcProposal>(&prompt))
        runThenNext(finishProposal(*p, m_reason, approve));
    else
        runThenNext(finishRequest(std::get<WcRequest>(prompt), std::move(m_sign), approve));
}

void WcPrompter::runThenNext(QCoro::Task<> task)
{
    const QPointer<WcPrompter> self(this);
    // The lambda captures nothing: its parameters are stored in the coroutine frame, while
    // captures would die with the lambda at the end of this statement.
    [](QCoro::Task<> t, QPointer<WcPrompter> self) -> QCoro::Task<> {
        std::exception_ptr failure;
        try {
            co_await t;
        } catch (...) {
            failure = std::current_exception();
        }
        // The prompter may have been destroyed during the wait; the QPointer is then null and no
        // member may be touched.
        if (!self)
            co_return;
        if (failure)
            self->showError(QStringLiteral("WalletConnect: %1").arg(describeError(failure, QString())));
        // Reached after a failure too, so one answer that could not be sent does not hold up the
        // queue.
        self->m_busy = false;
        self->next();
    }(std::move(task), self);
}

// The arguments are taken by value because the prompt in answer() is gone once this coroutine
// first suspends.
QCoro::Task<> WcPrompter::finishProposal(WcProposal proposal, std::optional<QString> reason, bool approve)
{
    const QPointer<WcPrompter> self(this);
    if (!m_service)
        co_return;
    if (approve && !reason) {
        co_await m_service->approve(proposal);
        if (self)
            showInfo(QStringLiteral("Connected to %1.").arg(proposal.proposer.name));
    } else {
        co_await m_service->reject(proposal, reason.value_or(QStringLiteral("User rejected")));
    }
}

QCoro::Task<> WcPrompter::finishRequest(WcRequest request, WalletConnectService::SignAction sign, bool approve)
{
    const QPointer<WcPrompter> self(this);
    if (!m_service)
        co_return;
    if (approve) {
        // A request that expired while its sheet was open is answered as expired (respond
        // does that and fails), never signed.
        std::optional<Json> result;
        try {
            result = sign();
        } catch (const StateError &) {
        }
        co_await m_service->respond(request, result.value_or(Json()));
        if (self)
            showInfo(QStringLiteral("Signed. %1 will send the transaction.").arg(appName(request.peer, QStringLiteral("The app"))));
    } else {
        co_await m_service->rejectRequest(request);
    }
}

void WcPrompter::showError(const QString &text)
{
    if (m_toasts)
        m_toasts->showError(text);
}

void WcPrompter::showInfo(const QString &text)
{
    if (m_toasts)
        m_toasts->showSuccess(text);
}

} // namespace qelt
