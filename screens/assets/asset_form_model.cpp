/*
 * Runs the common life of an asset form: it adds the form's fee to the network fee, weighs the
 * total against the balance it was given, hands out the confirmation data and submits one message.
 * A derived form supplies the rules, texts and message through virtual methods. Control goes from
 * review() to confirm() to submitTask(), and confirm() acts only on a mark that review() left in
 * m_reviewed. The changed() signal tells QML to read the properties again.
 */
#include "screens/assets/asset_form_model.h"

#include "core/amounts.h"
#include "core/bech32.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "wallet/asset_service.h"
#include "wallet/wallet_controller.h"

namespace qelt {

AssetFormModel::AssetFormModel(QObject *parent) : QObject(parent), m_entry(AmountEntry::Rules(), this)
{
    connect(&m_entry, &AmountEntry::changed, this, &AssetFormModel::changed);
}

AssetFormModel::~AssetFormModel() = default;

void AssetFormModel::attach(AssetService *service, Toasts *toasts, Clipboard *clipboard)
{
    m_service = service;
    m_toasts = toasts;
    m_entry.attach(nullptr, clipboard);
}

void AssetFormModel::componentComplete()
{
    if (m_service)
        return;
    WalletScope &scope = WalletScope::read(this);
    attach(scope.assets, &scope.toasts, scope.services.clipboard);
}

void AssetFormModel::setSetup(const AssetFormSetup &setup)
{
    m_setup = setup;
    Q_EMIT changed();
}

QVariant AssetFormModel::setupVariant() const
{
    return QVariant::fromValue(m_setup);
}

void AssetFormModel::setSetupVariant(const QVariant &setup)
{
    // A value of another type is ignored: the earlier setup stays and changed() is not sent.
    if (setup.canConvert<AssetFormSetup>())
        setSetup(setup.value<AssetFormSetup>());
}

QString AssetFormModel::note() const
{
    return defaultNote();
}

QString AssetFormModel::defaultNote()
{
    return QStringLiteral("Asset fees go to the network's validators, like transaction fees. If the "
                          "fee changes before your transaction lands, it fails instead of charging more.");
}

QString AssetFormModel::addressError(const QString &text)
{
    // Empty text gives no error, so a form that needs an address has to check for an empty field
    // in ready().
    if (text.isEmpty() || isValidAddress(text))
        return QString();
    return QStringLiteral("Not a valid address (cosmos1…)");
}

QString AssetFormModel::qelt(const BigInt &amount)
{
    return formatAmount(amount) + QStringLiteral(" Qelt");
}

void AssetFormModel::pasteRecipient()
{
    if (!busy())
        m_entry.pasteRecipient();
}

// ---- fees -----------------------------------------------------------------------------

BigInt AssetFormModel::total() const
{
    return fee() + feePerMsg;
}

QString AssetFormModel::feeText() const
{
    return fee() > 0 ? qelt(fee()) : QString();
}

QString AssetFormModel::networkFeeText() const
{
    return qelt(feePerMsg);
}

QString AssetFormModel::totalText() const
{
    return qelt(total());
}

bool AssetFormModel::affordable() const
{
    // Equality passes: with a total of 5 and a balance of 5 the fees are covered and 0 is left.
    return m_setup.balance >= total();
}

QString AssetFormModel::balanceAfterText() const
{
    return affordable() ? qelt(m_setup.balance - total()) : QStringLiteral("Not enough Qelt");
}

bool AssetFormModel::canReview() const
{
    return ready() && affordable() && !busy();
}


void AssetFormModel::setStage(std::optional<SendStage> stage)
{
    if (m_stage.moveTo(stage))
        Q_EMIT changed();
}

// ---- review and submission ------------------------------------------------------------

QVariant AssetFormModel::review()
{
    // The mark falls before the checks, so a refused review also cancels the one granted before
    // it.
    m_reviewed = false;
    if (!canReview())
        return QVariant::fromValue(nullptr);
    const AssetSummary s = summary();
    QVariantList rows;
    for (const auto &[label, value] : s.rows)
        rows.append(QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}});
    m_reviewed = true;
    return QVariantMap{
        {QStringLiteral("heading"), title()},
        {QStringLiteral("title"), s.title},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("feeLabel"), feeLabel()},
        {QStringLiteral("feeText"), feeText()},
        {QStringLiteral("networkFeeText"), networkFeeText()},
        {QStringLiteral("totalText"), totalText()},
    };
}

void AssetFormModel::confirm()
{
    // The exchange comes first, so the mark is spent even when the other checks refuse.
    // canReview() is asked again because the fields can change after the review.
    if (!std::exchange(m_reviewed, false) || !canReview() || !m_service)
        return;
    // The returned task is dropped: a QCoro task starts at once and runs on without its owner.
    submitTask();
}

QCoro::Task<> AssetFormModel::submitTask()
{
    // The form can be destroyed while the submission is suspended; this pointer then turns null,
    // where `this` would dangle.
    const QPointer<AssetFormModel> self(this);
    const QPointer<AssetService> service = m_service;
    setStage(SendStage::signing);
    QString failure;
    QString success;
    try {
        // Built now, after the confirmation, from the fields as they stand.
        const EncodedMsg msg = message();
        // Taken before the wait, since the form may be gone afterwards.
        success = successText();
        co_await service->submitAsset(msg, StageCallback(this, [this](SendStage stage) { setStage(stage); }));
    } catch (...) {
        // Exceptions from message() and successText() end here too, so a message that cannot be
        // built is reported like a failed submission.
        WalletController *controller = service ? service->controller() : nullptr;
        failure = describeError(std::current_exception(), controller ? controller->endpoint() : QString());
    }
    // The form may have closed meanwhile: the result is dropped, the transaction stands.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        // The mark was spent in confirm(), so another try has to pass through review() again.
        setStage(std::nullopt);
        if (m_toasts)
            m_toasts->showError(failure);
        co_return;
    }
    if (m_toasts) {
        m_toasts->hide();
        m_toasts->showSuccess(success);
    }
    // The stage stays until the form has closed.
    Q_EMIT succeeded();
}

} // namespace qelt
