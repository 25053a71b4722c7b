/*
 * Feeds the settings screen from the wallet controller and the WalletConnect service, and tests a
 * node for the endpoint dialog. The screen's getters keep no copies: they read the followed
 * objects through guarded pointers, and one changed signal makes QML read them again. Those
 * pointers come from the wallet scope in QML, or from the follow methods in C++. Slow work runs in
 * coroutines that are started and not awaited, so they catch failures themselves and turn them
 * into a toast, a failed signal or a result line.
 */
#include "settings_screen_model.h"

#include "build_config.h"
#include "core/amounts.h"
#include "core/format.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "wallet/walletconnect_service.h"
#include "wallet/wallet_controller.h"

#include <QQmlEngine>

namespace qelt {

// ---- settings screen --------------------------------------------------------------------

SettingsScreenModel::SettingsScreenModel(QObject *parent) : QObject(parent) {}

void SettingsScreenModel::follow(WalletController *controller, Navigation *navigation)
{
    // Dropping the old connection first stops a replaced controller from still raising changed
    // here, and keeps a second follow() of the same controller from raising it twice for one
    // change.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    m_navigation = navigation;
    if (m_controller)
        connect(m_controller, &WalletController::changed, this, &SettingsScreenModel::changed);
    Q_EMIT changed();
}

void SettingsScreenModel::followScope()
{
    // Both classBegin() and componentComplete() come here. Once one call has attached,
    // m_controller is set and the next returns, as it does when C++ already called follow(). An
    // object created outside QML has no engine and so no scope to read.
    if (m_controller || !qmlEngine(this))
        return;
    WalletScope &scope = WalletScope::read(this);
    follow(&scope.controller, &scope.navigation);
    m_toasts = &scope.toasts;
    followWalletConnect(scope.walletConnect);
}

void SettingsScreenModel::followWalletConnect(WalletConnectService *service)
{
    if (m_walletConnect)
        disconnect(m_walletConnect, nullptr, this, nullptr);
    m_walletConnect = service;
    if (m_walletConnect)
        connect(m_walletConnect, &WalletConnectService::changed, this, &SettingsScreenModel::changed);
    Q_EMIT changed();
}

QString SettingsScreenModel::connectedAppsText() const
{
    const qsizetype count = m_walletConnect ? m_walletConnect->sessions().size() : 0;
    return count == 0 ? QStringLiteral("None connected") : QStringLiteral("%1 connected").arg(count);
}

void SettingsScreenModel::classBegin()
{
    followScope();
}

void SettingsScreenModel::componentComplete()
{
    followScope();
}

QString SettingsScreenModel::endpoint() const
{
    return m_controller ? m_controller->endpoint() : QString();
}

bool SettingsScreenModel::online() const
{
    return m_controller && m_controller->online();
}

QString SettingsScreenModel::chainSubtitle() const
{
    if (!m_controller)
        return QString();
    if (m_controller->online())
        return QStringLiteral("%1 · connected").arg(m_controller->chainId().value_or(QString()));
    return m_controller->error().value_or(QStringLiteral("connecting…"));
}

QString SettingsScreenModel::address() const
{
    return m_controller ? m_controller->address() : QString();
}

QString SettingsScreenModel::shortAddress() const
{
    // The qualification is required: inside the class the plain name finds this method, which
    // takes no arguments, and not the free function.
    return qelt::shortAddress(address(), 12, 6);
}

QString SettingsScreenModel::feeText() const
{
    return formatAmount(feePerMsg) + QStringLiteral(" Qelt flat");
}

QString SettingsScreenModel::footerText()
{
    // The two literals are joined at compile time, so QELT_APP_VERSION must expand to a string
    // literal.
    return QStringLiteral("Qelt Wallet " QELT_APP_VERSION);
}

QString SettingsScreenModel::keyPath() const
{
    return QStringLiteral("m/44'/118'/0'/0/0");
}

void SettingsScreenModel::showPhrase()
{
    openPhrase();
}

void SettingsScreenModel::removeWallet()
{
    if (!m_busy)
        removeTask();
}

void SettingsScreenModel::saveEndpoint(const QString &text)
{
    const QString endpoint = text.trimmed();
    if (!endpoint.isEmpty() && m_controller)
        saveEndpointTask(endpoint);
}

void SettingsScreenModel::openPhrase()
{
    // The view-only backup screen reads the phrase from the keychain itself and keeps it
    // in C++: it never passes through here or through QML.
    if (m_navigation)
        m_navigation->push(QStringLiteral("BackupScreen"), {{QStringLiteral("viewOnly"), true}});
}

QCoro::Task<> SettingsScreenModel::removeTask()
{
    // The controller is checked before any screen closes, so without one nothing happens. After
    // the await only local guarded copies are used, because closing the screens can destroy this
    // model.
    const QPointer<WalletController> controller = m_controller;
    if (!controller)
        co_return;
    if (m_navigation)
        m_navigation->popToRoot();
    const QPointer<Toasts> toasts = m_toasts;
    try {
        co_await controller->removeWallet();
    } catch (...) {
        // This screen has closed by now: the failure goes to the toasts of the window.
        if (toasts)
            toasts->showError(describeError(std::current_exception(), QString()));
    }
}

QCoro::Task<> SettingsScreenModel::saveEndpointTask(QString endpoint)
{
    // The screen can close while the node is being switched, so failed is emitted only if the
    // model still exists. Success emits nothing here.
    const QPointer<SettingsScreenModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    QString failure;
    try {
        co_await controller->setEndpoint(endpoint);
    } catch (...) {
        failure = describeError(std::current_exception(), endpoint);
    }
    if (self && !failure.isEmpty())
        Q_EMIT self->failed(failure);
}

// ---- endpoint dialog -------------------------------------------------------------------

EndpointDialogModel::EndpointDialogModel(QObject *parent) : QObject(parent) {}

void EndpointDialogModel::follow(WalletController *controller)
{
    // No signal is needed: none of this model's properties reads the controller, only a test does.
    m_controller = controller;
}

void EndpointDialogModel::componentComplete()
{
    if (!m_controller && qmlEngine(this))
        m_controller = &WalletScope::read(this).controller;
}

QString EndpointDialogModel::defaultEndpoint() const
{
    return ChainConfig::defaultEndpoint();
}

void EndpointDialogModel::clear()
{
    m_result.clear();
    m_success = false;
    Q_EMIT changed();
}

void EndpointDialogModel::test(const QString &url)
{
    if (!m_testing && m_controller)
        testTask(url);
}

QCoro::Task<> EndpointDialogModel::testTask(QString url)
{
    const QPointer<EndpointDialogModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    // Set before the await, so test() refuses a second run until this one ends. The old result
    // goes in the same step and cannot pass for the new node's answer.
    m_testing = true;
    m_result.clear();
    m_success = false;
    Q_EMIT changed();
    QString result;
    bool success = false;
    try {
        result = QStringLiteral("Connected: ") + co_await controller->testEndpoint(url);
        success = true;
    } catch (...) {
        result = describeError(std::current_exception(), url.trimmed());
    }
    if (!self)
        co_return;
    m_testing = false;
    m_result = result;
    m_success = success;
    Q_EMIT changed();
}

} // namespace qelt
