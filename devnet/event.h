#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <utility>

namespace qelt::devnet {

// An event of a transaction: a type and its attributes in order. The transaction search
// matches "type.key='value'" against these.
struct Event {
    QString type;
    QList<std::pair<QString, QString>> attributes;

    Event() = default;
    explicit Event(QString t) : type(std::move(t)) {}
    Event &add(const QString &key, const QString &value)
    {
        attributes.append({key, value});
        return *this;
    }
    // Whether an attribute with this key has this value.
    bool has(const QString &key, const QString &value) const;
};

// {"type", "attributes": [{"key", "value", "index": true}]} as a transaction response shows it;
// without "index" for the message logs.
Json eventJson(const Event &event, bool indexed = true);
Json eventsJson(const QList<Event> &events, bool indexed = true);

} // namespace qelt::devnet
