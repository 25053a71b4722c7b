#pragma once

#include "wallet/app_updater.h"

#include <QtQml/qqml.h>

namespace qelt {

// The update checker as the QML singleton `Updater`: `Updater.updateRequired` ...
struct UpdaterForeign {
    Q_GADGET
    QML_FOREIGN(qelt::AppUpdater)
    QML_NAMED_ELEMENT(Updater)
    QML_SINGLETON

public:
    static AppUpdater *create(QQmlEngine *engine, QJSEngine *);
};

} // namespace qelt
