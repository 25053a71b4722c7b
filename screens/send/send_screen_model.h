#pragma once

#include "core/amounts.h"
#include "core/assets.h"
#include "core/bigint.h"
#include "screens/send/asset_picker_rows.h"
#include "wallet/screen_stage.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class Clipboard;
class Toasts;
class WalletController;
enum class SendStage;

// State and rules of the send screen: the denomination being sent, the recipient, amount
// and memo fields, their errors, the summary, the asset picker's rows, the data of the
// confirmation sheet and the send itself with its stage. It follows every change of the
// controller, so balances, limits and errors stay current while the screen is open.
class SendScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // The denomination being sent: the screen's starting value, later only the picker's.
    Q_PROPERTY(QString denom READ denom WRITE setDenom NOTIFY changed)
    Q_PROPERTY(QString recipient READ recipient WRITE setRecipient NOTIFY changed)
    // The amount text as it stands; the field edits it through editAmount().
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString memo READ memo WRITE setMemo NOTIFY changed)
    // The amount field's length limit: every real amount fits, nothing longer is taken.
    Q_PROPERTY(int maxAmountLength READ maxAmountLength CONSTANT)

    Q_PROPERTY(bool isToken READ isToken NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(int decimals READ decimals NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool assetSectionShown READ assetSectionShown NOTIFY changed)
    Q_PROPERTY(QString assetTitle READ assetTitle NOTIFY changed)
    Q_PROPERTY(QString assetSubtitle READ assetSubtitle NOTIFY changed)
    Q_PROPERTY(QString availableText READ availableText NOTIFY changed)
    Q_PROPERTY(QString toError READ toError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(bool offerRegister READ offerRegister NOTIFY changed)
    Q_PROPERTY(QString registerOfferText READ registerOfferText NOTIFY changed)
    // The transfer-limit line, "" when it is not shown.
    Q_PROPERTY(QString limitLine READ limitLine NOTIFY changed)
    Q_PROPERTY(QString amountSummary READ amountSummary NOTIFY changed)
    Q_PROPERTY(QString feeText READ feeText CONSTANT)
    // "" for a token: its total would mix two denominations.
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString infoText READ infoText NOTIFY changed)
    // The asset picker's rows: {denom, symbol, title, subtitle, current}.
    Q_PROPERTY(qelt::RecordListModel *assetList READ assetList CONSTANT)
    Q_PROPERTY(bool canReview READ canReview NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The text of the current stage, "" while not busy.
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)

public:
    explicit SendScreenModel(QObject *parent = nullptr);
    ~SendScreenModel() override;

    // The controller to read, the toasts for failures and the clipboard to paste from.
    // QML models find them in the wallet scope of their engine when they are complete;
    // C++ callers attach them.
    void attach(WalletController &controller, Toasts *toasts = nullptr,
                Clipboard *clipboard = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    // The amount field's filter: the part of `text` that matches, from its start,
    // "^\d*\.?\d{0,decimals}" ("^\d*" with 0 decimals), at most maxAmountLength() long.
    static QString filterAmount(const QString &text, int decimals);

    static int maxAmountLength();
    const QString &denom() const { return m_denom; }
    const QString &recipient() const { return m_recipient; }
    const QString &amount() const { return m_amount; }
    const QString &memo() const { return m_memo; }
    void setDenom(const QString &denom);
    void setRecipient(const QString &text);
    void setAmount(const QString &text);
    void setMemo(const QString &text);

    bool isToken() const;
    // The token being sent: the held one of the denomination, else its known metadata
    // with a balance of 0; none for the native coin.
    std::optional<TokenInfo> token() const;
    QString symbol() const;
    int decimals() const;
    // The amount in base units; none when the text does not parse.
    std::optional<BigInt> value() const;

    QString title() const;
    bool assetSectionShown() const;
    QString assetTitle() const;
    QString assetSubtitle() const;
    QString availableText() const;

    // Recipient rule; "" when there is no error.
    QString toError() const;
    // Amount rule; "" when there is no error.
    QString amountError() const;
    bool offerRegister() const;
    QString registerOfferText() const;
    QString limitLine() const;
    bool canReview() const;

    QString amountSummary() const;
    QString feeText() const;
    QString totalText() const;
    QString infoText() const;

    // The picker's rows: {denom, symbol, title, subtitle, current}, the native coin first.
    QVariantList assetRows() const;
    RecordListModel *assetList() const { return m_picker.model(); }

    bool busy() const { return m_stage.busy(); }
    QString stageText() const { return m_stage.text(); }
    std::optional<SendStage> stage() const { return m_stage.value(); }

    // A typed edit of the amount field: keeps what the field's filter accepts for the
    // current decimals; `amountReplaced` puts a refused edit back.
    Q_INVOKABLE void editAmount(const QString &text);
    // Puts the clipboard's text, trimmed, into the recipient field when it holds text.
    Q_INVOKABLE void pasteRecipient();
    // Max rule: fills the amount field with what can be sent.
    Q_INVOKABLE void max();
    // The picker closed with `denom`: another denomination becomes current and clears the
    // amount; the recipient and memo stay.
    Q_INVOKABLE void pickAsset(const QString &denom);
    // What the confirmation sheet shows, taken now and kept for confirm():
    // {recipient, amountText, totalText ("" for a token), fee (base units), memo (trimmed)}.
    // Null when the review rule does not hold.
    Q_INVOKABLE QVariant review();
    // The sheet was confirmed: sends what review() showed. `sent` on success; on failure
    // the stage clears and the error toast shows, every field as it was.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void changed();
    // The amount or the recipient was set from outside its field (MAX, the picker, the
    // filter, pasting): the field shows the new text.
    void amountReplaced();
    void recipientReplaced();
    void sent(const QString &txHash, const QString &amountText, const QString &recipient);

private:
    void updatePicker();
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
    void setStage(std::optional<SendStage> stage);
    QString nativeBalanceText() const;

    QPointer<WalletController> m_controller;
    AssetPickerList m_picker{this};
    QPointer<Toasts> m_toasts;
    Clipboard *m_clipboard = nullptr;
    QString m_denom = ChainConfig::native();
    QString m_recipient;
    QString m_amount;
    QString m_memo;
    ScreenStage m_stage;
    std::optional<Reviewed> m_reviewed;
};

} // namespace qelt
