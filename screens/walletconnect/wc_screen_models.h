#pragma once

// View models of the WalletConnect screens: the connected apps and the connect screen.

#include "wallet/walletconnect_service.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace qelt {

class WalletScope;

// The active sessions, one row each, in the order the service lists them; rows of ended
// sessions go and new ones are appended as the service changes.
class ConnectedAppsModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    enum Role { TopicRole = Qt::UserRole + 1, NameRole, HostRole, IconRole, UntilRole };

    explicit ConnectedAppsModel(QObject *parent = nullptr);
    void attach(WalletConnectService *service, class Toasts *toasts);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    QString lastError() const { return m_service ? m_service->lastErrorText() : QString(); }

    // Ends the session; a failure is shown as "Could not disconnect: {error}".
    Q_INVOKABLE void disconnectApp(const QString &topic);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void countChanged();
    void lastErrorChanged();

private:
    void sync();

    QPointer<WalletConnectService> m_service;
    QPointer<class Toasts> m_toasts;
    QList<wc::SessionRecord> m_rows;
};

// The relay and project id entries of the connected apps screen: each shows what is in
// use, saves what is typed (validated) and goes back to the build's default.
class WcSettingsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString relayUrl READ relayUrl NOTIFY changed)
    Q_PROPERTY(QString defaultRelayUrl READ defaultRelayUrl NOTIFY changed)
    Q_PROPERTY(bool relayGivenForRun READ relayGivenForRun NOTIFY changed)
    Q_PROPERTY(QString projectId READ projectId NOTIFY changed)
    Q_PROPERTY(QString defaultProjectId READ defaultProjectId NOTIFY changed)
    Q_PROPERTY(QString setupHint READ setupHint NOTIFY changed)
    Q_PROPERTY(QString relayError READ relayError NOTIFY changed)
    Q_PROPERTY(QString projectIdError READ projectIdError NOTIFY changed)

public:
    explicit WcSettingsModel(QObject *parent = nullptr);
    void attach(WalletConnectService *service, class Toasts *toasts);

    QString relayUrl() const { return m_service ? m_service->relayText() : QString(); }
    QString defaultRelayUrl() const { return m_service ? m_service->defaultRelayUrl().toString() : QString(); }
    bool relayGivenForRun() const { return m_service && m_service->relayGivenForRun(); }
    QString projectId() const { return m_service ? m_service->projectId() : QString(); }
    QString defaultProjectId() const { return m_service ? m_service->defaultProjectId() : QString(); }
    QString setupHint() const { return m_service ? m_service->setupHint() : QString(); }
    QString relayError() const { return m_relayError; }
    QString projectIdError() const { return m_projectIdError; }

    // Saves the typed text ("" resets to the default); a wrong one stays with its error.
    Q_INVOKABLE void saveRelay(const QString &text);
    Q_INVOKABLE void saveProjectId(const QString &text);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    // A setting was stored (the field shows the value in use again).
    void saved();

private:
    QCoro::Task<> runSave(bool relay, QString text);

    QPointer<WalletConnectService> m_service;
    QPointer<class Toasts> m_toasts;
    QString m_relayError;
    QString m_projectIdError;
};

// The connect screen: the pasted link, its error and the pairing.
class ConnectDappModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit ConnectDappModel(QObject *parent = nullptr);

    QString link() const { return m_link; }
    void setLink(const QString &link);
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }

    // Pairs with the link. On success the screen closes and a toast says what comes next;
    // on failure the error stays under the field.
    Q_INVOKABLE void connectLink();
    // Replaces the link by the clipboard's text, trimmed; nothing when it holds none.
    Q_INVOKABLE void paste();
    // Reads the link from the QR code of a picture the user picks.
    Q_INVOKABLE void pickPicture();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> runConnect(QString link);
    QCoro::Task<> runPick();

    WalletScope *m_scope = nullptr;
    QString m_link;
    QString m_error;
    bool m_busy = false;
};

} // namespace qelt
