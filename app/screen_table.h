#pragma once

#include <QHash>
#include <QString>

namespace qelt {

// Every QML type of the groups of screens by name, with its address in the resources
// (written by the build from the modules' file lists): what Navigation opens by name.
QHash<QString, QString> screenTable();

} // namespace qelt
