#pragma once

// What the Windows program does around the Qt window: console and COM before the
// application, the placement scaled to the monitor, the title bar following the user's
// light or dark application mode, capture protection for secret screens, and the
// session's screen lock for the app lock.

#include "platform/screen_privacy.h"
#include "platform/session_events.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QStringList>
#include <QWindow>

namespace qelt::windows {

// Before QGuiApplication: the console of the parent (or one of its own under a debugger)
// and the COM apartment. Ends the apartment when it goes.
class ProcessSetup {
public:
    ProcessSetup();
    ~ProcessSetup();
    ProcessSetup(const ProcessSetup &) = delete;
    ProcessSetup &operator=(const ProcessSetup &) = delete;

    // The command line's arguments after the program path, as UTF-8 texts made QStrings.
    static QStringList arguments();

private:
    bool m_com = false;
};

// Places `window` at (10, 10) with 460 × 900 logical pixels on the monitor under that
// point, turns on non-client DPI scaling and applies the theme; applies it again when
// Windows reports a change of colours or settings.
class WindowDecorator : public QAbstractNativeEventFilter, public ScreenPrivacy {
public:
    explicit WindowDecorator(QWindow &window);
    ~WindowDecorator() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    void setProtected(bool protect) override;

private:
    QPointer<QWindow> m_window;
};

// The session's changes as Windows sends them to `window`: the screen locked and the
// system about to sleep become sessionLocked().
class WindowsSessionEvents : public SessionEvents, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit WindowsSessionEvents(QWindow &window);
    ~WindowsSessionEvents() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    QPointer<QWindow> m_window;
    bool m_watching = false;
};

} // namespace qelt::windows
