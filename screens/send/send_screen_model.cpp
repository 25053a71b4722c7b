/*
 * Runs a transfer form from typing to sending. Field edits store text, and the errors, limits and
 * totals are worked out from it and the controller whenever they are read; `changed` tells readers
 * to ask again and also refreshes the picker. A controller comes from attach(), or from the wallet
 * scope when QML completes the object. Sending goes through review(), which takes a snapshot, then
 * confirm(), which uses it up, then sendTask(), which ends in `sent` or an error toast.
 */
#include "screens/send/send_screen_model.h"

#include "screens/send/asset_picker_rows.h"

#include "core/amounts.h"
#include "core/bech32.h"
#include "core/format.h"
#include "core/identity.h"
#include "elements/toasts.h"
#include "elements/wallet_scope.h"
#include "platform/clipboard.h"
#include "wallet/wallet_controller.h"

#include <QRegularExpression>

namespace qelt {

namespace {

const QString kNative = ChainConfig::native();
const QString kQelt = ChainConfig::coinName();

} // namespace

SendScreenModel::SendScreenModel(QObject *parent) : QObject(parent)
{
    // Every change of the form or the controller ends in `changed`; the picker's rows
    // follow only what they show.
    connect(this, &SendScreenModel::changed, this, &SendScreenModel::updatePicker);
    // Fills the picker before a controller is attached: one native row with "…" for the balance.
    updatePicker();
}

SendScreenModel::~SendScreenModel() = default;

void SendScreenModel::attach(WalletController &controller, Toasts *toasts, Clipboard *clipboard)
{
    // Drops the earlier controller's connections, so a second attach() does not leave this form
    // following two controllers.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = &controller;
    m_toasts = toasts;
    m_clipboard = clipboard;
    connect(&controller, &WalletController::changed, this, &SendScreenModel::changed);
    Q_EMIT changed();
}

void SendScreenModel::componentComplete()
{
    if (m_controller)
        return;
    WalletScope &scope = WalletScope::read(this);
    attach(scope.controller, &scope.toasts, scope.services.clipboard);
}

int SendScreenModel::maxAmountLength()
{
    return kMaxAmountLength;
}

// Returns the longest usable start of the text. With 6 decimals "12.3456789" becomes "12.345678"
// and "1,5" becomes "1"; with 0 decimals "12.5" becomes "12".
QString SendScreenModel::filterAmount(const QString &text, int decimals)
{
    const QString pattern = decimals > 0
        ? QStringLiteral("^\\d*\\.?\\d{0,%1}").arg(decimals)
        : QStringLiteral("^\\d*");
    const QRegularExpression re(pattern);
    // \d of a QRegularExpression also takes digits of other scripts; parseUnits refuses
    // them, so they are kept out of the field as well.
    QString ascii;
    // The length is capped before the loop, so a huge paste costs no more than kMaxAmountLength
    // steps.
    for (const QChar c : QStringView(text).first(std::min<qsizetype>(text.size(), kMaxAmountLength))) {
        if (c.isDigit() && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            break;
        ascii.append(c);
    }
    // Each part of the pattern is optional, so it matches whatever the text is, at worst with an
    // empty result.
    return re.match(ascii).captured(0);
}

// ---- fields ---------------------------------------------------------------------------

void SendScreenModel::setDenom(const QString &denom)
{
    // Leaves the amount as it is, unlike pickAsset(), which clears it.
    if (denom == m_denom)
        return;
    m_denom = denom;
    Q_EMIT changed();
}

void SendScreenModel::setRecipient(const QString &text)
{
    if (text == m_recipient)
        return;
    m_recipient = text;
    Q_EMIT changed();
}

void SendScreenModel::setAmount(const QString &text)
{
    if (text == m_amount)
        return;
    m_amount = text;
    Q_EMIT changed();
}

void SendScreenModel::editAmount(const QString &text)
{
    if (busy())
        return;
    const QString accepted = filterAmount(text, decimals());
    setAmount(accepted);
    // Needed even when setAmount() saw no change: with "5" stored, typing "5x" is filtered back to
    // "5" and emits nothing, yet the field still shows the "x".
    if (accepted != text)
        Q_EMIT amountReplaced();
}

void SendScreenModel::pasteRecipient()
{
    const std::optional<QString> content = m_clipboard ? m_clipboard->text() : std::nullopt;
    // A blank clipboard leaves the recipient untouched rather than clearing it.
    if (!content || content->trimmed().isEmpty() || busy())
        return;
    setRecipient(content->trimmed());
    Q_EMIT recipientReplaced();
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
    return m_denom != kNative;
}

// Empty means the native coin, and callers use that to choose between the two kinds of asset. A
// held token comes with its balance; one the controller knows but does not list as held gets
// balance 0.
std::optional<TokenInfo> SendScreenModel::token() const
{
    if (!isToken())
        return std::nullopt;
    if (m_controller) {
        for (const TokenInfo &held : m_controller->tokens()) {
            if (held.denom == m_denom)
                return held;
        }
        if (const std::optional<TokenInfo> known = m_controller->tokenFor(m_denom))
            return known->withBalance(0);
    }
    // Unknown to the chain: nothing held, so nothing can be sent of it.
    return TokenInfo::unknown(m_denom);
}

QString SendScreenModel::symbol() const
{
    const std::optional<TokenInfo> t = token();
    return t ? t->symbol : kQelt;
}

int SendScreenModel::decimals() const
{
    const std::optional<TokenInfo> t = token();
    return t ? t->decimals : ChainConfig::nativeDecimals;
}

// Depends on the selected asset as well as the text, because the same digits scale by its
// decimals. Empty when the text does not parse.
std::optional<BigInt> SendScreenModel::value() const
{
    return parseUnits(m_amount, decimals());
}

QString SendScreenModel::nativeBalanceText() const
{
    const std::optional<BigInt> balance =
        m_controller ? m_controller->balance() : std::optional<BigInt>();
    return balance ? formatAmount(*balance) : QStringLiteral("…");
}

QString SendScreenModel::title() const
{
    return QStringLiteral("Send ") + symbol();
}

bool SendScreenModel::assetSectionShown() const
{
    // Stays visible for a selected token even when no tokens are held, so the user can still
    // switch back.
    return isToken() || (m_controller && !m_controller->tokens().isEmpty());
}

QString SendScreenModel::assetTitle() const
{
    const std::optional<TokenInfo> t = token();
    return t ? t->name : kQelt;
}

QString SendScreenModel::assetSubtitle() const
{
    const std::optional<TokenInfo> t = token();
    if (t)
        return formatUnits(t->balance, t->decimals) + QLatin1Char(' ') + t->symbol;
    return nativeBalanceText() + QStringLiteral(" Qelt");
}

QString SendScreenModel::availableText() const
{
    return QStringLiteral("Available ") + assetSubtitle();
}

// ---- rules ----------------------------------------------------------------------------

QString SendScreenModel::toError() const
{
    const QString to = m_recipient.trimmed();
    // An empty field is not an error here; canReview() rejects it separately.
    if (to.isEmpty() || isValidAddress(to))
        return QString();
    return QStringLiteral("Not a valid Qelt address (cosmos1…)");
}

// Returns the first problem found: number format, then sign, then funds, then the identity limit.
// Balance checks apply once the balance is known. An empty amount gives no message.
QString SendScreenModel::amountError() const
{
    if (m_amount.isEmpty())
        return QString();
    const int places = decimals();
    const std::optional<BigInt> v = value();
    if (!v) {
        return places > 0 ? QStringLiteral("Use a number with up to %1 decimals").arg(places)
                          : QStringLiteral("Whole numbers only");
    }
    if (*v <= 0)
        return QStringLiteral("Enter more than 0");
    const std::optional<BigInt> balance =
        m_controller ? m_controller->balance() : std::optional<BigInt>();
    if (const std::optional<TokenInfo> t = token()) {
        // A token transfer is never held against the identity transfer limit.
        if (*v > t->balance)
            return QStringLiteral("You have %1 %2").arg(formatUnits(t->balance, t->decimals), t->symbol);
        // The amount and the fee come from different balances here, so each is checked against its
        // own.
        if (balance && *balance < feePerMsg)
            return QStringLiteral("You need 0.25 Qelt for the network fee");
        return QString();
    }
    // Amount and fee come out of one balance: with 10 Qelt, 9.8 fails because 10.05 would be
    // needed, while 9.75 passes.
    if (balance && *v + feePerMsg > *balance)
        return QStringLiteral("Not enough Qelt to cover this and the 0.25 fee");
    const auto &identity = m_controller ? m_controller->identity() : std::optional<IdentityInfo>();
    // The limit is compared with the amount alone, without the fee. An identity with no limit set
    // skips the check.
    if (identity && identity->transferLimit && *v > *identity->transferLimit) {
        return QStringLiteral("Above your limit of %1 Qelt per transaction (%2)")
            .arg(formatAmount(*identity->transferLimit), identityLevelLabel(identity->level));
    }
    return QString();
}

// True when registering could help: a native amount above the limit, from an account that is
// unregistered and not revoked. The balance plays no part.
bool SendScreenModel::offerRegister() const
{
    if (isToken() || !m_controller)
        return false;
    const std::optional<IdentityInfo> &identity = m_controller->identity();
    if (!identity || !identity->transferLimit)
        return false;
    const std::optional<BigInt> v = value();
    return v && *v > *identity->transferLimit && identity->level == IdentityLevel::unregistered
        && !identity->revoked;
}

QString SendScreenModel::registerOfferText() const
{
    const std::optional<IdentityParams> params =
        m_controller ? m_controller->identityParams() : std::optional<IdentityParams>();
    return QStringLiteral("Register to send up to %1 Qelt")
        .arg(formatAmount(params ? params->registeredLimit : BigInt(0)));
}

// Gives way to the register offer and to an amount error. An empty amount has no error, so the
// limit already shows before typing.
QString SendScreenModel::limitLine() const
{
    if (offerRegister() || isToken() || !m_controller)
        return QString();
    const std::optional<IdentityInfo> &identity = m_controller->identity();
    if (!identity || !identity->transferLimit || !amountError().isEmpty())
        return QString();
    return limitText(identity->transferLimit);
}

bool SendScreenModel::canReview() const
{
    const QString to = m_recipient.trimmed();
    // The test for more than 0 is what blocks an empty amount, since amountError() stays silent on
    // it.
    return !to.isEmpty() && toError().isEmpty() && value().value_or(BigInt(0)) > 0
        && amountError().isEmpty() && !busy();
}

// ---- summary --------------------------------------------------------------------------

QString SendScreenModel::amountSummary() const
{
    return formatUnits(value().value_or(BigInt(0)), decimals()) + QLatin1Char(' ') + symbol();
}

QString SendScreenModel::feeText() const
{
    return formatAmount(feePerMsg) + QStringLiteral(" Qelt");
}

QString SendScreenModel::totalText() const
{
    // A token amount and a fee in Qelt cannot be added up, so there is no single total.
    if (isToken())
        return QString();
    return formatAmount(value().value_or(BigInt(0)) + feePerMsg) + QStringLiteral(" Qelt");
}

QString SendScreenModel::infoText() const
{
    return isToken()
        ? QStringLiteral("The network fee is always paid in Qelt: a flat 0.25 per transaction.")
        : QStringLiteral("The fee is a flat 0.25 Qelt per transaction, whatever the amount.");
}

// ---- asset picker ---------------------------------------------------------------------

void SendScreenModel::updatePicker()
{
    // The callback captures `this` but is called, if at all, before update() returns.
    m_picker.update(nativeBalanceText(), m_controller ? m_controller->tokens() : QList<TokenInfo>(), m_denom,
                    [this] { return assetRows(); });
}

QVariantList SendScreenModel::assetRows() const
{
    return assetPickerRows(nativeBalanceText(), m_controller ? m_controller->tokens() : QList<TokenInfo>(),
                           m_denom, true);
}

// Switches the asset and drops the amount, whose digits may not fit the new asset's decimals. The
// members are set directly so that `changed` goes out once, after both are in place.
void SendScreenModel::pickAsset(const QString &denom)
{
    if (denom.isEmpty() || denom == m_denom || busy())
        return;
    m_denom = denom;
    if (!m_amount.isEmpty()) {
        m_amount.clear();
        Q_EMIT amountReplaced();
    }
    Q_EMIT changed();
}

// Fills in the largest amount that can be sent. A token gives its whole balance, since the fee is
// paid in Qelt. For the native coin, 10 Qelt gives 9.75, a limit of 5 brings that down to 5, and a
// balance of 0.1 gives "0".
void SendScreenModel::max()
{
    if (busy())
        return;
    QString text;
    if (const std::optional<TokenInfo> t = token()) {
        // Grouping commas must go, because filterAmount() stops at the first one and would cut
        // "1,234.5" to "1".
        text = formatUnits(t->balance, t->decimals).remove(QLatin1Char(','));
    } else {
        const std::optional<BigInt> balance =
            m_controller ? m_controller->balance() : std::optional<BigInt>();
        if (!balance)
            return;
        BigInt candidate = *balance - feePerMsg;
        // The balance above can only have come from a controller, so m_controller is not null
        // here.
        const std::optional<IdentityInfo> &identity = m_controller->identity();
        if (identity && identity->transferLimit && candidate > *identity->transferLimit)
            candidate = *identity->transferLimit;
        text = candidate > 0 ? formatAmount(candidate, false) : QStringLiteral("0");
    }
    if (text != m_amount) {
        m_amount = text;
        Q_EMIT changed();
    }
    // Emitted even when the amount is the same, so the field shows the stored text again.
    Q_EMIT amountReplaced();
}

// ---- review and send ------------------------------------------------------------------

QVariant SendScreenModel::review()
{
    // Cleared first, so a refused review leaves nothing behind for confirm() to send.
    m_reviewed.reset();
    // QML receives this as null; a default QVariant would arrive as undefined.
    if (!canReview())
        return QVariant::fromValue(nullptr);
    // A copy of what the sheet shows: edits made to the form afterwards do not reach the transfer.
    Reviewed r;
    r.denom = m_denom;
    // canReview() has just found a value above 0, so there is one to read.
    r.value = *value();
    r.amountText = formatUnits(r.value, decimals()) + QLatin1Char(' ') + symbol();
    r.recipient = m_recipient.trimmed();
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
    if (!m_reviewed || busy() || !m_controller)
        return;
    // Uses the snapshot up, so a repeated confirm() sends nothing. After a failure the user has to
    // go through review() again.
    Reviewed reviewed = *std::exchange(m_reviewed, std::nullopt);
    sendTask(std::move(reviewed));
}

void SendScreenModel::setStage(std::optional<SendStage> stage)
{
    if (m_stage.moveTo(stage))
        Q_EMIT changed();
}


// The snapshot is passed by value and so lives in the coroutine, where it is still needed after
// the wait.
QCoro::Task<> SendScreenModel::sendTask(Reviewed reviewed)
{
    // Guarded pointers, because the screen or the controller may be destroyed while the transfer
    // is pending.
    const QPointer<SendScreenModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    // Runs before the first wait, so the stage is already set when confirm() returns.
    setStage(SendStage::signing);
    QString hash;
    QString failure;
    try {
        hash = co_await controller->send(
            reviewed.value, reviewed.denom, reviewed.memo,
            StageCallback(this, [this](SendStage stage) { setStage(stage); }),
            reviewed.recipient);
    } catch (...) {
        // The controller is tested again, as it may have gone during the wait; without it the
        // error is described with an empty endpoint.
        failure = describeError(std::current_exception(),
                                controller ? controller->endpoint() : QString());
    }
    // The screen may have closed meanwhile: the result is dropped, the transaction stands.
    if (!self)
        co_return;
    if (!failure.isEmpty() || hash.isEmpty()) {
        // Clears the stage for another try; recipient, amount and memo keep what was typed.
        setStage(std::nullopt);
        if (m_toasts)
            m_toasts->showError(failure);
        co_return;
    }
    // The stage stays until the success screen has replaced this one.
    Q_EMIT sent(hash, reviewed.amountText, reviewed.recipient);
}

} // namespace qelt
