/*
 * Turns the desktop's lock and sleep signals on D-Bus into the one signal sessionLocked. The
 * constructor does all the subscribing; from then on the two slots run when a bus delivers a
 * signal. Each passes on only the value true, so unlocking and waking up emit nothing.
 */
#include "host/services/dbus_session_events.h"

#include <QDBusConnection>

namespace qelt {

DBusSessionEvents::DBusSessionEvents(QObject *parent) : SessionEvents(parent)
{
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        // The empty service name matches any sender, so path and interface alone decide. A desktop
        // that signals on two of these paths makes sessionLocked fire twice for one lock.
        for (const auto &[path, interface] :
             {std::pair{QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver")},
              std::pair{QStringLiteral("/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver")},
              std::pair{QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver")}})
            session.connect(QString(), path, interface, QStringLiteral("ActiveChanged"), this,
                            SLOT(activeChanged(bool)));
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected())
        system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));
}

void DBusSessionEvents::activeChanged(bool active)
{
    if (active)
        Q_EMIT sessionLocked();
}

void DBusSessionEvents::prepareForSleep(bool start)
{
    if (start)
        Q_EMIT sessionLocked();
}

} // namespace qelt
