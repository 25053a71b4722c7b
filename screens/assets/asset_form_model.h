#pragma once

#include "core/assets.h"
#include "core/bigint.h"
#include "core/tx.h"
#include "elements/amount_entry.h"
#include "wallet/screen_stage.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class AssetService;
class Clipboard;
class Toasts;
class WalletController;
enum class SendStage;

// What the opener of a form hands it, read once when the form opens: the module's
// parameters, the native balance as the opener knew it, and the record acted on.
struct AssetFormSetup {
    AssetParams params;
    BigInt balance;
    QString address;                 // the wallet's
    QSet<QString> ownClassIds;       // collections this wallet created
    std::optional<TokenInfo> token;  // mint tokens
    std::optional<NftClass> nftClass; // mint an NFT; the NFT's collection when sending
    std::optional<Nft> nft;          // send an NFT
};

// What the confirmation sheet shows: its title and the operation's own rows.
struct AssetSummary {
    QString title;
    QList<QPair<QString, QString>> rows;
};

// The frame shared by the asset forms: fees, total, balance after, the review data and
// the one submission with its stages. Each form adds its fields and rules.
class AssetFormModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_UNCREATABLE("A base of the asset forms")

    // An AssetFormSetup in a QVariant, as the opener made it.
    Q_PROPERTY(QVariant setup READ setupVariant WRITE setSetupVariant NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString feeLabel READ feeLabel NOTIFY changed)
    // "" when the form carries no asset fee.
    Q_PROPERTY(QString feeText READ feeText NOTIFY changed)
    Q_PROPERTY(QString networkFeeText READ networkFeeText CONSTANT)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool affordable READ affordable NOTIFY changed)
    // "Not enough Qelt" when the balance does not cover the total.
    Q_PROPERTY(QString balanceAfterText READ balanceAfterText NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool canReview READ canReview NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)
    // The address field's text, for the forms that have one.
    Q_PROPERTY(QString recipient READ recipient WRITE setRecipient NOTIFY changed)

public:
    explicit AssetFormModel(QObject *parent = nullptr);
    ~AssetFormModel() override;

    // The service to submit through, the toasts and the clipboard. QML forms find them in
    // their engine's wallet scope when complete; C++ callers attach them.
    void attach(AssetService *service, Toasts *toasts = nullptr, Clipboard *clipboard = nullptr);
    void classBegin() override {}
    void componentComplete() override;

    const AssetFormSetup &setup() const { return m_setup; }
    void setSetup(const AssetFormSetup &setup);
    QVariant setupVariant() const;
    void setSetupVariant(const QVariant &setup);

    virtual QString title() const = 0;
    virtual QString feeLabel() const = 0;
    virtual BigInt fee() const = 0;
    virtual QString note() const;
    // Whether the form's own rules all pass.
    virtual bool ready() const = 0;
    virtual AssetSummary summary() const = 0;
    virtual EncodedMsg message() const = 0;
    virtual QString successText() const = 0;

    BigInt total() const;
    QString feeText() const;
    QString networkFeeText() const;
    QString totalText() const;
    bool affordable() const;
    QString balanceAfterText() const;
    bool canReview() const;
    bool busy() const { return m_stage.busy(); }
    std::optional<SendStage> stage() const { return m_stage.value(); }
    QString stageText() const { return m_stage.text(); }

    const QString &recipient() const { return m_entry.recipient(); }
    void setRecipient(const QString &text) { m_entry.setRecipient(text); }
    // Puts the clipboard's text, trimmed, into the address field when it holds text.
    Q_INVOKABLE void pasteRecipient();

    // The confirmation sheet's data, taken now: {heading, title, rows: [{label, value}],
    // feeLabel, feeText ("" without a fee), networkFeeText, totalText}. Null unless Review
    // is enabled.
    Q_INVOKABLE QVariant review();
    // The sheet was confirmed: builds the message from the fields as they are and submits
    // it. `succeeded` once it is in a block; on failure the error toast shows and the
    // fields stay as they were.
    Q_INVOKABLE void confirm();

    // The default note under the fees.
    static QString defaultNote();
    // The address rule of the forms: "" or "Not a valid address (cosmos1…)".
    static QString addressError(const QString &text);
    // "{formatAmount(amount)} Qelt".
    static QString qelt(const BigInt &amount);

Q_SIGNALS:
    void changed();
    void succeeded();

protected:
    // The address and amount entry of the forms that have them.
    AmountEntry &entry() { return m_entry; }
    const AmountEntry &entry() const { return m_entry; }
    // Sets `field` and notifies when it changed.
    template <typename T>
    void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }
private:
    QCoro::Task<> submitTask();
    void setStage(std::optional<SendStage> stage);

    AssetFormSetup m_setup;
    QPointer<AssetService> m_service;
    QPointer<Toasts> m_toasts;
    ScreenStage m_stage;
    bool m_reviewed = false;
    AmountEntry m_entry;
};

} // namespace qelt

Q_DECLARE_METATYPE(qelt::AssetFormSetup)
