// qelt_wallet: creates the application and its window, registers the platform services
// and starts the app.
//
//   qelt_wallet [--endpoint URL] [--profile NAME] [wc:...]
//
//   --endpoint URL   the node for this run; the stored endpoint stays as it is
//   --profile NAME   a separate namespace in the keychain (e.g. "devnet"), so that a
//                    development wallet never mixes with a real one

#include "app/qelt_app.h"
#include "build_config.h"
#include "host/desktop_services.h"
#include "host/services/dbus_session_events.h"
#include "host/services/desktop_file_picker.h"
#include "host/services/desktop_print_service.h"
#include "host/services/keychain_secure_store.h"
#include "host/services/system_clipboard.h"

#include <QApplication>
#include <QColor>
#include <QQuickView>

#if defined(Q_OS_WIN)
#include "host/windows/qt_windows_host.h"
#endif

#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#include <sys/resource.h>
#endif

namespace {

// The process holds the recovery phrase and the key in memory: no core file may take
// them to disk, and no other process of the user may read its memory.
void disableCoreDumps()
{
#if defined(Q_OS_LINUX)
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    disableCoreDumps();
#if defined(Q_OS_WIN)
    const qelt::windows::ProcessSetup process;
#endif

    // A widgets application: the print and file dialogs are widgets.
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Qelt Wallet"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QELT_APP_VERSION));

#if defined(Q_OS_WIN)
    const QStringList arguments = qelt::windows::ProcessSetup::arguments();
#else
    const QStringList arguments = application.arguments().mid(1);
#endif
    const qelt::RunOptions options = qelt::parseRunOptions(arguments);

    qelt::KeychainSecureStore secureStore(options.profile);
    qelt::SystemClipboard clipboard;
    qelt::DesktopUrlLauncher urlLauncher;
    qelt::SystemConnectivity connectivity;
    qelt::CommandLineDeepLinks deepLinks(arguments);
    qelt::DesktopPrintService printService;
    qelt::DesktopFilePicker filePicker;
    qelt::PlatformServices services;
    services.secureStore = &secureStore;
    services.clipboard = &clipboard;
    services.urlLauncher = &urlLauncher;
    services.connectivity = &connectivity;
    services.deepLinks = &deepLinks;
    services.printService = &printService;
    services.filePicker = &filePicker;
    qelt::DBusSessionEvents sessionEvents;
    services.sessionEvents = &sessionEvents;

    QQuickView window;
    window.setColor(QColor(0x09, 0x09, 0x0B));
    window.setTitle(QStringLiteral("Qelt Wallet"));
    window.resize(460, 900);
    window.setFramePosition(QPoint(10, 10));

#if defined(Q_OS_WIN)
    qelt::windows::WindowDecorator decorator(window);
    services.screenPrivacy = &decorator;
#endif

    auto app = qelt::startApp(window, arguments, services);
    window.show();
    const int code = application.exec();
    app.reset();
    return code;
}
