#pragma once

#include <QObject>

namespace qelt {

// Whether the device has a network connection at all.
class Connectivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isOnline() const = 0;

Q_SIGNALS:
    void onlineChanged(bool online);
};

} // namespace qelt
