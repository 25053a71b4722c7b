#pragma once

// A loopback server in front of a real node: every request goes on to the node unless the
// test's rule answers it itself. A rule may also pass a request on and then answer
// something else (drop the reply of an accepted broadcast, say).

#include "support/loopback_server.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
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

// Faults of a network between the wallet and the node, as rules of the proxy. Each counts
// the broadcasts it saw in `broadcasts` when given.
namespace faults {
// The first broadcast reaches the node, which takes it; then the connection closes without
// an answer. Later copies go on to the node unchanged.
NodeProxy::Rule dropReplyAfterAccept(std::shared_ptr<std::atomic<int>> broadcasts = {});
// The first broadcast reaches the node; the wallet gets `status` with a gateway's error
// body {"code", "message"} instead of the node's answer.
NodeProxy::Rule errorAfterAccept(int status, QByteArray message, std::shared_ptr<std::atomic<int>> broadcasts = {});
// Look-ups of transactions by hash say "not found" until `hideFor` has passed since the
// first broadcast; the broadcast itself goes through.
NodeProxy::Rule hideInclusion(std::chrono::milliseconds hideFor, std::shared_ptr<std::atomic<int>> broadcasts = {});
} // namespace faults

} // namespace qelt::testing
