#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qelt {

// What the onboarding screen does besides navigating: make a new recovery phrase.
class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // A new 24-word phrase from 256 bits of secure randomness, different on every call.
    Q_INVOKABLE QString newPhrase() const;
};

} // namespace qelt
