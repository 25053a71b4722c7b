#pragma once

#include "platform/session_events.h"

namespace qelt {

// The desktop session over D-Bus: the screen saver's ActiveChanged(true) on the session
// bus (the freedesktop and GNOME names) and logind's PrepareForSleep(true) on the system
// bus. A bus that is not there is left out.
class DBusSessionEvents : public SessionEvents {
    Q_OBJECT

public:
    explicit DBusSessionEvents(QObject *parent = nullptr);

private Q_SLOTS:
    void activeChanged(bool active);
    void prepareForSleep(bool start);
};

} // namespace qelt
