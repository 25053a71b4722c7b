/*
 * Passes HTTP requests from a loopback server on to a node and lets a rule step in first, either
 * to answer in the node's place or to replace its reply. The server's handler asks the rule, and
 * no answer from it means the request is forwarded. The fault rules are closures whose state sits
 * behind shared pointers, so copies of a rule share one count and one timer.
 */
#include "support/node_proxy.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QUrl>

namespace qelt::testing {

HttpResponse NodeProxy::Upstream::forward(const HttpRequest &request) const
{
    // The URL needs an explicit port, as QUrl::port() gives -1 without one. The request blocks
    // this thread until the node answers or the client gives up.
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
    // False means that no reply was obtained; an error status from the node is a result too and
    // goes back as it is.
    if (!result)
        return HttpResponse::text(502, "upstream unreachable");
    HttpResponse response;
    response.status = result->status;
    response.contentType = QByteArray::fromStdString(result->get_header_value("Content-Type"));
    response.body = QByteArray::fromStdString(result->body);
    return response;
}

// The handler uses the two members declared before the server, so they exist before it and outlive
// it.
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
    // The trailing slash keeps searches, which go to /txs itself, from counting as look-ups.
    return request.method == "GET" && request.path().startsWith(QLatin1String("/cosmos/tx/v1beta1/txs/"));
}

namespace faults {

namespace {

// Counts a broadcast; true for the first one.
bool firstBroadcast(const std::shared_ptr<std::atomic<int>> &counter, std::atomic<int> &own)
{
    // The caller's counter may be shared or start above 0, so the rule's own count decides which
    // broadcast is first.
    if (counter)
        ++*counter;
    return ++own == 1;
}

} // namespace

NodeProxy::Rule dropReplyAfterAccept(std::shared_ptr<std::atomic<int>> broadcasts)
{
    auto seen = std::make_shared<std::atomic<int>>(0);
    return [broadcasts, seen](const HttpRequest &request, const NodeProxy::Upstream &upstream)
               -> std::optional<HttpResponse> {
        if (!isBroadcast(request) || !firstBroadcast(broadcasts, *seen))
            return std::nullopt;
        // The node's reply is discarded, but waiting for it means the node has dealt with the
        // transaction before the connection closes.
        upstream.forward(request);
        return HttpResponse::drop();
    };
}

NodeProxy::Rule errorAfterAccept(int status, QByteArray message, std::shared_ptr<std::atomic<int>> broadcasts)
{
    auto seen = std::make_shared<std::atomic<int>>(0);
    return [status, message, broadcasts, seen](const HttpRequest &request, const NodeProxy::Upstream &upstream)
               -> std::optional<HttpResponse> {
        if (!isBroadcast(request) || !firstBroadcast(broadcasts, *seen))
            return std::nullopt;
        upstream.forward(request);
        // The message goes in unescaped, so it must be valid inside a JSON string.
        return HttpResponse::json(status, R"({"code":14,"message":")" + message + R"(","details":[]})");
    };
}

NodeProxy::Rule hideInclusion(std::chrono::milliseconds hideFor, std::shared_ptr<std::atomic<int>> broadcasts)
{
    auto seen = std::make_shared<std::atomic<int>>(0);
    auto since = std::make_shared<QElapsedTimer>();
    return [hideFor, broadcasts, seen, since](const HttpRequest &request, const NodeProxy::Upstream &)
               -> std::optional<HttpResponse> {
        if (isBroadcast(request)) {
            // A repeated broadcast does not restart the timer, so it cannot lengthen the hiding.
            if (firstBroadcast(broadcasts, *seen))
                since->start();
            return std::nullopt;
        }
        // The timer is invalid until the first broadcast, so earlier look-ups pass through.
        if (isTxLookup(request) && since->isValid() && since->elapsed() < hideFor.count()) {
            const QString hash = request.path().section(QLatin1Char('/'), -1);
            return HttpResponse::json(404, R"({"code":5,"message":"tx not found: )" + hash.toLatin1()
                                               + R"(","details":[]})");
        }
        return std::nullopt;
    };
}

} // namespace faults

} // namespace qelt::testing
