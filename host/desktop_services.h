#pragma once

#include "platform/connectivity.h"
#include "platform/deep_links.h"
#include "platform/url_launcher.h"

#include <QStringList>

namespace qelt {

// Links open in the desktop's default handler.
class DesktopUrlLauncher : public UrlLauncher {
public:
    bool open(const QUrl &url) override;
};

// Network reachability from Qt's network information backend. Without a backend the
// device counts as online, so that a node can still be tried.
class SystemConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject *parent = nullptr);
    bool isOnline() const override;
};

// "wc:" links given on the command line, handed over once.
class CommandLineDeepLinks : public DeepLinks {
    Q_OBJECT
public:
    explicit CommandLineDeepLinks(const QStringList &arguments, QObject *parent = nullptr);
    QStringList takePending() override;

private:
    QStringList m_pending;
};

} // namespace qelt
