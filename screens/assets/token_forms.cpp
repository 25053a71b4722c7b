/*
 * Turns the text typed into the create and mint forms into field errors, confirmation rows and the
 * message to send. Text is kept as typed and parsed again on each call, so the errors, the summary
 * and the message come from the same source and no parsed amount can go stale. ready() is the gate
 * between editing and sending: summary(), message() and successText() put 0 in place of an amount
 * that does not parse, so their results describe a real request only while ready() holds.
 */
#include "screens/assets/token_forms.h"

#include "core/amounts.h"
#include "core/format.h"

namespace qelt {

namespace {

// The rules return no value for valid input, while the error properties use an empty string for
// that, which is also what ready() tests.
QString text(const std::optional<QString> &error)
{
    return error.value_or(QString());
}

// Units of a non-empty amount text under the amount rule, or its error.
QString amountRule(const QString &trimmed, int decimals)
{
    const std::optional<BigInt> units = parseUnits(trimmed, decimals);
    if (!units)
        return AmountEntry::parseErrorOf(decimals);
    // The limit is exclusive and counted in base units, after decimals are applied, so an amount
    // equal to maxAmount is refused.
    if (*units >= AssetRules::maxAmount)
        return QStringLiteral("Too large");
    return QString();
}

BigInt pow10(int n)
{
    // Starting from 1 makes pow10(0) equal 1 and pow10(2) equal 100.
    BigInt v = 1;
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

} // namespace

// ---- create a token -------------------------------------------------------------------

void CreateTokenModel::setName(const QString &text)
{
    if (text == m_name)
        return;
    m_name = text;
    // Both fields are set before the single changed() below, so a listener never sees the new name
    // with the old slug.
    if (!m_shortIdEdited)
        m_shortId = slugify(text);
    Q_EMIT changed();
}

void CreateTokenModel::setShortId(const QString &text)
{
    // Set even when the text is unchanged or emptied: any write through this setter ends the
    // following of the name.
    m_shortIdEdited = true;
    assign(m_shortId, text);
}

void CreateTokenModel::setDecimals(int decimals)
{
    // Out-of-range values are pulled in, so 20 becomes 18 and -1 becomes 0. The supply and cap
    // texts stay as typed and change meaning: "1.5" is 15 base units at 1 decimal and 150 at 2.
    assign(m_decimals, std::clamp(decimals, 0, 18));
}

QString CreateTokenModel::nameError() const
{
    return text(AssetRules::nameError(m_name));
}

QString CreateTokenModel::symbolError() const
{
    return text(AssetRules::symbolError(m_symbol.trimmed()));
}

QString CreateTokenModel::shortIdError() const
{
    return text(AssetRules::subdenomError(m_shortId.trimmed()));
}

QString CreateTokenModel::supplyError() const
{
    const QString trimmed = m_supply.trimmed();
    // Blank is allowed because startingUnits() reads it as 0.
    return trimmed.isEmpty() ? QString() : amountRule(trimmed, m_decimals);
}

QString CreateTokenModel::capError() const
{
    const QString trimmed = m_cap.trimmed();
    // A blank cap shows no error while the user has yet to type one, but ready() still refuses it
    // when the switch is on.
    if (!m_capped || trimmed.isEmpty())
        return QString();
    if (const QString error = amountRule(trimmed, m_decimals); !error.isEmpty())
        return error;
    // Depends on the amountRule() check above, which has parsed the same text with the same
    // decimals. Moved before it, this could dereference an empty optional.
    const BigInt cap = *parseUnits(trimmed, m_decimals);
    if (cap <= 0)
        return QStringLiteral("Enter more than 0");
    // A starting supply that does not parse is left to supplyError() and skips this comparison. At
    // 2 decimals, supply 150 against cap 100 compares 15000 with 10000 and fails; equal amounts
    // pass.
    const std::optional<BigInt> start = startingUnits();
    if (start && *start > cap)
        return QStringLiteral("Lower than the starting supply");
    return QString();
}

QString CreateTokenModel::descriptionError() const
{
    return text(AssetRules::lengthError(m_description, setup().params.maxDescriptionLen));
}

QString CreateTokenModel::logoError() const
{
    return text(AssetRules::lengthError(m_logo, setup().params.maxUriLen));
}

QString CreateTokenModel::decimalsText() const
{
    if (m_decimals == 0)
        return QStringLiteral("Whole units only, like tickets or points.");
    const QString symbol = m_symbol.trimmed().isEmpty() ? QStringLiteral("token") : m_symbol.trimmed();
    // With 2 decimals the count is pow10(2), shown as a whole number of 100 parts because it is
    // formatted with 0 decimals.
    return QStringLiteral("1 %1 splits into %2 parts (like cents when it's 2).")
        .arg(symbol, formatUnits(pow10(m_decimals), 0));
}

std::optional<BigInt> CreateTokenModel::startingUnits() const
{
    const QString trimmed = m_supply.trimmed();
    if (trimmed.isEmpty())
        return BigInt(0);
    return parseUnits(trimmed, m_decimals);
}

std::optional<BigInt> CreateTokenModel::capUnits() const
{
    // No value stands both for "no cap" and for cap text that does not parse. summary() would show
    // "No limit" and message() would carry no cap in either case, so ready() must have passed
    // first.
    if (!m_capped)
        return std::nullopt;
    return parseUnits(m_cap.trimmed(), m_decimals);
}

QString CreateTokenModel::denom() const
{
    return QStringLiteral("asset/%1/%2").arg(setup().address, m_shortId.trimmed());
}

QString CreateTokenModel::note() const
{
    return QStringLiteral("Creating a token and every later mint each cost %1 Qelt, whatever the amount. "
                          "Asset fees go to the network's validators, like transaction fees.")
        .arg(formatAmount(fee()));
}

bool CreateTokenModel::ready() const
{
    const QString name = m_name.trimmed();
    const QString symbol = m_symbol.trimmed();
    const QString shortId = m_shortId.trimmed();
    // Blank checks stand beside the error checks because a blank field need not be an error:
    // capError() accepts an empty cap. The supply has no blank check, as a token may start at 0.
    return !name.isEmpty() && nameError().isEmpty() && !symbol.isEmpty() && symbolError().isEmpty()
        && !shortId.isEmpty() && shortIdError().isEmpty() && startingUnits() && supplyError().isEmpty()
        && (!m_capped || (!m_cap.trimmed().isEmpty() && capError().isEmpty()))
        && descriptionError().isEmpty() && logoError().isEmpty();
}

AssetSummary CreateTokenModel::summary() const
{
    const QString symbol = m_symbol.trimmed();
    const std::optional<BigInt> cap = capUnits();
    return {symbol,
            {{QStringLiteral("Name"), m_name.trimmed()},
             {QStringLiteral("Decimals"), QString::number(m_decimals)},
             {QStringLiteral("Starting supply"),
              formatUnits(startingUnits().value_or(0), m_decimals) + QLatin1Char(' ') + symbol},
             {QStringLiteral("Max supply"),
              cap ? formatUnits(*cap, m_decimals) + QLatin1Char(' ') + symbol : QStringLiteral("No limit")},
             {QStringLiteral("Token ID"), shortAddress(denom(), 14, 14)}}};
}

EncodedMsg CreateTokenModel::message() const
{
    CreateTokenFields f;
    f.creator = setup().address;
    f.subdenom = m_shortId.trimmed();
    f.name = m_name.trimmed();
    f.symbol = m_symbol.trimmed();
    f.decimals = m_decimals;
    f.description = m_description.trimmed();
    f.uri = m_logo.trimmed();
    f.maxSupply = capUnits();
    f.initialSupply = startingUnits().value_or(0);
    f.fee = fee();
    return msgCreateToken(f);
}

QString CreateTokenModel::successText() const
{
    const QString symbol = m_symbol.trimmed();
    const BigInt start = startingUnits().value_or(0);
    QString text = symbol + QStringLiteral(" created");
    // A token that starts at 0 is reported only as created, with no amount.
    if (start > 0)
        text += QStringLiteral(" with ") + formatUnits(start, m_decimals) + QLatin1Char(' ') + symbol;
    return text + QLatin1Char('.');
}

// ---- mint more of a token -------------------------------------------------------------

std::optional<BigInt> MintTokensModel::units() const
{
    // Parsed with the token's own decimals, so the same text gives different units for different
    // tokens.
    return parseUnits(amount().trimmed(), token().decimals);
}

QString MintTokensModel::amountError() const
{
    const TokenInfo t = token();
    // Blank text also returns here, with or without an error, so *v below is reached only for text
    // the number check accepted.
    if (const QString error = entry().numberError(amount(), t.decimals); !error.isEmpty() || amount().trimmed().isEmpty())
        return error;
    const std::optional<BigInt> v = units();
    // Tested before the general limit so that a capped token names the room it has left. With 10
    // left, 15 is refused and 10 passes; a negative remainder is shown as 0.
    if (const std::optional<BigInt> remaining = t.remaining(); remaining && *v > *remaining) {
        return QStringLiteral("Only %1 %2 left under the cap")
            .arg(t.format(*remaining > 0 ? *remaining : BigInt(0)), t.symbol);
    }
    if (*v >= AssetRules::maxAmount)
        return QStringLiteral("Too large");
    return QString();
}

QString MintTokensModel::recipientError() const
{
    return m_toOther ? addressError(recipient().trimmed()) : QString();
}

QString MintTokensModel::supplyNowText() const
{
    const TokenInfo t = token();
    return t.format(t.supply) + QLatin1Char(' ') + t.symbol;
}

QString MintTokensModel::maxSupplyText() const
{
    const TokenInfo t = token();
    // A maxSupply of 0 means the token has no cap.
    return t.maxSupply > 0 ? t.format(t.maxSupply) + QLatin1Char(' ') + t.symbol : QStringLiteral("No limit");
}

QString MintTokensModel::note() const
{
    return QStringLiteral("Every mint costs %1 Qelt whatever the amount, so minting more at once costs "
                          "less per token. Asset fees go to the network's validators.")
        .arg(formatAmount(fee()));
}

bool MintTokensModel::ready() const
{
    const QString to = recipient().trimmed();
    // units() is tested as well because amountError() can be empty for a blank field.
    return units() && amountError().isEmpty()
        && (!m_toOther || (!to.isEmpty() && recipientError().isEmpty()));
}

AssetSummary MintTokensModel::summary() const
{
    const TokenInfo t = token();
    const BigInt v = units().value_or(0);
    return {t.format(v) + QLatin1Char(' ') + t.symbol,
            {{QStringLiteral("Token"), t.name},
             {QStringLiteral("Goes to"),
              m_toOther ? shortAddress(recipient().trimmed(), 12, 6) : QStringLiteral("This wallet")},
             {QStringLiteral("Supply after"), t.format(t.supply + v) + QLatin1Char(' ') + t.symbol}}};
}

EncodedMsg MintTokensModel::message() const
{
    MintTokensFields f;
    f.sender = setup().address;
    f.denom = token().denom;
    f.amount = units().value_or(0);
    // Text left in the recipient field is dropped when the switch is off. The empty recipient
    // matches the "This wallet" row in summary().
    f.recipient = m_toOther ? recipient().trimmed() : QString();
    f.fee = fee();
    return msgMintTokens(f);
}

QString MintTokensModel::successText() const
{
    const TokenInfo t = token();
    return QStringLiteral("Minted %1 %2.").arg(t.format(units().value_or(0)), t.symbol);
}

} // namespace qelt
