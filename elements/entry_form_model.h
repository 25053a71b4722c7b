#pragma once

#include "core/assets.h"
#include "core/bigint.h"
#include "elements/amount_entry.h"
#include "elements/toasts.h"
#include "wallet/screen_stage.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qelt {

class Clipboard;
class Toasts;
class WalletController;
class WalletScope;
enum class SendStage;

// The frame of a form that moves an amount of an asset to an address in one transaction
// (send, new escrow): its AmountEntry with the amount field, its rule and the asset
// picker, the submission's stage and the toasts for a failure. Each form adds its own
// fields, texts and operation.
class EntryFormModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS

    // The amount text as it stands.
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY changed)
    Q_PROPERTY(QString amountError READ amountError NOTIFY changed)
    Q_PROPERTY(QString assetTitle READ assetTitle NOTIFY changed)
    // The asset picker's rows: {denom, symbol, title, subtitle, current}.
    Q_PROPERTY(qelt::RecordListModel *assetList READ assetList CONSTANT)
    Q_PROPERTY(bool canReview READ canReview NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The text of the current stage, "" while not busy.
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)

public:
    EntryFormModel(AmountEntryRules rules, QObject *parent);
    ~EntryFormModel() override;

    void classBegin() override {}
    // QML forms find what they need in the wallet scope of their engine when complete;
    // C++ callers attach it before.
    void componentComplete() override;

    const QString &denom() const { return m_entry.denom(); }
    const QString &amount() const { return m_entry.amount(); }
    void setAmount(const QString &text) { m_entry.setAmount(text); }
    std::optional<TokenInfo> token() const { return m_entry.token(); }
    int decimals() const { return m_entry.decimals(); }
    // The amount in base units; none when the text does not parse.
    std::optional<BigInt> value() const { return m_entry.value(); }
    QString amountError() const { return m_entry.amountError(); }
    QString assetTitle() const { return m_entry.assetTitle(); }
    // The picker's rows: {denom, symbol, title, subtitle, current}, the native coin first.
    QVariantList assetRows() const { return m_entry.assetRows(); }
    RecordListModel *assetList() const { return m_entry.assetList(); }
    // The address is set and valid, the amount passes its rule, and no submission runs.
    virtual bool canReview() const;

    bool busy() const { return m_stage.busy(); }
    QString stageText() const { return m_stage.text(); }
    std::optional<SendStage> stage() const { return m_stage.value(); }

    // The picker closed with `denom`: another denomination becomes current and clears the
    // amount; the other fields stay.
    Q_INVOKABLE void pickAsset(const QString &denom);

Q_SIGNALS:
    void changed();
    // The amount was set from outside its field (MAX, the picker, the filter).
    void amountReplaced();

protected:
    // Takes the controller, toasts and clipboard; each change of the controller ends in
    // `changed`.
    void attachEntry(WalletController &controller, Toasts *toasts, Clipboard *clipboard);
    // Attaches what the form needs from the scope.
    virtual void attachScope(WalletScope &scope) = 0;
    AmountEntry &entry() { return m_entry; }
    const AmountEntry &entry() const { return m_entry; }
    WalletController *controller() const { return m_entry.controller(); }
    Toasts *toasts() const { return m_toasts; }
    void setStage(std::optional<SendStage> stage);
    // A failed submission: the stage clears and the error toast shows the description,
    // every field as it was.
    void failed(const QString &description);

private:
    AmountEntry m_entry;
    QPointer<Toasts> m_toasts;
    ScreenStage m_stage;
};

} // namespace qelt
