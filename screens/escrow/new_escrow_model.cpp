/*
 * Drives the form that creates an escrow, from typed fields through a confirmation step to the
 * service call. Receiver, amount and asset live in the shared entry of the base class, and only
 * the description is kept here. Control passes from review(), which freezes the checked input into
 * a snapshot, to confirm(), which consumes that snapshot, and on to createTask(), which awaits the
 * service and reports success or failure. Because confirm() reads nothing but the snapshot,
 * review() must have succeeded first.
 */
#include "screens/escrow/new_escrow_model.h"

#include "core/amounts.h"
#include "core/escrow/escrow.h"
#include "core/format.h"
#include "core/identity.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "screens/escrow/escrow_texts.h"
#include "wallet/escrow_service.h"
#include "wallet/wallet_controller.h"

namespace qelt {

namespace {

AmountEntry::Rules escrowRules()
{
    AmountEntry::Rules rules;
    rules.wholeNumbers.clear();
    rules.ownAddress = QStringLiteral("That is this wallet. The receiver must be someone else.");
    // Limits the asset picker to tokens whose denomination an escrow accepts.
    rules.pickable = [](const TokenInfo &t) { return escrowableDenom(t.denom); };
    return rules;
}

QVariantMap row(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

NewEscrowModel::NewEscrowModel(QObject *parent) : EntryFormModel(escrowRules(), parent)
{
    connect(&entry(), &AmountEntry::recipientReplaced, this, &NewEscrowModel::receiverReplaced);
}

NewEscrowModel::~NewEscrowModel() = default;

void NewEscrowModel::attach(WalletController &controller, EscrowService *service, Toasts *toasts,
                            Clipboard *clipboard)
{
    m_service = service;
    attachEntry(controller, toasts, clipboard);
}

void NewEscrowModel::attachScope(WalletScope &scope)
{
    attach(scope.controller, scope.escrow, &scope.toasts, scope.services.clipboard);
}

void NewEscrowModel::setReceiver(const QString &text)
{
    entry().setRecipient(text);
}

void NewEscrowModel::setDescription(const QString &text)
{
    // Setting the same text again emits nothing, so a two-way binding with the field settles
    // instead of looping.
    if (text == m_description)
        return;
    m_description = text;
    Q_EMIT changed();
}

void NewEscrowModel::pasteReceiver()
{
    // While a creation runs, pasting is ignored, so the receiver on screen stays as it was.
    if (!busy())
        entry().pasteRecipient();
}

QString NewEscrowModel::symbol() const
{
    return escrowSymbolOf(controller(), denom());
}

QString NewEscrowModel::assetSubtitle() const
{
    return QStringLiteral("You have ") + entry().balanceText();
}

QString NewEscrowModel::receiverError() const
{
    return entry().recipientError();
}

QString NewEscrowModel::descriptionError() const
{
    return escrowDescriptionError(m_description).value_or(QString());
}

QString NewEscrowModel::limitLine() const
{
    const std::optional<BigInt> limit = entry().transferLimit();
    // The line concerns the native coin alone and needs a known limit. An amount error hides it,
    // so the two texts don't appear together.
    if (entry().isToken() || !limit || !amountError().isEmpty())
        return QString();
    return QStringLiteral("Your Digital ID lets you put up to %1 Qelt in one escrow.").arg(formatAmount(*limit));
}

bool NewEscrowModel::canReview() const
{
    return EntryFormModel::canReview() && descriptionError().isEmpty();
}

QVariant NewEscrowModel::review()
{
    // Dropped before the check, so that a failed review leaves nothing for confirm() to create
    // from an earlier one.
    m_reviewed.reset();
    if (!canReview())
        return QVariant::fromValue(nullptr);
    Reviewed r;
    r.value = *value();
    r.denom = denom();
    r.receiver = receiver().trimmed();
    r.description = m_description.trimmed();
    r.amountText = escrowAmountText(controller(), r.denom, r.value);
    // Only the sheet gets the shortened address; the snapshot keeps the full one for the service.
    QVariantList rows{row(QStringLiteral("Receiver"), shortAddress(r.receiver, 12, 6))};
    if (!r.description.isEmpty())
        rows.append(row(QStringLiteral("Description"), r.description));
    // For the native coin the fee comes out of the same balance, so the row shows the sum: an
    // amount of 500 base units with a fee of 20 is formatted from 520. A token's units can't be
    // added to the fee, so its row shows the token amount alone.
    rows.append(row(QStringLiteral("Leaves your wallet now"),
                    !entry().isToken() ? formatAmount(r.value + feePerMsg) + QStringLiteral(" Qelt with the fee")
                                       : r.amountText));
    m_reviewed = r;
    return QVariantMap{
        {QStringLiteral("heading"), QStringLiteral("Create escrow")},
        {QStringLiteral("bigText"), r.amountText},
        {QStringLiteral("explanation"),
         QStringLiteral("The money is held by the escrow contract. It goes to the receiver only when you both "
                        "approve release, and comes back to you when you both approve cancel. The norvale admin "
                        "can settle it if you can't agree.")},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("button"), QStringLiteral("Confirm and create")},
    };
}

void NewEscrowModel::confirm()
{
    if (!m_reviewed || busy() || !m_service)
        return;
    // Taking the snapshot out empties it, so a second confirm() does nothing until review() has
    // run again.
    createTask(*std::exchange(m_reviewed, std::nullopt));
}


QCoro::Task<> NewEscrowModel::createTask(Reviewed reviewed)
{
    // The form can be destroyed while the service works. The guard, the endpoint and the by-value
    // parameter live in the coroutine's frame, so they stay readable after the await, when members
    // may be gone.
    const QPointer<NewEscrowModel> self(this);
    const QPointer<EscrowService> service = m_service;
    const QString endpoint = controller() ? controller()->endpoint() : QString();
    setStage(SendStage::signing);
    QString failure;
    try {
        co_await service->escrowCreate(reviewed.value, reviewed.denom, reviewed.description,
                                       StageCallback(this, [this](SendStage stage) { setStage(stage); }),
                                       reviewed.receiver);
    } catch (...) {
        failure = describeError(std::current_exception(), endpoint);
    }
    // A form closed meanwhile drops the result; the transaction stands.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        // Reached only while the form still exists, since this touches its stage.
        failed(failure);
        co_return;
    }
    // The stage stays until the form has closed.
    Q_EMIT created(QStringLiteral("Escrow created: %1 for %2.")
                       .arg(reviewed.amountText, shortAddress(reviewed.receiver, 10, 4)));
}

} // namespace qelt
