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
