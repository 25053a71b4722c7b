#pragma once

#include "core/assets.h"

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

} // namespace qelt
