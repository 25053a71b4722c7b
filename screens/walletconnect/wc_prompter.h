#pragma once

// WcPrompter: the one queue of WalletConnect prompts of the window. Session proposals and
// signing requests of the service are shown one at a time, in arrival order, each as a
// bottom sheet (WcPrompts.qml), and every path answers the dApp. Notices of the service
// are shown as toasts at once.

#include "wallet/walletconnect_service.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <deque>
#include <variant>

namespace qelt {

class Toasts;

class WcPrompter : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // "proposal", "request", or "" when no sheet is open.
    Q_PROPERTY(QString kind READ kind NOTIFY currentChanged)
    // What the open sheet shows (see wc_prompter.cpp for the members).
    Q_PROPERTY(QVariantMap current READ current NOTIFY currentChanged)
    // Prompts waiting behind the open one.
    Q_PROPERTY(int waiting READ waiting NOTIFY waitingChanged)
    // The open request's expiry has passed: it can only be rejected now.
    Q_PROPERTY(bool expired READ expired NOTIFY expiredChanged)

public:
    explicit WcPrompter(QObject *parent = nullptr);

    // Listens to `service`; the QML element finds both in its wallet scope.
    void attach(WalletConnectService *service, Toasts *toasts);

    QString kind() const { return m_kind; }
    QVariantMap current() const { return m_current; }
    int waiting() const { return int(m_queue.size()); }
    bool expired() const { return m_expired; }

    // The user's answer to the open sheet: true approves, false rejects (or closes).
    Q_INVOKABLE void answer(bool approve);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void currentChanged();
    void waitingChanged();
    void expiredChanged();

private:
    using Prompt = std::variant<WcProposal, WcRequest>;
    void enqueue(Prompt prompt);
    void next();
    void show(const WcProposal &proposal);
    void show(const WcRequest &request);
    QCoro::Task<> finishProposal(WcProposal proposal, std::optional<QString> reason, bool approve);
    QCoro::Task<> finishRequest(WcRequest request, WalletConnectService::SignAction sign, bool approve);
    QCoro::Task<> refuseUnshown(WcRequest request, QString message);
    void showError(const QString &text);
    void showInfo(const QString &text);
    void setCurrent(const QString &kind, QVariantMap current);
    void setExpired(bool expired);
    // Runs an answer, then the next prompt.
    void runThenNext(QCoro::Task<> task);

    QPointer<WalletConnectService> m_service;
    QPointer<Toasts> m_toasts;
    std::deque<Prompt> m_queue;
    bool m_busy = false;
    QString m_kind;
    QVariantMap m_current;
    std::optional<Prompt> m_open;
    std::optional<QString> m_reason;
    WalletConnectService::SignAction m_sign;
    QTimer *m_expiry = nullptr;
    bool m_expired = false;
};

} // namespace qelt
