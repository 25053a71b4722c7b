#pragma once

#include "platform/connectivity.h"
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

} // namespace qelt
