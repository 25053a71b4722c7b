#pragma once

#include <QUrl>

namespace qelt {

// Opens links in the system's default handler (the browser for web addresses).
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // False when no handler accepted the link.
    virtual bool open(const QUrl &url) = 0;
};

} // namespace qelt
