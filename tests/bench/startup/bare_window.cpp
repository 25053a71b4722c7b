// startup_bare: the floor of a Qt Quick program, to measure the wallet against. A Window
// with one Text, the wallet's size and background, and nothing of the wallet linked.
//
//   startup_bare --idle-ms MS
#include "window_report.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char **argv)
{
    int idleMs = 1500;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--idle-ms") == 0)
            idleMs = std::atoi(argv[i + 1]);
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\n"
                    "Window {\n"
                    "    width: 460; height: 900; visible: true; color: \"#09090B\"; title: \"Qelt Wallet\"\n"
                    "    Text { anchors.centerIn: parent; color: \"white\"; text: \"Qelt Wallet\" }\n"
                    "}\n");
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 2;
    qelt::bench::WindowReport report(*window, idleMs, [] { return true; });
    return application.exec();
}
