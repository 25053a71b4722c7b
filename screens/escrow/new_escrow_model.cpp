/*
 * Holds the form for a new escrow, checks it and sends it. Errors, labels and balances are
 * computed from the fields and the controller whenever they are read, so a single `changed` signal
 * is enough to refresh them all. Sending takes two steps: review() freezes the checked values into
 * m_reviewed, and confirm() hands exactly those to createTask(), whatever the fields say by then.
 * While a stage is set the model is busy, which blocks pasting, changing the asset and another
 * review or confirmation.
 */
#include "screens/escrow/new_escrow_model.h"

#include "screens/send/asset_picker_rows.h"

#include "core/amounts.h"
#include "core/bech32.h"
#include "core/escrow/escrow.h"
#include "core/format.h"
#include "core/identity.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "platform/clipboard.h"
#include "screens/escrow/escrow_texts.h"
#include "wallet/escrow_service.h"
#include "wallet/wallet_controller.h"

namespace qelt {

namespace {

const QString kNative = QStringLiteral("qelm");
const QString kQelt = QStringLiteral("Qelt");

QVariantMap row(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

} // namespace

NewEscrowModel::NewEscrowModel(QObject *parent) : QObject(parent)
{
    // Every change of the form or the controller ends in `changed`; the picker's rows
    // follow only what they show.
    connect(this, &NewEscrowModel::changed, this, &NewEscrowModel::updatePicker);
    // Nothing has emitted `changed` yet, so the first rows are filled by hand.
    updatePicker();
}

NewEscrowModel::~NewEscrowModel() = default;

void NewEscrowModel::attach(WalletController &controller, EscrowService *service, Toasts *toasts,
                            Clipboard *clipboard)
{
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = &controller;
    m_service = service;
    m_toasts = toasts;
    m_clipboard = clipboard;
    // Signal to signal: news from the controller reaches QML and the picker as a change of the
    // form.
    connect(&controller, &WalletController::changed, this, &NewEscrowModel::changed);
    Q_EMIT changed();
}

void NewEscrowModel::componentComplete()
{
    if (m_controller)
        return;
    // The scope's escrow service may be null here: the form still attaches and can be filled in,
    // but confirm() then does nothing.
    WalletScope &scope = WalletScope::read(this);
    attach(scope.controller, scope.escrow, &scope.toasts, scope.services.clipboard);
}

void NewEscrowModel::setReceiver(const QString &text)
{
    // An unchanged text emits nothing, which keeps a field bound in both directions from looping.
    if (text == m_receiver)
        return;
    m_receiver = text;
    Q_EMIT changed();
}

void NewEscrowModel::setAmount(const QString &text)
{
    if (text == m_amount)
        return;
    m_amount = text;
    Q_EMIT changed();
}

void NewEscrowModel::setDescription(const QString &text)
{
    if (text == m_description)
        return;
    m_description = text;
    Q_EMIT changed();
}

void NewEscrowModel::pasteReceiver()
{
    const std::optional<QString> content = m_clipboard ? m_clipboard->text() : std::nullopt;
    // A blank clipboard must not wipe a typed receiver, and a running creation keeps the field as
    // it is.
    if (!content || content->trimmed().isEmpty() || busy())
        return;
    setReceiver(content->trimmed());
    Q_EMIT receiverReplaced();
}

std::optional<TokenInfo> NewEscrowModel::token() const
{
    if (m_denom == kNative)
        return std::nullopt;
    if (m_controller) {
        // Held tokens come first because they carry a balance. A token that is merely known gets a
        // balance of 0, so any amount above 0 is reported as too much.
        for (const TokenInfo &held : m_controller->tokens()) {
            if (held.denom == m_denom)
                return held;
        }
        if (const std::optional<TokenInfo> known = m_controller->tokenFor(m_denom))
            return known->withBalance(0);
    }
    return TokenInfo::unknown(m_denom);
}

int NewEscrowModel::decimals() const
{
    const std::optional<TokenInfo> t = token();
    return t ? t->decimals : ChainConfig::nativeDecimals;
}

std::optional<BigInt> NewEscrowModel::value() const
{
    // Depends on the current asset: the same text is a different number of base units when the
    // decimals differ. Empty when the text cannot be parsed.
    return parseUnits(m_amount.trimmed(), decimals());
}

QString NewEscrowModel::symbol() const
{
    return escrowSymbolOf(m_controller, m_denom);
}

QString NewEscrowModel::nativeBalanceText() const
{
    const std::optional<BigInt> balance = m_controller ? m_controller->balance() : std::optional<BigInt>();
    // A balance not known yet shows as "…" and not as 0.
    return balance ? formatAmount(*balance) : QStringLiteral("…");
}

QString NewEscrowModel::assetTitle() const
{
    const std::optional<TokenInfo> t = token();
    return t ? t->name : kQelt;
}

QString NewEscrowModel::assetSubtitle() const
{
    const std::optional<TokenInfo> t = token();
    if (t)
        return QStringLiteral("You have %1 %2").arg(t->format(t->balance), t->symbol);
    return QStringLiteral("You have %1 Qelt").arg(nativeBalanceText());
}

QString NewEscrowModel::receiverError() const
{
    const QString to = m_receiver.trimmed();
    // An untouched field shows no error; canReview() refuses the empty receiver by itself.
    if (to.isEmpty())
        return QString();
    if (!isValidAddress(to))
        return QStringLiteral("Not a valid address (cosmos1…)");
    if (m_controller && to == m_controller->address())
        return QStringLiteral("That is this wallet. The receiver must be someone else.");
    return QString();
}

QString NewEscrowModel::amountError() const
{
    if (m_amount.trimmed().isEmpty())
        return QString();
    const std::optional<BigInt> v = value();
    if (!v)
        return QStringLiteral("A number with up to %1 decimals").arg(decimals());
    if (*v <= 0)
        return QStringLiteral("Enter more than 0");
    const std::optional<BigInt> balance = m_controller ? m_controller->balance() : std::optional<BigInt>();
    // A token amount and the network fee come from different balances, so they are checked apart.
    // The transfer limit further down applies to the native coin alone.
    if (const std::optional<TokenInfo> t = token()) {
        if (*v > t->balance)
            return QStringLiteral("You have %1 %2").arg(t->format(t->balance), t->symbol);
        if (balance && *balance < feePerMsg)
            return QStringLiteral("You need 0.25 Qelt for the network fee");
        return QString();
    }
    // Amount and fee share one balance here: with 10 Qelt, 9.75 passes and 9.8 does not. An
    // unknown balance skips the check.
    if (balance && *v + feePerMsg > *balance)
        return QStringLiteral("Not enough Qelt to cover this and the 0.25 fee");
    const auto &identity = m_controller ? m_controller->identity() : std::optional<IdentityInfo>();
    // The limit itself is allowed: with a limit of 500 Qelt, 500 passes and anything above is
    // refused.
    if (identity && identity->transferLimit && *identity->transferLimit < *v) {
        return QStringLiteral("Above your limit of %1 Qelt per transaction (%2)")
            .arg(formatAmount(*identity->transferLimit), identityLevelLabel(identity->level));
    }
    return QString();
}

QString NewEscrowModel::descriptionError() const
{
    return escrowDescriptionError(m_description).value_or(QString());
}

QString NewEscrowModel::limitLine() const
{
    // An amount error takes precedence, so the hint and the error never show together.
    if (m_denom != kNative || !m_controller || !amountError().isEmpty())
        return QString();
    const std::optional<IdentityInfo> &identity = m_controller->identity();
    if (!identity || !identity->transferLimit)
        return QString();
    return QStringLiteral("Your Digital ID lets you put up to %1 Qelt in one escrow.")
        .arg(formatAmount(*identity->transferLimit));
}

bool NewEscrowModel::canReview() const
{
    const QString to = m_receiver.trimmed();
    // Empty fields report no error, so receiver and amount are also tested directly. An amount
    // that is missing or cannot be parsed counts as 0 and fails.
    return !to.isEmpty() && receiverError().isEmpty() && value().value_or(BigInt(0)) > 0
        && amountError().isEmpty() && descriptionError().isEmpty() && !busy();
}

void NewEscrowModel::updatePicker()
{
    // The rows are passed as a function, so building them is left to the picker.
    m_picker.update(nativeBalanceText(), m_controller ? m_controller->tokens() : QList<TokenInfo>(), m_denom,
                    [this] { return assetRows(); });
}

QVariantList NewEscrowModel::assetRows() const
{
    return assetPickerRows(nativeBalanceText(), m_controller ? m_controller->tokens() : QList<TokenInfo>(),
                           m_denom, false, [](const TokenInfo &t) { return escrowableDenom(t.denom); });
}

void NewEscrowModel::pickAsset(const QString &denom)
{
    if (denom.isEmpty() || denom == m_denom || busy())
        return;
    m_denom = denom;
    if (!m_amount.isEmpty()) {
        // The typed amount belonged to the old asset, with its own decimals and balance. The
        // signal tells the field that its text was replaced from outside.
        m_amount.clear();
        Q_EMIT amountReplaced();
    }
    Q_EMIT changed();
}

QVariant NewEscrowModel::review()
{
    // Dropped before the check, so that a refused review cannot leave an older one ready for
    // confirm().
    m_reviewed.reset();
    // Reaches QML as null, where an empty QVariant would be undefined.
    if (!canReview())
        return QVariant::fromValue(nullptr);
    Reviewed r;
    // canReview() has just required an amount above 0, so there is a value to read.
    r.value = *value();
    r.denom = m_denom;
    r.receiver = m_receiver.trimmed();
    r.description = m_description.trimmed();
    r.amountText = escrowAmountText(m_controller, m_denom, r.value);
    QVariantList rows{row(QStringLiteral("Receiver"), shortAddress(r.receiver, 12, 6))};
    if (!r.description.isEmpty())
        rows.append(row(QStringLiteral("Description"), r.description));
    // The fee is added only when it is in the same coin: 10 Qelt shows as 10.25, while a token
    // shows its own amount alone.
    rows.append(row(QStringLiteral("Leaves your wallet now"),
                    m_denom == kNative ? formatAmount(r.value + feePerMsg) + QStringLiteral(" Qelt with the fee")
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
    // Taking the review out means each one can be sent once; a second confirm() finds nothing
    // until review() runs again.
    createTask(*std::exchange(m_reviewed, std::nullopt));
}

void NewEscrowModel::setStage(std::optional<SendStage> stage)
{
    // Emits only when moveTo() returns true.
    if (m_stage.moveTo(stage))
        Q_EMIT changed();
}


// Takes the review by value, so the coroutine owns its copy across the await.
QCoro::Task<> NewEscrowModel::createTask(Reviewed reviewed)
{
    const QPointer<NewEscrowModel> self(this);
    const QPointer<EscrowService> service = m_service;
    // Copied before the await, because the model may be gone when an error has to be described.
    const QString endpoint = m_controller ? m_controller->endpoint() : QString();
    // Set before the await, so the form is already busy when control first returns to the caller.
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
        // Ends busy(), so the unchanged fields can be reviewed and sent again.
        setStage(std::nullopt);
        if (m_toasts)
            m_toasts->showError(failure);
        co_return;
    }
    // The stage stays until the form has closed.
    Q_EMIT created(QStringLiteral("Escrow created: %1 for %2.")
                       .arg(reviewed.amountText, shortAddress(reviewed.receiver, 10, 4)));
}

} // namespace qelt
