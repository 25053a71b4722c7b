#pragma once

// Pieces of the sign request tests: a summary as text, and auth infos made field by field.

#include "core/proto.h"
#include "core/walletconnect/cosmos_sign.h"

#include <QStringList>

namespace qelt::testing {

// Each message's title, then its rows indented as "  label: value", one a line.
inline QString rowsText(const TxSummary &s)
{
    QStringList out;
    for (const TxMessageSummary &m : s.messages) {
        out.append(m.title);
        for (const auto &[label, value] : m.rows)
            out.append(QStringLiteral("  %1: %2").arg(label, value));
    }
    return out.join(QLatin1Char('\n'));
}

// An AuthInfo with these signer infos (field 1) and fees (field 2), in that order.
inline QByteArray authInfoWith(const QList<QByteArray> &signers, const QList<QByteArray> &fees)
{
    ProtoWriter w;
    for (const QByteArray &s : signers)
        w.message(1, s);
    for (const QByteArray &f : fees)
        w.message(2, f);
    return w.toBytes();
}

} // namespace qelt::testing
