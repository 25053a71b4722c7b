/*
 * Runs the send form on top of a shared amount entry, which holds the asset, recipient and amount,
 * while the memo is kept here. The getters turn the entry and the controller's state into texts
 * and decide between the limit line and the offer to register. review() copies the checked values
 * into a snapshot, confirm() takes that snapshot, and sendTask() sends from it. Later edits of the
 * form therefore do not alter a payment that was already confirmed.
 */
#include "screens/send/send_screen_model.h"

#include "core/amounts.h"
#include "core/format.h"
#include "core/identity.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "wallet/wallet_controller.h"

namespace qelt {

namespace {

AmountEntry::Rules sendRules()
{
    AmountEntry::Rules rules;
    // The %1 is left in the text here; the number of decimals depends on the chosen asset and is
    // not known yet.
    rules.parseError = QStringLiteral("Use a number with up to %1 decimals");
    rules.invalidAddress = QStringLiteral("Not a valid Qelt address (cosmos1…)");
    rules.pickerNamesIssuer = true;
    return rules;
}

} // namespace

SendScreenModel::SendScreenModel(QObject *parent) : EntryFormModel(sendRules(), parent)
{
    // Signal to signal: when the entry itself replaces the recipient, for instance on a paste, the
    // field hears of it through this model.
    connect(&entry(), &AmountEntry::recipientReplaced, this, &SendScreenModel::recipientReplaced);
}

SendScreenModel::~SendScreenModel() = default;

void SendScreenModel::attach(WalletController &controller, Toasts *toasts, Clipboard *clipboard)
{
    attachEntry(controller, toasts, clipboard);
}

void SendScreenModel::attachScope(WalletScope &scope)
{
    attach(scope.controller, &scope.toasts, scope.services.clipboard);
}

int SendScreenModel::maxAmountLength()
{
    return AmountEntry::maxAmountLength();
}

QString SendScreenModel::filterAmount(const QString &text, int decimals)
{
    return AmountEntry::filterAmount(text, decimals);
}

// ---- fields ---------------------------------------------------------------------------

void SendScreenModel::setDenom(const QString &denom)
{
    entry().setDenom(denom);
}

void SendScreenModel::setRecipient(const QString &text)
{
    entry().setRecipient(text);
}

void SendScreenModel::editAmount(const QString &text)
{
    // Refused while a transaction is under way, like pasting and max(), so the form keeps showing
    // the amount being sent.
    if (!busy())
        entry().editAmount(text);
}

void SendScreenModel::pasteRecipient()
{
    if (!busy())
        entry().pasteRecipient();
}

void SendScreenModel::setMemo(const QString &text)
{
    if (text == m_memo)
        return;
    m_memo = text;
    Q_EMIT changed();
}

// ---- derived values -------------------------------------------------------------------

bool SendScreenModel::isToken() const
{
    return entry().isToken();
}

QString SendScreenModel::symbol() const
{
    return entry().symbol();
}

QString SendScreenModel::title() const
{
    return QStringLiteral("Send ") + symbol();
}

bool SendScreenModel::assetSectionShown() const
{
    const WalletController *wallet = controller();
    // Without any held tokens there is nothing to choose from. A selected token keeps the section
    // visible even if the list is empty, so the user can still switch back.
    return isToken() || (wallet && !wallet->tokens().isEmpty());
}

QString SendScreenModel::assetSubtitle() const
{
    return entry().balanceText();
}

QString SendScreenModel::availableText() const
{
    return QStringLiteral("Available ") + assetSubtitle();
}

// ---- rules ----------------------------------------------------------------------------

QString SendScreenModel::toError() const
{
    return entry().recipientError();
}

bool SendScreenModel::offerRegister() const
{
    const WalletController *wallet = controller();
    // The transfer limit applies to Qelt amounts here, so tokens never lead to the offer.
    if (isToken() || !wallet)
        return false;
    const std::optional<IdentityInfo> &identity = wallet->identity();
    if (!identity || !identity->transferLimit)
        return false;
    const std::optional<BigInt> v = value();
    // The amount must exceed the limit: with a limit of 100, sending 100 makes no offer and 101
    // does. The offer is for accounts that registering can help, so registered, verified and
    // revoked ones are left out.
    return v && *v > *identity->transferLimit && identity->level == IdentityLevel::unregistered
        && !identity->revoked;
}

QString SendScreenModel::registerOfferText() const
{
    const WalletController *wallet = controller();
    const std::optional<IdentityParams> params =
        wallet ? wallet->identityParams() : std::optional<IdentityParams>();
    // Missing parameters give 0 in place of a limit, so the text can be read at any time, even
    // when the offer is not shown.
    return QStringLiteral("Register to send up to %1 Qelt")
        .arg(formatAmount(params ? params->registeredLimit : BigInt(0)));
}

QString SendScreenModel::limitLine() const
{
    const std::optional<BigInt> limit = entry().transferLimit();
    // The line gives way to anything that says more about the amount: the offer to register or an
    // amount error. It is also absent for tokens and when there is no limit value.
    if (offerRegister() || isToken() || !limit || !amountError().isEmpty())
        return QString();
    return limitText(limit);
}

// ---- summary --------------------------------------------------------------------------

QString SendScreenModel::amountSummary() const
{
    // A missing amount counts as zero, so the summary stays readable while the field is empty or
    // cannot be parsed.
    return formatUnits(value().value_or(BigInt(0)), decimals()) + QLatin1Char(' ') + symbol();
}

QString SendScreenModel::feeText() const
{
    return formatAmount(feePerMsg) + QStringLiteral(" Qelt");
}

QString SendScreenModel::totalText() const
{
    // A token amount and a fee in Qelt are different units and cannot be added, so tokens have no
    // total.
    if (isToken())
        return QString();
    return formatAmount(value().value_or(BigInt(0)) + feePerMsg) + QStringLiteral(" Qelt");
}

QString SendScreenModel::infoText() const
{
    // The 0.25 is written into both sentences and not taken from feePerMsg, so a change of that
    // constant does not reach them.
    return isToken()
        ? QStringLiteral("The network fee is always paid in Qelt: a flat 0.25 per transaction.")
        : QStringLiteral("The fee is a flat 0.25 Qelt per transaction, whatever the amount.");
}

// ---- asset picker ---------------------------------------------------------------------

void SendScreenModel::max()
{
    if (!busy())
        entry().max();
}

// ---- review and send ------------------------------------------------------------------

QVariant SendScreenModel::review()
{
    // Dropped before the check, so a refused review leaves no earlier snapshot for confirm() to
    // send.
    m_reviewed.reset();
    if (!canReview())
        return QVariant::fromValue(nullptr);
    Reviewed r;
    r.denom = denom();
    // Dereferencing relies on canReview() having ruled out a missing amount.
    r.value = *value();
    r.amountText = formatUnits(r.value, decimals()) + QLatin1Char(' ') + symbol();
    // Trimmed once here, so the sheet, the transaction and the success screen use the same
    // recipient.
    r.recipient = recipient().trimmed();
    r.memo = m_memo.trimmed();
    m_reviewed = r;
    return QVariantMap{
        {QStringLiteral("recipient"), r.recipient},
        {QStringLiteral("amountText"), r.amountText},
        {QStringLiteral("totalText"),
         isToken() ? QString() : formatAmount(r.value + feePerMsg) + QStringLiteral(" Qelt")},
        {QStringLiteral("fee"), toDecimal(feePerMsg)},
        {QStringLiteral("memo"), r.memo},
    };
}

void SendScreenModel::confirm()
{
    if (!m_reviewed || busy() || !controller())
        return;
    // Taking the snapshot out empties m_reviewed, so a repeated confirm() finds nothing to send
    // and each payment needs its own review.
    Reviewed reviewed = *std::exchange(m_reviewed, std::nullopt);
    sendTask(std::move(reviewed));
}


// The snapshot is passed by value and lives in the coroutine, so it stays valid through the wait
// even if the model goes away.
QCoro::Task<> SendScreenModel::sendTask(Reviewed reviewed)
{
    const QPointer<SendScreenModel> self(this);
    const QPointer<WalletController> wallet = controller();
    // Set before the wallet is called, so the form reports its progress from the first step on.
    setStage(SendStage::signing);
    QString hash;
    QString failure;
    try {
        hash = co_await wallet->send(
            reviewed.value, reviewed.denom, reviewed.memo,
            StageCallback(this, [this](SendStage stage) { setStage(stage); }),
            reviewed.recipient);
    } catch (...) {
        // The wallet may be gone by the time an error arrives; the description then gets an empty
        // endpoint.
        failure = describeError(std::current_exception(),
                                wallet ? wallet->endpoint() : QString());
    }
    // The screen may have closed meanwhile: the result is dropped, the transaction stands.
    if (!self)
        co_return;
    // An empty hash counts as a failure even when nothing was thrown; failed() then receives an
    // empty text.
    if (!failure.isEmpty() || hash.isEmpty()) {
        failed(failure);
        co_return;
    }
    // The stage stays until the success screen has replaced this one.
    Q_EMIT sent(hash, reviewed.amountText, reviewed.recipient);
}

} // namespace qelt
