#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qelt {

class Navigation;
class Toasts;
class WalletConnectService;
class WalletController;

// What the settings screen shows of the controller, and its three operations: show the
// recovery phrase, remove the wallet, change the node.
class SettingsScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString endpoint READ endpoint NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString chainSubtitle READ chainSubtitle NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString shortAddress READ shortAddress NOTIFY changed)
    Q_PROPERTY(QString feeText READ feeText CONSTANT)
    Q_PROPERTY(QString keyPath READ keyPath CONSTANT)
    // The footer: "Qelt Wallet {version}" of this build.
    Q_PROPERTY(QString footerText READ footerText CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString connectedAppsText READ connectedAppsText NOTIFY changed)

public:
    explicit SettingsScreenModel(QObject *parent = nullptr);

    // Follows `controller` (tests; QML takes it from the scope).
    void follow(WalletController *controller, Navigation *navigation);

    QString endpoint() const;
    bool online() const;
    // "{chainId} · connected" while online; otherwise the controller's error, or "connecting…".
    QString chainSubtitle() const;
    QString address() const;
    QString shortAddress() const;
    QString feeText() const;
    QString keyPath() const;
    static QString footerText();
    bool busy() const { return m_busy; }
    // "None connected" or "{count} connected": the WalletConnect sessions.
    QString connectedAppsText() const;
    void followWalletConnect(WalletConnectService *service);

    // Opens the view-only backup screen, which reads the phrase itself. Call after the
    // user confirmed.
    Q_INVOKABLE void showPhrase();
    // Closes every screen above the first, then removes the wallet.
    Q_INVOKABLE void removeWallet();
    // Switches to the trimmed endpoint; an empty text changes nothing.
    Q_INVOKABLE void saveEndpoint(const QString &text);

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    // A failure to show, worded for the user.
    void failed(const QString &message);

private:
    void followScope();
    void openPhrase();
    QCoro::Task<> removeTask();
    QCoro::Task<> saveEndpointTask(QString endpoint);

    QPointer<WalletController> m_controller;
    QPointer<Navigation> m_navigation;
    QPointer<Toasts> m_toasts;
    QPointer<WalletConnectService> m_walletConnect;
    bool m_busy = false;
};

// The endpoint editor's test: testing flag and the result line.
class EndpointDialogModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool testing READ testing NOTIFY changed)
    Q_PROPERTY(QString result READ result NOTIFY changed)
    Q_PROPERTY(bool success READ success NOTIFY changed)
    Q_PROPERTY(QString defaultEndpoint READ defaultEndpoint CONSTANT)

public:
    explicit EndpointDialogModel(QObject *parent = nullptr);
    void follow(WalletController *controller);

    bool testing() const { return m_testing; }
    QString result() const { return m_result; }
    bool success() const { return m_success; }
    QString defaultEndpoint() const;

    // Tests the node at `url` as typed, without changing the wallet's node.
    Q_INVOKABLE void test(const QString &url);
    Q_INVOKABLE void clear();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> testTask(QString url);

    QPointer<WalletController> m_controller;
    bool m_testing = false;
    QString m_result;
    bool m_success = false;
};

} // namespace qelt
