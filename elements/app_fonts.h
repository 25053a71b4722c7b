#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qelt {

// The interface's embedded fonts, each file added to the application when a text first
// asks for its family and weight (the files are named Family_WeightName.ttf, without the
// spaces of the family). The text styles of Theme and the icons go through family().
class AppFonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AppFonts(QObject *parent = nullptr) : QObject(parent) {}

    // Adds the file of `family` nearest to `weight` (once per process) and gives the family.
    static QString use(const QString &family, int weight);
    Q_INVOKABLE QString family(const QString &family, int weight) const { return use(family, weight); }
    // The files added so far, by resource name.
    static QStringList loaded();
};

} // namespace qelt
