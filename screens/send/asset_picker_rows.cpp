/*
 * Builds the list that the asset picker shows, as plain maps that QML can read. The native coin
 * gets the first row whatever the filter says, and the tokens follow in the order given, so an
 * empty token list still yields one row. Both kinds go through row(), which keeps their keys the
 * same.
 */
#include "asset_picker_rows.h"

#include "core/amounts.h"
#include "core/format.h"

#include <QVariantMap>

namespace qelt {

namespace {

QVariantMap row(const QString &denom, const QString &symbol, const QString &title,
                const QString &subtitle, bool current)
{
    return QVariantMap{
        {QStringLiteral("denom"), denom},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("title"), title},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("current"), current},
    };
}

} // namespace

QVariantList assetPickerRows(const QString &nativeBalanceText, const QList<TokenInfo> &tokens,
                             const QString &currentDenom, bool issuer,
                             const std::function<bool(const TokenInfo &)> &include)
{
    const QString native = ChainConfig::native();
    const QString coin = ChainConfig::coinName();
    QVariantList rows;
    rows.append(row(native, coin, coin, nativeBalanceText + QLatin1Char(' ') + coin, currentDenom == native));
    for (const TokenInfo &t : tokens) {
        // An empty std::function throws when called, so its presence is tested first; without a
        // filter all tokens pass.
        if (include && !include(t))
            continue;
        QString subtitle = formatUnits(t.balance, t.decimals) + QLatin1Char(' ') + t.symbol;
        // Tokens without a recorded creator keep the plain balance, even when issuers are asked
        // for.
        if (issuer && !t.creator.isEmpty())
            subtitle += QStringLiteral(" · issued by ") + shortAddress(t.creator, 9, 4);
        rows.append(row(t.denom, t.symbol, t.name, subtitle, currentDenom == t.denom));
    }
    return rows;
}

} // namespace qelt
