#pragma once

#include "core/documents/attest.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSizeF>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace qelt {

class AttestService;
class PrintService;
class Toasts;
class WalletController;

// One signed page, found by its hash among the wallet's records: its status on the
// network, its rows, and the actions check again, print, save or share, withdraw. The
// network is asked (and a pending record confirmed) when the page opens.
class SignedPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QString pageHash READ pageHash WRITE setPageHash NOTIFY changed)
    // The record is being looked for.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    // Why the record is not shown ("" while it is, or while loading).
    Q_PROPERTY(QString missingText READ missingText NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    // "hourglass", "blocked", "expired" or "verified".
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    // {label, value, copy, mono}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY changed)
    Q_PROPERTY(bool canWithdraw READ canWithdraw NOTIFY changed)
    Q_PROPERTY(bool originalMissing READ originalMissing NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit SignedPageModel(QObject *parent = nullptr);
    ~SignedPageModel() override;

    void attach(WalletController &controller, AttestService &service, Toasts *toasts, PrintService *printer);
    void classBegin() override {}
    // Attaches from the wallet scope, finds the record and checks it.
    void componentComplete() override;

    const QString &pageHash() const { return m_hash; }
    void setPageHash(const QString &hash);
    bool loading() const { return m_loading; }
    bool found() const { return m_record.has_value(); }
    const QString &missingText() const { return m_missing; }
    QString title() const;
    QString statusText() const;
    QString statusTone() const;
    QString statusIcon() const;
    QVariantList rows() const;
    QString text() const;
    bool confirmed() const { return m_record && m_record->height >= 1; }
    bool canWithdraw() const;
    bool originalMissing() const { return m_originalMissing; }
    bool busy() const { return m_busy; }
    const std::optional<SignedPage> &record() const { return m_record; }
    const std::optional<AttestationInfo> &info() const { return m_info; }
    // The paper size for printing, in points.
    QSizeF pageFormat() const;
    QString fileName() const;

    // Reads the record again and checks it with the network.
    Q_INVOKABLE void load();
    // "Check again": confirms a pending record and asks the network, as an action.
    Q_INVOKABLE void checkAgain();
    Q_INVOKABLE void printPdf();
    Q_INVOKABLE void sharePdf();
    // Withdraws the page with the reason; an empty reason only shows why it cannot.
    Q_INVOKABLE void withdraw(const QString &reason);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> loadTask();
    QCoro::Task<> check();
    // Runs an action as busy; its failure becomes an error toast.
    QCoro::Task<> run(std::function<QCoro::Task<>()> action);
    QCoro::Task<QByteArray> pdf();
    QCoro::Task<> printTask();
    QCoro::Task<> shareTask();
    QCoro::Task<> withdrawTask(QString reason);
    QString endpoint() const;

    QPointer<WalletController> m_controller;
    QPointer<AttestService> m_service;
    QPointer<Toasts> m_toasts;
    PrintService *m_printer = nullptr;
    QString m_hash;
    bool m_loading = false;
    QString m_missing;
    std::optional<SignedPage> m_record;
    std::optional<AttestationInfo> m_info;
    bool m_originalMissing = false;
    bool m_busy = false;
    bool m_complete = false;
};

} // namespace qelt
