#pragma once

// A loopback server in front of a real node: every request goes on to the node unless the
// test's rule answers it itself. A rule may also pass a request on and then answer
// something else (drop the reply of an accepted broadcast, say).

#include "support/loopback_server.h"

#include <QString>

#include <functional>
#include <optional>

namespace qelt::testing {

class NodeProxy {
public:
    class Upstream {
    public:
        explicit Upstream(const QString &url) : m_url(url) {}
        // Sends the request to the node and gives its reply (502 when it cannot be reached).
        HttpResponse forward(const HttpRequest &request) const;

    private:
        QString m_url;
    };

    // What the proxy answers; none passes the request on unchanged.
    using Rule = std::function<std::optional<HttpResponse>(const HttpRequest &, const Upstream &)>;

    NodeProxy(const QString &upstreamUrl, Rule rule);

    QString url() const { return m_server.url(); }
    const QList<HttpRequest> &requests() const { return m_server.requests(); }

private:
    Upstream m_upstream;
    Rule m_rule;
    LoopbackServer m_server;
};

// A broadcast or a transaction look-up, as the wallet sends them.
bool isBroadcast(const HttpRequest &request);
bool isTxLookup(const HttpRequest &request);

} // namespace qelt::testing
