#pragma once

#include "core/documents/attest.h"

#include <QAbstractListModel>
#include <QSet>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class AttestService;
class Navigation;
class WalletController;

// The pages the account signed, newest first, one row per record as its tile shows it.
// A new list with the same pages in the same order updates the rows in place.
class SignedPagesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by DocumentsTabModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        HashRole = Qt::UserRole + 1,
        TitleRole,
        // "{type label}, page {page} of {pages}" when the page has a name, else "".
        TypeLineRole,
        FirstLineRole,
        StatusTextRole,
        ConfirmedRole,
        // The network has no attestation of this confirmed page (another network, a
        // node started afresh).
        MissingRole,
    };

    explicit SignedPagesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_pages.size()); }
    const QList<SignedPage> &pages() const { return m_pages; }
    void setPages(const QList<SignedPage> &pages);
    // What the last check on the network found for the page of this hash.
    void setMissing(const QString &hash, bool missing);

Q_SIGNALS:
    void countChanged();

private:
    QList<SignedPage> m_pages;
    QSet<QString> m_missing;
};

// The Documents tab of the Create screen: one load at a time of the attest module's
// parameters and the signed pages, the signing card's facts and whether the account may
// sign, and the screens it opens. Coming back from a screen it opened reloads it.
class DocumentsTabModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // "loading", "failed" or "ready".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The node's own words behind errorText when it is worded plainly, else "".
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY changed)
    // A reload runs while a list is shown.
    Q_PROPERTY(bool reloading READ reloading NOTIFY changed)
    // {label, value}
    Q_PROPERTY(QVariantList facts READ facts NOTIFY changed)
    Q_PROPERTY(bool canSign READ canSign NOTIFY changed)
    Q_PROPERTY(QString blockedText READ blockedText NOTIFY changed)
    Q_PROPERTY(qelt::SignedPagesModel *pages READ pages CONSTANT)

public:
    explicit DocumentsTabModel(QObject *parent = nullptr);
    ~DocumentsTabModel() override;

    void attach(WalletController &controller, AttestService &service, Navigation *navigation);
    void classBegin() override {}
    // Attaches from the wallet scope and loads.
    void componentComplete() override;

    QString state() const;
    const QString &errorText() const { return m_error; }
    const QString &errorDetail() const { return m_errorDetail; }
    bool reloading() const { return m_loading && m_params.has_value(); }
    QVariantList facts() const;
    bool canSign() const;
    QString blockedText() const;
    SignedPagesModel *pages() const { return m_pages; }
    const std::optional<AttestParams> &params() const { return m_params; }

    // Starts a new load, which replaces the one that runs.
    Q_INVOKABLE void reload();
    // Opens the sign screen with the loaded parameters (when the account may sign).
    Q_INVOKABLE void openSign();
    // Opens the signed page screen of a record.
    Q_INVOKABLE void openPage(const QString &hash);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load();
    QCoro::Task<> checkOnNetwork(int generation);
    void open(const QString &screen, const QVariantMap &properties);
    void navigationDepthChanged();

    QPointer<WalletController> m_controller;
    QPointer<AttestService> m_service;
    QPointer<Navigation> m_navigation;
    SignedPagesModel *m_pages;
    std::optional<AttestParams> m_params;
    bool m_loading = false;
    QString m_error;
    QString m_errorDetail;
    int m_generation = 0;
    // The stack depth a screen opened from here returns to; 0 while none is open.
    int m_returnDepth = 0;
};

} // namespace qelt
