#pragma once

#include "event.h"

#include <QList>
#include <QString>

namespace qelt::devnet {

// A transaction search: conditions joined by AND, each "type.key OP value".
// Event conditions use = (equal) or CONTAINS with a quoted value; "tx.height" also
// takes <, <=, >, >= with a number, and "tx.hash" = with a quoted hash.
struct TxQuery {
    struct Condition {
        QString eventType;
        QString key;
        QString op;
        QString value;
    };
    QList<Condition> conditions;

    // FormatError with the reason when the text is not a query.
    static TxQuery parse(const QString &text);

    bool matches(const QList<Event> &events, qint64 height, const QString &hash) const;
};

} // namespace qelt::devnet
