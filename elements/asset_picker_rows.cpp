/*
 * Turns the native balance and the held tokens into the picker's rows and keeps them in a list
 * model keyed by denomination. update() compares its input with that of the last fill and asks for
 * new rows only when they differ.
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
    // The keys have to match the field names given to the RecordListModel in AssetPickerList.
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
    // The native coin does not go through include, so the list has at least one row.
    rows.append(row(native, coin, coin, nativeBalanceText + QLatin1Char(' ') + coin, currentDenom == native));
    for (const TokenInfo &t : tokens) {
        if (include && !include(t))
            continue;
        QString subtitle = formatUnits(t.balance, t.decimals) + QLatin1Char(' ') + t.symbol;
        if (issuer && !t.creator.isEmpty())
            subtitle += QStringLiteral(" · issued by ") + shortAddress(t.creator, 9, 4);
        rows.append(row(t.denom, t.symbol, t.name, subtitle, currentDenom == t.denom));
    }
    return rows;
}

AssetPickerList::AssetPickerList(QObject *owner)
    : m_model(new RecordListModel({QStringLiteral("denom"), QStringLiteral("symbol"), QStringLiteral("title"),
                                   QStringLiteral("subtitle"), QStringLiteral("current")},
                                  QStringLiteral("denom"), owner))
{
}

void AssetPickerList::update(const QString &nativeBalanceText, const QList<TokenInfo> &tokens,
                             const QString &currentDenom, const std::function<QVariantList()> &rows)
{
    // The controller replaces its list of tokens at each refresh and only then, so the
    // same list data means the same tokens.
    const bool same = m_filled && nativeBalanceText == m_balance && currentDenom == m_current
        && tokens.size() == m_tokens.size() && tokens.constData() == m_tokens.constData();
    if (same)
        return;
    // Until this is set, the first call fills the model whatever its input.
    m_filled = true;
    m_balance = nativeBalanceText;
    // The kept copy shares the list's data and so holds on to that memory: a different list cannot
    // turn up at the same address, which the pointer comparison above depends on.
    m_tokens = tokens;
    m_current = currentDenom;
    QList<QVariantMap> maps;
    const QVariantList list = rows();
    maps.reserve(list.size());
    for (const QVariant &row : list)
        maps.append(row.toMap());
    m_model->setRows(std::move(maps));
}

} // namespace qelt
