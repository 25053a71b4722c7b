#pragma once

#include "elements/entry_form_model.h"

#include <QVariant>

#include <QCoro/QCoroTask>

namespace qelt {

class EscrowService;

// State and rules of the new escrow form: receiver, amount and description with their
// errors, the asset held (native coin or an escrowable token), the limit line, the picker's
// rows, the confirmation sheet's data and the creation with its stages. It follows the
// controller, so balances and limits stay current while the form is open.
class NewEscrowModel : public qelt::EntryFormModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString denom READ denom NOTIFY changed)
    Q_PROPERTY(QString receiver READ receiver WRITE setReceiver NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString assetSubtitle READ assetSubtitle NOTIFY changed)
    Q_PROPERTY(QString receiverError READ receiverError NOTIFY changed)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY changed)
    // Characters (code points) of the description as typed.
    Q_PROPERTY(int descriptionLength READ descriptionLength NOTIFY changed)
    // "" when the line is not shown.
    Q_PROPERTY(QString limitLine READ limitLine NOTIFY changed)

public:
    explicit NewEscrowModel(QObject *parent = nullptr);
    ~NewEscrowModel() override;

    void attach(WalletController &controller, EscrowService *service, Toasts *toasts = nullptr,
                Clipboard *clipboard = nullptr);

    const QString &receiver() const { return entry().recipient(); }
    const QString &description() const { return m_description; }
    void setReceiver(const QString &text);
    void setDescription(const QString &text);

    QString symbol() const;
    QString assetSubtitle() const;

    QString receiverError() const;
    QString descriptionError() const;
    int descriptionLength() const { return int(m_description.toUcs4().size()); }
    QString limitLine() const;
    // The entry is ready and the description passes its rule.
    bool canReview() const override;

    Q_INVOKABLE void pasteReceiver();
    // The confirmation sheet's data, taken now and kept for confirm():
    // {heading, bigText, explanation, rows: [{label, value}], button}. Null when not ready.
    Q_INVOKABLE QVariant review();
    // Creates what review() showed. `created` with the success text; on failure the stage
    // clears and the error toast shows, the fields as they were.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    // The receiver was set from outside its field (pasting).
    void receiverReplaced();
    void created(const QString &message);

protected:
    void attachScope(WalletScope &scope) override;

private:
    struct Reviewed {
        BigInt value;
        QString denom;
        QString receiver;
        QString description;
        QString amountText;
    };

    QCoro::Task<> createTask(Reviewed reviewed);

    QPointer<EscrowService> m_service;
    QString m_description;
    std::optional<Reviewed> m_reviewed;
};

} // namespace qelt
