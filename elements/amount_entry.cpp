/*
 * Keeps one form's denomination, amount text and address text as plain state, and works out the
 * token, the number in base units and the error texts from them at each call. Edits, picks and the
 * controller's own changes end in changed, which first brings the picker's rows up to date and
 * then reaches the form. amountReplaced and recipientReplaced are sent besides it when a field
 * must show a text other than the one typed. attach() gives the controller and clipboard; before
 * it, balances are unknown and no token is held.
 */
#include "elements/amount_entry.h"

#include "core/amounts.h"
#include "core/bech32.h"
#include "core/format.h"
#include "core/identity.h"
#include "platform/clipboard.h"
#include "wallet/wallet_controller.h"

#include <QRegularExpression>

namespace qelt {

AmountEntry::AmountEntry(Rules rules, QObject *parent)
    : QObject(parent), m_rules(std::move(rules)), m_denom(ChainConfig::native())
{
    // The picker's rows follow only what they show.
    connect(this, &AmountEntry::changed, this, &AmountEntry::updatePicker);
    updatePicker();
}

void AmountEntry::attach(WalletController *controller, Clipboard *clipboard)
{
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    // A plain pointer, unlike the QPointer of the controller: the clipboard has to outlive this
    // object or be replaced through attach.
    m_clipboard = clipboard;
    if (controller)
        connect(controller, &WalletController::changed, this, &AmountEntry::changed);
    Q_EMIT changed();
}

int AmountEntry::maxAmountLength()
{
    return kMaxAmountLength;
}

QString AmountEntry::filterAmount(const QString &text, int decimals)
{
    const QString pattern = decimals > 0
        ? QStringLiteral("^\\d*\\.?\\d{0,%1}").arg(decimals)
        : QStringLiteral("^\\d*");
    const QRegularExpression re(pattern);
    // \d of a QRegularExpression also takes digits of other scripts; parseUnits refuses
    // them, so they are kept out of the field as well.
    QString ascii;
    for (const QChar c : QStringView(text).first(std::min<qsizetype>(text.size(), kMaxAmountLength))) {
        if (c.isDigit() && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            break;
        ascii.append(c);
    }
    // Each part of the pattern may be empty, so there is always a match: with 2 decimals 1.256
    // gives 1.25, 12a3 gives 12 and abc gives an empty text.
    return re.match(ascii).captured(0);
}

QString AmountEntry::parseErrorOf(int decimals, const Rules &rules)
{
    return decimals > 0 || rules.wholeNumbers.isEmpty() ? rules.parseError.arg(decimals) : rules.wholeNumbers;
}

QString AmountEntry::numberError(const QString &text, int decimals) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    const std::optional<BigInt> v = parseUnits(trimmed, decimals);
    if (!v)
        return parseErrorOf(decimals, m_rules);
    if (*v <= 0)
        return QStringLiteral("Enter more than 0");
    return QString();
}

// ---- fields ---------------------------------------------------------------------------

void AmountEntry::setDenom(const QString &denom)
{
    if (denom == m_denom)
        return;
    m_denom = denom;
    Q_EMIT changed();
}

void AmountEntry::setAmount(const QString &text)
{
    if (text == m_amount)
        return;
    m_amount = text;
    Q_EMIT changed();
}

void AmountEntry::setRecipient(const QString &text)
{
    if (text == m_recipient)
        return;
    m_recipient = text;
    Q_EMIT changed();
}

void AmountEntry::setFixedToken(const std::optional<TokenInfo> &token)
{
    m_fixedToken = token;
    // The denomination follows the token, since token() looks at the fixed one only when m_denom
    // is not native.
    m_denom = token ? token->denom : ChainConfig::native();
    Q_EMIT changed();
}

void AmountEntry::editAmount(const QString &text)
{
    const QString accepted = filterAmount(text, decimals());
    setAmount(accepted);
    // With 1.25 held and 1.256 typed at 2 decimals, setAmount sees no change and stays silent, so
    // only this signal puts the field back.
    if (accepted != text)
        Q_EMIT amountReplaced();
}

void AmountEntry::pasteRecipient()
{
    const std::optional<QString> content = m_clipboard ? m_clipboard->text() : std::nullopt;
    if (!content || content->trimmed().isEmpty())
        return;
    setRecipient(content->trimmed());
    Q_EMIT recipientReplaced();
}

void AmountEntry::pickAsset(const QString &denom)
{
    if (denom.isEmpty() || denom == m_denom)
        return;
    m_denom = denom;
    // The text was filtered for the old asset's decimals and may not fit the new one. It is
    // cleared directly, not through setAmount, so that changed comes once, after both members are
    // set.
    if (!m_amount.isEmpty()) {
        m_amount.clear();
        Q_EMIT amountReplaced();
    }
    Q_EMIT changed();
}

void AmountEntry::max()
{
    QString text;
    if (const std::optional<TokenInfo> t = token()) {
        // The filter takes no commas: 1,234.5 left as it is would shrink to 1 at the next edit.
        text = formatUnits(t->balance, t->decimals).remove(QLatin1Char(','));
    } else {
        const std::optional<BigInt> balance =
            m_controller ? m_controller->balance() : std::optional<BigInt>();
        if (!balance)
            return;
        // With a balance of 10 and the 0.25 fee, 9.75 is left; a limit of 5 then lowers it to 5.
        // The fee does not count towards the limit, here or in amountError.
        BigInt candidate = *balance - feePerMsg;
        if (const std::optional<BigInt> limit = transferLimit(); limit && candidate > *limit)
            candidate = *limit;
        text = candidate > 0 ? formatAmount(candidate, false) : QStringLiteral("0");
    }
    setAmount(text);
    Q_EMIT amountReplaced();
}

// ---- derived values -------------------------------------------------------------------

bool AmountEntry::isToken() const
{
    return m_denom != ChainConfig::native();
}

std::optional<TokenInfo> AmountEntry::token() const
{
    if (!isToken())
        return std::nullopt;
    if (m_fixedToken)
        return m_fixedToken;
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

QString AmountEntry::symbol() const
{
    const std::optional<TokenInfo> t = token();
    return t ? t->symbol : ChainConfig::coinName();
}

int AmountEntry::decimals() const
{
    const std::optional<TokenInfo> t = token();
    return t ? t->decimals : ChainConfig::nativeDecimals;
}

std::optional<BigInt> AmountEntry::value() const
{
    return parseUnits(m_amount.trimmed(), decimals());
}

QString AmountEntry::nativeBalanceText() const
{
    const std::optional<BigInt> balance =
        m_controller ? m_controller->balance() : std::optional<BigInt>();
    return balance ? formatAmount(*balance) : QStringLiteral("…");
}

QString AmountEntry::balanceText() const
{
    if (const std::optional<TokenInfo> t = token())
        return t->format(t->balance) + QLatin1Char(' ') + t->symbol;
    return nativeBalanceText() + QLatin1Char(' ') + ChainConfig::coinName();
}

QString AmountEntry::assetTitle() const
{
    const std::optional<TokenInfo> t = token();
    return t ? t->name : ChainConfig::coinName();
}

std::optional<BigInt> AmountEntry::transferLimit() const
{
    if (!m_controller || !m_controller->identity())
        return std::nullopt;
    return m_controller->identity()->transferLimit;
}

// ---- rules ----------------------------------------------------------------------------

QString AmountEntry::recipientError() const
{
    const QString to = m_recipient.trimmed();
    if (to.isEmpty())
        return QString();
    if (!isValidAddress(to))
        return m_rules.invalidAddress;
    if (!m_rules.ownAddress.isEmpty() && m_controller && to == m_controller->address())
        return m_rules.ownAddress;
    return QString();
}

QString AmountEntry::amountError() const
{
    // An empty error stands for a blank text as well as a good one, so blank has to leave here
    // before value() is dereferenced.
    if (const QString error = numberError(m_amount, decimals()); !error.isEmpty() || m_amount.trimmed().isEmpty())
        return error;
    const BigInt v = *value();
    const std::optional<BigInt> balance =
        m_controller ? m_controller->balance() : std::optional<BigInt>();
    if (const std::optional<TokenInfo> t = token()) {
        // A token transfer is never held against the identity transfer limit.
        if (v > t->balance)
            return QStringLiteral("You have %1 %2").arg(t->format(t->balance), t->symbol);
        // The fee is paid in the native coin, so a token transfer needs that balance too; while it
        // is unknown no error is raised.
        if (balance && *balance < feePerMsg)
            return QStringLiteral("You need 0.25 Qelt for the network fee");
        return QString();
    }
    // The fee counts on top of the amount: with a balance of 10, 9.9 needs 10.15 and is refused,
    // while 9.75 passes.
    if (balance && v + feePerMsg > *balance)
        return QStringLiteral("Not enough Qelt to cover this and the 0.25 fee");
    // A limit exists only with a controller and an identity, so reading the level below needs no
    // further test.
    if (const std::optional<BigInt> limit = transferLimit(); limit && v > *limit) {
        return QStringLiteral("Above your limit of %1 Qelt per transaction (%2)")
            .arg(formatAmount(*limit), identityLevelLabel(m_controller->identity()->level));
    }
    return QString();
}

bool AmountEntry::ready() const
{
    // recipientError and amountError are empty for blank fields too, so both fields need their own
    // test for content.
    return !m_recipient.trimmed().isEmpty() && recipientError().isEmpty()
        && value().value_or(BigInt(0)) > 0 && amountError().isEmpty();
}

// ---- asset picker ---------------------------------------------------------------------

QList<TokenInfo> AmountEntry::heldTokens() const
{
    return m_controller ? m_controller->tokens() : QList<TokenInfo>();
}

void AmountEntry::updatePicker()
{
    // The rows are passed as a function and built only if the picker finds a change. It compares
    // the balance text, tokens and denomination, so a pickable rule whose answer changes by itself
    // rebuilds nothing.
    m_picker.update(nativeBalanceText(), heldTokens(), m_denom, [this] { return assetRows(); });
}

QVariantList AmountEntry::assetRows() const
{
    return assetPickerRows(nativeBalanceText(), heldTokens(), m_denom, m_rules.pickerNamesIssuer,
                           m_rules.pickable);
}

} // namespace qelt
