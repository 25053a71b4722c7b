#pragma once

#include "core/escrow/escrow.h"
#include "wallet/screen_stage.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class EscrowService;
class Toasts;
class WalletController;
enum class SendStage;

// The page of one escrow: what it holds and who decided what, the parties' votes and the
// withdrawal of a vote, the referee's settlement, the fee check, and whether anything was
// changed while the page was open (the list reloads then).
//
// Actions are named "release", "cancel", "withdraw" (the parties') and "pay", "refund"
// (the referee's).
class EscrowDetailModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // The escrow's number (a JS number: exact up to 2^53).
    Q_PROPERTY(double escrowId READ escrowIdNumber WRITE setEscrowIdNumber NOTIFY changed)
    // The escrow given by the list (an Escrow in a QVariant), shown until the first load.
    Q_PROPERTY(QVariant preloaded WRITE setPreloaded READ preloadedVariant NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasEscrow READ hasEscrow NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString amountText READ amountText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(QString description READ description NOTIFY changed)
    // The info rows: {label, value, copy ("" when the row copies nothing), mono}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(bool isParty READ isParty NOTIFY changed)
    Q_PROPERTY(bool isReferee READ isReferee NOTIFY changed)
    Q_PROPERTY(bool feeShort READ feeShort NOTIFY changed)
    Q_PROPERTY(QString releaseLabel READ releaseLabel NOTIFY changed)
    Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY changed)
    Q_PROPERTY(bool canRelease READ canRelease NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
    Q_PROPERTY(bool hasVoted READ hasVoted NOTIFY changed)
    Q_PROPERTY(bool canWithdraw READ canWithdraw NOTIFY changed)
    Q_PROPERTY(bool canResolve READ canResolve NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)
    // Which action runs ("" while none).
    Q_PROPERTY(QString runningAction READ runningAction NOTIFY changed)
    // An action succeeded while the page was open.
    Q_PROPERTY(bool changedAnything READ changedAnything NOTIFY changed)

public:
    explicit EscrowDetailModel(QObject *parent = nullptr);
    ~EscrowDetailModel() override;

    void attach(WalletController &controller, EscrowService &service, Toasts *toasts = nullptr);
    void classBegin() override {}
    // Attaches from the wallet scope and loads.
    void componentComplete() override;

    qint64 escrowId() const { return m_id; }
    void setEscrowId(qint64 id);
    double escrowIdNumber() const { return double(m_id); }
    void setEscrowIdNumber(double id) { setEscrowId(qint64(id)); }
    void setPreloaded(const QVariant &escrow);
    QVariant preloadedVariant() const;
    const std::optional<Escrow> &escrow() const { return m_escrow; }
    const std::optional<EscrowConfig> &config() const { return m_config; }

    QString title() const;
    bool hasEscrow() const { return m_escrow.has_value(); }
    bool loading() const { return m_loading; }
    const QString &error() const { return m_error; }
    QString amountText() const;
    QString statusText() const;
    QString statusTone() const;
    QString description() const;
    QVariantList rows() const;
    bool isOpen() const;
    bool isParty() const;
    bool isReferee() const;
    bool feeShort() const;
    QString releaseLabel() const;
    QString cancelLabel() const;
    bool canRelease() const;
    bool canCancel() const;
    bool hasVoted() const;
    bool canWithdraw() const;
    bool canResolve() const;
    bool busy() const { return m_stage.busy(); }
    QString stageText() const { return m_stage.text(); }
    const QString &runningAction() const { return m_running; }
    bool changedAnything() const { return m_changed; }

    // Reads the escrow and the configuration at the same time.
    Q_INVOKABLE void load();
    // The confirmation sheet of an action: {heading, bigText, explanation, rows, button};
    // null when the action cannot run now.
    Q_INVOKABLE QVariant sheet(const QString &action) const;
    // Runs a confirmed action with its stages; success toasts and reloads, failure toasts.
    Q_INVOKABLE void run(const QString &action);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> loadTask();
    QCoro::Task<> runTask(QString action, QString success);
    void setStage(std::optional<SendStage> stage);
    QString me() const;
    bool actionEnabled(const QString &action) const;
    QString successText(const QString &action) const;

    QPointer<WalletController> m_controller;
    QPointer<EscrowService> m_service;
    QPointer<Toasts> m_toasts;
    qint64 m_id = 0;
    std::optional<Escrow> m_escrow;
    std::optional<EscrowConfig> m_config;
    bool m_loading = false;
    int m_generation = 0;
    QString m_error;
    ScreenStage m_stage;
    QString m_running;
    bool m_changed = false;
};

} // namespace qelt
