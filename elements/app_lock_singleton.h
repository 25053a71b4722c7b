#pragma once

#include "wallet/app_lock_service.h"

#include <QtQml/qqml.h>

namespace qelt {

// The app lock as the QML singleton `AppLock`: `AppLock.locked`, `AppLock.unlock(…)` …
struct AppLockForeign {
    Q_GADGET
    QML_FOREIGN(qelt::AppLockService)
    QML_NAMED_ELEMENT(AppLock)
    QML_SINGLETON

public:
    static AppLockService *create(QQmlEngine *engine, QJSEngine *);
};

} // namespace qelt
