#pragma once

#include <QObject>

namespace qelt {

// What the desktop session tells about the user leaving: the screen locked, the system
// about to sleep. The host's implementation listens to the platform (logind and the
// screen saver on Linux); tests emit the signal themselves.
class SessionEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // The session's screen locked or the system is going to sleep.
    void sessionLocked();
};

} // namespace qelt
