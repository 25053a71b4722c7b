// qelt_wallet: creates the application and its window, registers the platform services
// and starts the app.
//
//   qelt_wallet [--endpoint URL] [--profile NAME] [--walletconnect-relay URL] [wc:...]
//   qelt_wallet --help | --version
//
//   --endpoint URL               the node for this run; the stored endpoint stays as it is
//   --profile NAME               a separate namespace in the keychain (e.g. "devnet"), so
//                                that a development wallet never mixes with a real one
//   --walletconnect-relay URL    the WalletConnect relay for this run
//   wc:...                       a WalletConnect link, paired once the wallet is unlocked
//
// One wallet runs per profile: a later start hands its link to the running one (whose
// window comes to the front) and ends with 0 at once. The command line is read before
// any window system is reached, so --help and --version work without a display. A wrong
// option prints the usage and ends with 2.

#include "app/qelt_app.h"
#include "build_config.h"
#include "core/errors.h"
#include "host/desktop_services.h"
#include "host/services/dbus_session_events.h"
#include "host/services/desktop_file_picker.h"
#include "host/services/desktop_print_service.h"
#include "host/services/keychain_secure_store.h"
#include "host/services/profile_instance.h"
#include "host/services/system_clipboard.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QFileInfo>
#include <QQuickView>

#include <cstdio>
#include <cstring>
#include <optional>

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
    const QStringList arguments = qelt::windows::ProcessSetup::arguments();
#else
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
#endif

    const QString program = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QStringLiteral("qelt_wallet");
    qelt::RunOptions options;
    try {
        options = qelt::parseCommandLine(arguments);
    } catch (const qelt::FormatError &e) {
        std::fprintf(stderr, "%s: %s\n\n%s", qPrintable(program), qPrintable(e.message()),
                     qPrintable(qelt::usageText(program)));
        return 2;
    }
    // A link stays readable in the process list for as long as its argument does: this
    // process keeps its copy, and the argument itself is blanked (on Linux that is what
    // the process list shows).
#if defined(Q_OS_LINUX)
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "wc:", 3) == 0)
            std::memset(argv[i] + 3, 0, std::strlen(argv[i] + 3));
#endif
    if (options.help) {
        std::fputs(qPrintable(qelt::usageText(program)), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s+%d\n", qPrintable(program), QELT_APP_VERSION, QELT_APP_BUILD);
        return 0;
    }

    // A wallet of this profile runs already: it takes the links (and comes to the front);
    // this start ends before it shows anything, so its command line is gone at once.
    {
#if !defined(Q_OS_UNIX)
        // (On Unix the handing over needs no application object, and a passing one would
        // leave the accessibility bridge of the real one unregistered.)
        const QCoreApplication handover(argc, argv);
#endif
        if (qelt::ProfileInstance::handOver(options.profile, options.links))
            return 0;
    }

    // A widgets application: the print and file dialogs are widgets.
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Qelt Wallet"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QELT_APP_VERSION));
    // Desktops match the window to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QELT_DESKTOP_ID));

    qelt::KeychainSecureStore secureStore(options.profile);
    qelt::SystemClipboard clipboard;
    qelt::DesktopUrlLauncher urlLauncher;
    qelt::SystemConnectivity connectivity;
    qelt::ProfileInstance deepLinks(options.profile, options.links);
    deepLinks.listen();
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
    QQuickView window;
    window.setColor(QColor(0x09, 0x09, 0x0B));
    window.setTitle(QStringLiteral("Qelt Wallet"));
    window.resize(460, 900);
    window.setFramePosition(QPoint(10, 10));
    // A later start of this profile brings the window to the front.
    QObject::connect(&deepLinks, &qelt::ProfileInstance::raiseRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.requestActivate();
    });

#if defined(Q_OS_WIN)
    qelt::windows::WindowDecorator decorator(window);
    services.screenPrivacy = &decorator;
    qelt::windows::WindowsSessionEvents sessionEvents(window);
#else
    qelt::DBusSessionEvents sessionEvents;
#endif
    services.sessionEvents = &sessionEvents;

    auto app = qelt::startApp(window, arguments, services);
    window.show();
    const int code = application.exec();
    app.reset();
    return code;
}
