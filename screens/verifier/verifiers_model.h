#pragma once

#include "elements/identity_presentation.h"

#include "core/identity.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

enum class SendStage;

// The identity admin's list of verifiers, sorted by name, with adding and removing. Rows
// are the verifiers; the list, the error and the submission stage are properties.
class VerifiersModel : public QAbstractListModel, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(bool listLoaded READ listLoaded NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(bool reloading READ reloading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)

public:
    enum Role { AddressRole = Qt::UserRole + 1, NameRole, SubtitleRole };

    explicit VerifiersModel(QObject *parent = nullptr);

    void attach(const IdentityScreenServices &services);
    void classBegin() override {}
    void componentComplete() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "{address} · since block {height}", the address shortened past 19 characters.
    static QString subtitle(const Verifier &verifier);

    bool listLoaded() const { return m_loaded; }
    bool empty() const { return m_loaded && m_rows.isEmpty(); }
    bool reloading() const { return m_reloading; }
    const QString &error() const { return m_error; }
    bool busy() const { return m_stage.busy(); }
    QString stageText() const { return m_stage.text(); }
    const QList<Verifier> &rows() const { return m_rows; }

    // Reads the list again (first show and every pull).
    Q_INVOKABLE void reload();
    QCoro::Task<> load();

    // Rules of the add-verifier sheet; "" when there is no error.
    Q_INVOKABLE static QString addressError(const QString &text);
    Q_INVOKABLE static QString nameError(const QString &text);
    Q_INVOKABLE static bool canContinue(const QString &address, const QString &name);

    // The sheet gave an address and a name: looks the account up, then asks for
    // confirmation through `confirmRequested` (or shows why not).
    Q_INVOKABLE void add(const QString &address, const QString &name);
    // The remove button of the verifier at `row`: asks for confirmation.
    Q_INVOKABLE void remove(int row);
    // The confirmation sheet answered yes to the pending action.
    Q_INVOKABLE void confirm();
    // The confirmation sheet closed without a yes.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();
    // {title, headline, rows, feeText, note, button} of the pending action.
    void confirmRequested(const QVariantMap &data);

private:
    struct Pending {
        enum class Kind { add, remove } kind;
        QString address;
        QString name;
        bool alsoVerify = false;
    };

    QCoro::Task<> lookUpTask(QString address, QString name);
    QCoro::Task<> runTask(Pending pending);
    void setStage(std::optional<SendStage> stage);

    IdentityScreenServices m_services;
    QPointer<WalletController> m_controller;
    QList<Verifier> m_rows;
    bool m_loaded = false;
    bool m_reloading = false;
    QString m_error;
    ScreenStage m_stage;
    std::optional<Pending> m_pending;
    bool m_lookingUp = false;
};

} // namespace qelt
