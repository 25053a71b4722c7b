#pragma once

#include "app_window.h"

#include <QString>
#include <QStringList>

namespace qelt::testing {

// Every text a QML object of the window holds in a property, as "objectName.property=text",
// found from the root through the object tree and the item tree.
QStringList stringsOfTheWindow(AppWindow &w);
// The properties that hold the phrase or any two of its words in a row.
QStringList holdersOf(const QStringList &strings, const QString &phrase);

} // namespace qelt::testing
