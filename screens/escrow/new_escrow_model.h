#pragma once

#include "core/assets.h"
#include "core/bigint.h"
#include "screens/send/asset_picker_rows.h"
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

class Clipboard;
class EscrowService;
class Toasts;
class WalletController;
enum class SendStage;

// State and rules of the new escrow form: receiver, amount and description with their
// errors, the asset held (native coin or an escrowable token), the limit line, the picker's
// rows, the confirmation sheet's data and the creation with its stages. It follows the
// controller, so balances and limits stay current while the form is open.
class NewEscrowModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QString denom READ denom NOTIFY changed)
    Q_PROPERTY(QString receiver READ receiver WRITE setReceiver NOTIFY changed)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString assetTitle READ assetTitle NOTIFY changed)
    Q_PROPERTY(QString assetSubtitle READ assetSubtitle NOTIFY changed)
    Q_PROPERTY(QString receiverError READ receiverError NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString descriptionError READ descriptionError NOTIFY changed)
    // Characters (code points) of the description as typed.
    Q_PROPERTY(int descriptionLength READ descriptionLength NOTIFY changed)
    // "" when the line is not shown.
    Q_PROPERTY(QString limitLine READ limitLine NOTIFY changed)
    // The asset picker's rows: {denom, symbol, title, subtitle, current}.
    Q_PROPERTY(qelt::RecordListModel *assetList READ assetList CONSTANT)
    Q_PROPERTY(bool canReview READ canReview NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)

public:
    explicit NewEscrowModel(QObject *parent = nullptr);
    ~NewEscrowModel() override;

    void attach(WalletController &controller, EscrowService *service, Toasts *toasts = nullptr,
                Clipboard *clipboard = nullptr);
    void classBegin() override {}
    void componentComplete() override;

    const QString &denom() const { return m_denom; }
    const QString &receiver() const { return m_receiver; }
    const QString &amount() const { return m_amount; }
    const QString &description() const { return m_description; }
    void setReceiver(const QString &text);
    void setAmount(const QString &text);
    void setDescription(const QString &text);

    // The held token of the current denomination; none for the native coin.
    std::optional<TokenInfo> token() const;
    int decimals() const;
    std::optional<BigInt> value() const;
    QString symbol() const;
    QString assetTitle() const;
    QString assetSubtitle() const;

    QString receiverError() const;
    QString amountError() const;
    QString descriptionError() const;
    int descriptionLength() const { return int(m_description.toUcs4().size()); }
    QString limitLine() const;
    bool canReview() const;
    // {denom, symbol, title, subtitle, current}: the native coin, then escrowable held tokens.
    QVariantList assetRows() const;
    RecordListModel *assetList() const { return m_picker.model(); }

    bool busy() const { return m_stage.busy(); }
    QString stageText() const { return m_stage.text(); }

    Q_INVOKABLE void pasteReceiver();
    // The picker closed with `denom`: a different one becomes current and clears the amount.
    Q_INVOKABLE void pickAsset(const QString &denom);
    // The confirmation sheet's data, taken now and kept for confirm():
    // {heading, bigText, explanation, rows: [{label, value}], button}. Null when not ready.
    Q_INVOKABLE QVariant review();
    // Creates what review() showed. `created` with the success text; on failure the stage
    // clears and the error toast shows, the fields as they were.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void changed();
    // The amount or the receiver was set from outside its field.
    void amountReplaced();
    void receiverReplaced();
    void created(const QString &message);

private:
    void updatePicker();
    struct Reviewed {
        BigInt value;
        QString denom;
        QString receiver;
        QString description;
        QString amountText;
    };

    QCoro::Task<> createTask(Reviewed reviewed);
    void setStage(std::optional<SendStage> stage);
    QString nativeBalanceText() const;

    QPointer<WalletController> m_controller;
    AssetPickerList m_picker{this};
    QPointer<EscrowService> m_service;
    QPointer<Toasts> m_toasts;
    Clipboard *m_clipboard = nullptr;
    QString m_denom = QStringLiteral("qelm");
    QString m_receiver;
    QString m_amount;
    QString m_description;
    ScreenStage m_stage;
    std::optional<Reviewed> m_reviewed;
};

} // namespace qelt
