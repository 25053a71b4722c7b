/*
 * Connects Qt windows to the native Windows calls for placement, theme, screen capture and session
 * changes, and holds the process-wide setup for as long as a ProcessSetup lives. The decorator and
 * the session class each install themselves as a native event filter, so the application object
 * must exist before either is built. Both filters only observe: they act on messages of their own
 * window and let all messages continue.
 */
#include "qt_windows_host.h"

#include "win_host.h"

#include <QCoreApplication>

namespace qelt::windows {

ProcessSetup::ProcessSetup()
{
    attachConsole();
    // The result is kept so that the destructor releases only an apartment that was really set up.
    m_com = initComApartment();
}

ProcessSetup::~ProcessSetup()
{
    if (m_com)
        releaseComApartment();
}

QStringList ProcessSetup::arguments()
{
    QStringList out;
    // fromStdString() reads the bytes as UTF-8, so the arguments must come in that encoding.
    for (const std::string &argument : processArguments())
        out.append(QString::fromStdString(argument));
    return out;
}

WindowDecorator::WindowDecorator(QWindow &window) : m_window(&window)
{
    const WindowPlacement physical = placementOnMonitor({10, 10, 460, 900});
    // winId() creates the native window if there is none yet, so size and theme can be set before
    // it is shown.
    const HWND hwnd = reinterpret_cast<HWND>(window.winId());
    enableNonClientDpiScaling(hwnd);
    ::SetWindowPos(hwnd, nullptr, physical.x, physical.y, physical.width, physical.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    applyTheme(hwnd);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowDecorator::~WindowDecorator()
{
    // The application may be destroyed before this object; there is then no filter to remove.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowDecorator::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG" || !m_window)
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    // Asked for on each message, as Qt can recreate the native window under a new handle.
    const HWND hwnd = reinterpret_cast<HWND>(m_window->winId());
    if (msg->hwnd == hwnd && isThemeChangeMessage(msg->message))
        applyTheme(hwnd);
    return false;
}

void WindowDecorator::setProtected(bool protect)
{
    if (m_window)
        setExcludedFromCapture(reinterpret_cast<HWND>(m_window->winId()), protect);
}

WindowsSessionEvents::WindowsSessionEvents(QWindow &window) : m_window(&window)
{
    m_watching = watchSession(reinterpret_cast<HWND>(window.winId()));
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsSessionEvents::~WindowsSessionEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    // Ends only a watch that did start, and only while there is a window to take the handle from.
    if (m_watching && m_window)
        unwatchSession(reinterpret_cast<HWND>(m_window->winId()));
}

bool WindowsSessionEvents::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG" || !m_window)
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->hwnd == reinterpret_cast<HWND>(m_window->winId())
        && isSessionLeavingMessage(msg->message, static_cast<std::uintptr_t>(msg->wParam)))
        Q_EMIT sessionLocked();
    return false;
}

} // namespace qelt::windows
