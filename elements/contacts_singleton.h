#pragma once

#include "wallet/contacts_service.h"

#include <QtQml/qqml.h>

namespace qelt {

// The contacts as the QML singleton `Contacts`: `Contacts.contacts`, `Contacts.save(…)` …
struct ContactsForeign {
    Q_GADGET
    QML_FOREIGN(qelt::ContactsService)
    QML_NAMED_ELEMENT(Contacts)
    QML_SINGLETON

public:
    static ContactsService *create(QQmlEngine *engine, QJSEngine *);
};

} // namespace qelt
