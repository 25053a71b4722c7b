/*
 * Opens links through Qt and reduces its network reachability to one online flag, read afresh on
 * each call.
 */
#include "host/desktop_services.h"

#include "core/errors.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QNetworkInformation>

namespace qelt {

bool DesktopUrlLauncher::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

SystemConnectivity::SystemConnectivity(QObject *parent) : Connectivity(parent)
{
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        // The signal can repeat a value: a change from Local to Site sends false again.
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this] { Q_EMIT onlineChanged(isOnline()); });
    }
}

bool SystemConnectivity::isOnline() const
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info)
        return true;
    const auto reachability = info->reachability();
    // Unknown counts as online; Disconnected, Local and Site do not.
    return reachability == QNetworkInformation::Reachability::Online ||
           reachability == QNetworkInformation::Reachability::Unknown;
}

} // namespace qelt
