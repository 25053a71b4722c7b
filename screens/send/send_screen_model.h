#pragma once

#include "elements/entry_form_model.h"

#include <QVariant>

#include <QCoro/QCoroTask>

namespace qelt {

// State and rules of the send screen: the denomination being sent, the recipient, amount
// and memo fields, their errors, the summary, the asset picker's rows, the data of the
// confirmation sheet and the send itself with its stage. It follows every change of the
// controller, so balances, limits and errors stay current while the screen is open.
class SendScreenModel : public qelt::EntryFormModel {
    Q_OBJECT
    QML_ELEMENT

    // The denomination being sent: the screen's starting value, later only the picker's.
    Q_PROPERTY(QString denom READ denom WRITE setDenom NOTIFY changed)
    Q_PROPERTY(QString recipient READ recipient WRITE setRecipient NOTIFY changed)
    Q_PROPERTY(QString memo READ memo WRITE setMemo NOTIFY changed)
    // The amount field's length limit: every real amount fits, nothing longer is taken.
    Q_PROPERTY(int maxAmountLength READ maxAmountLength CONSTANT)

    Q_PROPERTY(bool isToken READ isToken NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(int decimals READ decimals NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool assetSectionShown READ assetSectionShown NOTIFY changed)
    Q_PROPERTY(QString assetSubtitle READ assetSubtitle NOTIFY changed)
    Q_PROPERTY(QString availableText READ availableText NOTIFY changed)
    Q_PROPERTY(QString toError READ toError NOTIFY changed)
    Q_PROPERTY(bool offerRegister READ offerRegister NOTIFY changed)
    Q_PROPERTY(QString registerOfferText READ registerOfferText NOTIFY changed)
    // The transfer-limit line, "" when it is not shown.
    Q_PROPERTY(QString limitLine READ limitLine NOTIFY changed)
    Q_PROPERTY(QString amountSummary READ amountSummary NOTIFY changed)
    Q_PROPERTY(QString feeText READ feeText CONSTANT)
    // "" for a token: its total would mix two denominations.
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString infoText READ infoText NOTIFY changed)

public:
    explicit SendScreenModel(QObject *parent = nullptr);
    ~SendScreenModel() override;

    // The controller to read, the toasts for failures and the clipboard to paste from.
    // QML models find them in the wallet scope of their engine when they are complete;
    // C++ callers attach them.
    void attach(WalletController &controller, Toasts *toasts = nullptr,
                Clipboard *clipboard = nullptr);

    // The amount field's filter: the part of `text` that matches, from its start,
    // "^\d*\.?\d{0,decimals}" ("^\d*" with 0 decimals), at most maxAmountLength() long.
    static QString filterAmount(const QString &text, int decimals);

    static int maxAmountLength();
    const QString &recipient() const { return entry().recipient(); }
    const QString &memo() const { return m_memo; }
    void setDenom(const QString &denom);
    void setRecipient(const QString &text);
    void setMemo(const QString &text);

    bool isToken() const;
    QString symbol() const;

    QString title() const;
    bool assetSectionShown() const;
    QString assetSubtitle() const;
    QString availableText() const;

    // Recipient rule; "" when there is no error.
    QString toError() const;
    bool offerRegister() const;
    QString registerOfferText() const;
    QString limitLine() const;

    QString amountSummary() const;
    QString feeText() const;
    QString totalText() const;
    QString infoText() const;

    // A typed edit of the amount field: keeps what the field's filter accepts for the
    // current decimals; `amountReplaced` puts a refused edit back.
    Q_INVOKABLE void editAmount(const QString &text);
    // Puts the clipboard's text, trimmed, into the recipient field when it holds text.
    Q_INVOKABLE void pasteRecipient();
    // Max rule: fills the amount field with what can be sent.
    Q_INVOKABLE void max();
    // What the confirmation sheet shows, taken now and kept for confirm():
    // {recipient, amountText, totalText ("" for a token), fee (base units), memo (trimmed)}.
    // Null when the review rule does not hold.
    Q_INVOKABLE QVariant review();
    // The sheet was confirmed: sends what review() showed. `sent` on success; on failure
    // the stage clears and the error toast shows, every field as it was.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    // The recipient was set from outside its field (pasting): the field shows it.
    void recipientReplaced();
    void sent(const QString &txHash, const QString &amountText, const QString &recipient);

protected:
    void attachScope(WalletScope &scope) override;

private:
    // What the confirmation sheet showed; the send uses only this, whatever the fields or
    // the picker became behind the sheet.
    struct Reviewed {
        QString denom;
        BigInt value;
        QString amountText;
        QString recipient;
        QString memo;
    };

    QCoro::Task<> sendTask(Reviewed reviewed);

    QString m_memo;
    std::optional<Reviewed> m_reviewed;
};

} // namespace qelt
