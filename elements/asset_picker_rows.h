#pragma once

#include "core/assets.h"
#include "elements/record_list_model.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace qelt {

// The rows of the asset picker: Qelt with its balance first, then the held tokens (those
// `include` accepts, all without it), each {denom, symbol, title, subtitle, current}.
// With `issuer` a token's subtitle names who issued it.
QVariantList assetPickerRows(const QString &nativeBalanceText, const QList<TokenInfo> &tokens,
                             const QString &currentDenom, bool issuer,
                             const std::function<bool(const TokenInfo &)> &include = {});

// The picker's rows as a list model for QML, so that the sheet makes rows only for what
// it shows. The owning form calls update() whenever it changes; the rows are rebuilt only
// when what they show has changed (a refresh, another asset), not at every keystroke.
class AssetPickerList {
public:
    explicit AssetPickerList(QObject *owner);

    RecordListModel *model() const { return m_model; }
    // `rows` gives the rows (assetPickerRows) for this balance, list of held tokens and
    // current denomination.
    void update(const QString &nativeBalanceText, const QList<TokenInfo> &tokens,
                const QString &currentDenom, const std::function<QVariantList()> &rows);

private:
    RecordListModel *m_model;
    bool m_filled = false;
    QString m_balance;
    QList<TokenInfo> m_tokens;
    QString m_current;
};

} // namespace qelt
