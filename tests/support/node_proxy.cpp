/*
 * Passes requests from a loopback server to a real node, after a test's rule has had the chance to
 * answer them. The rule also receives the forwarder, so it can let the node act and still return a
 * different reply. Forwarding blocks the server's thread until the node answers or the call fails,
 * so the node must run on another thread.
 */
#include "support/node_proxy.h"

#include <httplib.h>

#include <QUrl>

namespace qelt::testing {

HttpResponse NodeProxy::Upstream::forward(const HttpRequest &request) const
{
    const QUrl url(m_url);
    httplib::Client client(url.host().toStdString(), url.port());
    client.set_read_timeout(30, 0);
    const std::string target = request.target.toStdString();
    httplib::Result result = request.method == "POST"
        ? client.Post(target, request.body.toStdString(),
                      request.header("content-type").isEmpty()
                          ? std::string("application/json")
                          : request.header("content-type").toStdString())
        : client.Get(target);
    if (!result)
        return HttpResponse::text(502, "upstream unreachable");
    HttpResponse response;
    response.status = result->status;
    response.contentType = QByteArray::fromStdString(result->get_header_value("Content-Type"));
    response.body = QByteArray::fromStdString(result->body);
    return response;
}

// The server is declared last in the class, so the upstream and the rule exist before it starts
// listening.
NodeProxy::NodeProxy(const QString &upstreamUrl, Rule rule)
    : m_upstream(upstreamUrl)
    , m_rule(std::move(rule))
    , m_server([this](const HttpRequest &request) {
        if (m_rule) {
            if (std::optional<HttpResponse> own = m_rule(request, m_upstream))
                return *own;
        }
        return m_upstream.forward(request);
    })
{
}

bool isBroadcast(const HttpRequest &request)
{
    return request.method == "POST" && request.path() == QLatin1String("/cosmos/tx/v1beta1/txs");
}

bool isTxLookup(const HttpRequest &request)
{
    // The trailing slash keeps the bare broadcast path from matching.
    return request.method == "GET" && request.path().startsWith(QLatin1String("/cosmos/tx/v1beta1/txs/"));
}

} // namespace qelt::testing
