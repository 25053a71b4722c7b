/*
 * Runs a node behind an HTTP server on the loopback address and adds a block to it at a fixed
 * interval. start() registers the routes, binds the port and starts two threads, one for the
 * server and one for blocks; stop() wakes and joins both. Request handlers and the block thread
 * share the node, and m_mutex lets one of them use it at a time. A GET request is turned into a
 * RestRequest, passed to its handler and answered with JSON, with exceptions mapped to HTTP
 * statuses in one place; broadcasting has its own POST handler.
 */
#include "devnet.h"


#include "core/bech32.h"
#include "core/crypto.h"
#include "core/errors.h"

#include <httplib.h>

#include <QRegularExpression>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace qelt::devnet {

namespace {

constexpr std::size_t kMaxRequestBody = 4 * 1024 * 1024;
constexpr int kMaxSearchLimit = 100;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoding of a query component; "+" is a space, as in form encoding.
QString decodeComponent(std::string_view text)
{
    QByteArray out;
    out.reserve(qsizetype(text.size()));
    // A % without two hex digits behind it stays as it is: "a%2Bb+c" becomes "a+b c", while "100%"
    // is unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.append(' ');
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.append(char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.append(c);
        }
    }
    // Converted at the end, since one character may span several escapes, such as %C3%A9.
    return QString::fromUtf8(out);
}

// The query of a request target, split at the first "=" of each pair (httplib's own
// parameters lose values that contain "=").
std::multimap<QString, QString> queryParams(const std::string &target)
{
    std::multimap<QString, QString> params;
    const auto mark = target.find('?');
    if (mark == std::string::npos)
        return params;
    std::string_view query(target);
    query.remove_prefix(mark + 1);
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const auto eq = pair.find('=');
        const QString key = decodeComponent(pair.substr(0, eq));
        // The npos case needs its own branch: npos + 1 wraps to 0 and would make the key its own
        // value. "events=tx.height=5" gives the value "tx.height=5".
        const QString value = eq == std::string_view::npos ? QString() : decodeComponent(pair.substr(eq + 1));
        params.emplace(key, value);
    }
    return params;
}

void reply(httplib::Response &res, int status, const Json &body)
{
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Numbers go out as strings, since many JSON readers hold numbers as doubles and lose digits above
// 2^53. pub_key is null until the account has a key.
Json accountJson(const Account &a)
{
    Json pubKey = nullptr;
    if (!a.pubKey.isEmpty())
        pubKey = {{"@type", "/cosmos.crypto.secp256k1.PubKey"}, {"key", a.pubKey.toBase64().toStdString()}};
    return Json{{"@type", "/cosmos.auth.v1beta1.BaseAccount"},
                {"address", toStd(a.address)},
                {"pub_key", std::move(pubKey)},
                {"account_number", std::to_string(a.number)},
                {"sequence", std::to_string(a.sequence)}};
}

Json blockJson(const Node &node, const Block &block)
{
    // When this is null, last_block_id gets an empty hash and a part total of 0.
    const Block *previous = node.block(block.height - 1);
    const auto blockId = [](const QByteArray &hash) {
        return Json{{"hash", hash.toBase64().toStdString()},
                    {"part_set_header", {{"total", hash.isEmpty() ? 0 : 1}, {"hash", hash.toBase64().toStdString()}}}};
    };
    QByteArray txData;
    Json txs = Json::array();
    for (const QByteArray &tx : block.txs) {
        txs.push_back(tx.toBase64().toStdString());
        // data_hash becomes the SHA-256 of the transactions' own SHA-256 hashes in block order; a
        // block without transactions gets the hash of empty input.
        txData += crypto::sha256(tx);
    }
    // Made from the chain id, so the proposer is the same in each block of a chain; node_info
    // shows the same 20 bytes in hex.
    const std::string proposer = crypto::sha256(node.chainId().toUtf8()).left(20).toBase64().toStdString();
    Json header = {{"version", {{"block", "11"}, {"app", "0"}}},
                   {"chain_id", toStd(node.chainId())},
                   {"height", std::to_string(block.height)},
                   {"time", toStd(rfc3339(block.time))},
                   {"last_block_id", blockId(previous ? previous->hash : QByteArray())},
                   {"last_commit_hash", ""},
                   {"data_hash", crypto::sha256(txData).toBase64().toStdString()},
                   {"validators_hash", ""},
                   {"next_validators_hash", ""},
                   {"consensus_hash", ""},
                   {"app_hash", ""},
                   {"last_results_hash", ""},
                   {"evidence_hash", ""},
                   {"proposer_address", proposer}};
    return Json{{"block_id", blockId(block.hash)},
                {"block",
                 {{"header", std::move(header)},
                  {"data", {{"txs", std::move(txs)}}},
                  {"evidence", {{"evidence", Json::array()}}},
                  {"last_commit", nullptr}}}};
}

// Reads the first of names that is present and not empty; later names are then ignored. 0 counts
// as not given: limit=0 yields the fallback, limit=7 yields 7, and limit=-1 or limit=x is an
// invalid argument.
int positiveParam(const RestRequest &req, const QStringList &names, int fallback)
{
    for (const QString &name : names) {
        const std::optional<QString> text = req.param(name);
        if (!text || text->isEmpty())
            continue;
        bool ok = false;
        const int n = text->toInt(&ok);
        if (!ok || n < 0)
            throw RestError::invalidArgument(QStringLiteral("%1: invalid value \"%2\"").arg(name, *text));
        return n == 0 ? fallback : n;
    }
    return fallback;
}

Json searchTxs(const RestRequest &req, const Node &node)
{
    QStringList conditions;
    if (const std::optional<QString> query = req.param(QStringLiteral("query")); query && !query->trimmed().isEmpty())
        conditions.append(*query);
    for (const QString &event : req.paramValues(QStringLiteral("events"))) {
        if (!event.trimmed().isEmpty())
            conditions.append(event);
    }
    if (conditions.isEmpty())
        throw RestError::invalidArgument(QStringLiteral("query cannot be empty"));
    TxQuery query;
    try {
        query = TxQuery::parse(conditions.join(QStringLiteral(" AND ")));
    } catch (const FormatError &e) {
        throw RestError::invalidArgument(QStringLiteral("invalid query: %1").arg(e.message()));
    }

    const QString order = req.param(QStringLiteral("order_by")).value_or(QString());
    bool descending = false;
    if (order == QLatin1String("ORDER_BY_DESC") || order == QLatin1String("2"))
        descending = true;
    else if (!order.isEmpty() && order != QLatin1String("ORDER_BY_ASC") && order != QLatin1String("1")
             && order != QLatin1String("ORDER_BY_UNSPECIFIED") && order != QLatin1String("0"))
        throw RestError::invalidArgument(QStringLiteral("invalid order_by \"%1\"").arg(order));
    const int page = positiveParam(req, {QStringLiteral("page")}, 1);
    const int limit = std::min(positiveParam(req, {QStringLiteral("limit"), QStringLiteral("pagination.limit")}, kMaxSearchLimit),
                               kMaxSearchLimit);

    // These pointers are used up within this function, while the route wrapper still holds m_mutex
    // and the node cannot change.
    QList<const IncludedTx *> found = node.searchTxs(query);
    // Reversed before paging, so that page 1 starts from the other end.
    if (descending)
        std::reverse(found.begin(), found.end());
    Json txs = Json::array();
    Json responses = Json::array();
    // 64 bits, since a large page times 100 overflows an int. page=3 with limit=20 gives indexes
    // 40 to 59; a page past the end gives empty lists with the full total.
    const qint64 first = qint64(page - 1) * limit;
    for (qint64 i = first; i < found.size() && i < first + limit; ++i) {
        txs.push_back(found[i]->tx);
        responses.push_back(found[i]->response);
    }
    return Json{{"txs", std::move(txs)},
                {"tx_responses", std::move(responses)},
                {"pagination", nullptr},
                {"total", std::to_string(found.size())}};
}

void coreRoutes(Routes &routes, const DevnetOptions &options, const quint16 &port)
{
    // Both are captured by reference and so must outlive the server: they are members of Devnet.
    // port is set in start() after the routes are registered, and a copy would keep the earlier
    // value.
    routes.get(R"(/cosmos/base/tendermint/v1beta1/node_info)", [&options, &port](const RestRequest &, const Node &node) {
        const std::string nodeId = crypto::sha256(node.chainId().toUtf8()).left(20).toHex().toStdString();
        return Json{{"default_node_info",
                     {{"protocol_version", {{"p2p", "8"}, {"block", "11"}, {"app", "0"}}},
                      {"default_node_id", nodeId},
                      {"listen_addr", "tcp://" + options.host.toStdString() + ":" + std::to_string(port)},
                      {"network", toStd(node.chainId())},
                      {"version", "0.37.2"},
                      {"channels", "40202122233038606100"},
                      {"moniker", "qelt-devnet"},
                      {"other", {{"tx_index", "on"}, {"rpc_address", ""}}}}},
                    {"application_version",
                     {{"name", "norvale"},
                      {"app_name", "qelt-devnet"},
                      {"version", "1.0.0"},
                      {"git_commit", ""},
                      {"build_tags", ""},
                      {"go_version", ""},
                      {"build_deps", Json::array()},
                      {"cosmos_sdk_version", "v0.47"}}}};
    });
    routes.get(R"(/cosmos/base/tendermint/v1beta1/blocks/latest)",
               [](const RestRequest &, const Node &node) { return blockJson(node, node.latestBlock()); });
    // At most 18 digits, so the number fits into qint64; a longer one does not match this route.
    routes.get(R"(/cosmos/base/tendermint/v1beta1/blocks/(\d{1,18}))", [](const RestRequest &req, const Node &node) {
        const qint64 height = req.captures[0].toLongLong();
        const Block *block = node.block(height);
        if (!block) {
            throw RestError::invalidArgument(QStringLiteral("requested block height is bigger then the chain length"));
        }
        return blockJson(node, *block);
    });
    routes.get(R"(/cosmos/auth/v1beta1/accounts/([^/]+))", [](const RestRequest &req, const Node &node) {
        const QString address = requireRestAddress(req.captures[0]);
        const Account *account = node.state().account(address);
        if (!account)
            throw RestError::notFound(QStringLiteral("account %1 not found").arg(address));
        return Json{{"account", accountJson(*account)}};
    });
    routes.get(R"(/cosmos/tx/v1beta1/txs/([^/]+))", [](const RestRequest &req, const Node &node) {
        const QString hash = req.captures[0].toUpper();
        static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{64}$"));
        if (!hex.match(hash).hasMatch())
            throw RestError::invalidArgument(QStringLiteral("invalid tx hash %1").arg(req.captures[0]));
        const IncludedTx *tx = node.findTx(hash);
        if (!tx)
            throw RestError::notFound(QStringLiteral("tx not found: %1").arg(hash));
        return Json{{"tx", tx->tx}, {"tx_response", tx->response}};
    });
    routes.get(R"(/cosmos/tx/v1beta1/txs)", searchTxs);
}

} // namespace

Devnet::Devnet(const Genesis &genesis, DevnetOptions options, std::vector<std::unique_ptr<Module>> modules)
    : m_options(std::move(options)), m_chainId(genesis.chainId),
      m_node(std::make_unique<Node>(genesis, std::move(modules), QDateTime::currentDateTimeUtc()))
{
    if (m_options.host == QLatin1String("localhost"))
        m_options.host = QStringLiteral("127.0.0.1");
    if (m_options.host != QLatin1String("127.0.0.1"))
        throw StateError(QStringLiteral("The devnet listens on 127.0.0.1 only, not on %1.").arg(m_options.host));
    // With a zero interval produceBlocks would not wait at all and would make blocks without
    // pause.
    if (m_options.blockTime.count() <= 0)
        throw StateError(QStringLiteral("The block time must be positive."));
}

Devnet::~Devnet()
{
    stop();
}

QString Devnet::url() const
{
    return QStringLiteral("http://%1:%2").arg(m_options.host).arg(m_port);
}

void Devnet::start()
{
    if (m_started)
        return;
    m_server = std::make_unique<httplib::Server>();
    m_server->set_payload_max_length(kMaxRequestBody);
    // In seconds. An idle kept-alive connection can occupy a worker thread for this long, and
    // stop() has to wait for the workers.
    m_server->set_keep_alive_timeout(1);
    // This callback replaces httplib's default one, so address reuse has to be asked for here; it
    // lets a restart bind a port whose old connections are still closing.
    m_server->set_socket_options([](socket_t sock) {
        int on = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        // Replies go out as headers and body in two writes: without this, the body waits
        // for the client's delayed acknowledgement of the headers.
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    });
    // Done before the server thread starts, as httplib does not lock its handler lists.
    registerRoutes();

    const std::string host = m_options.host.toStdString();
    if (m_options.port == 0) {
        const int port = m_server->bind_to_any_port(host);
        if (port <= 0)
            throw StateError(QStringLiteral("Could not listen on %1.").arg(m_options.host));
        m_port = quint16(port);
    } else {
        if (!m_server->bind_to_port(host, m_options.port))
            throw StateError(QStringLiteral("Could not listen on %1:%2.").arg(m_options.host).arg(m_options.port));
        m_port = m_options.port;
    }
    // Set only after the bind: if that throws, stop() has nothing to join and start() can be
    // called again.
    m_started = true;
    m_listenEnded = false;
    m_serverThread = std::thread([this] {
        m_server->listen_after_bind();
        // Ends the wait below if listening stops before is_running() was seen to be true.
        m_listenEnded = true;
    });
    // httplib's stop() does nothing until the accept loop runs: wait for it, so that a
    // stop() right after start() cannot be lost.
    while (!m_server->is_running() && !m_listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_blockThread = std::thread([this] { produceBlocks(); });
}

// Must not be called from a request handler or the block thread, which would then wait for its own
// end in join().
void Devnet::stop()
{
    if (!m_started)
        return;
    {
        // The flag changes under the mutex, otherwise the block thread could test it, miss the
        // signal and sleep for one more block time. The lock is released before the joins, because
        // produceBlocks has to take it again to see the flag.
        std::lock_guard lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopSignal.notify_all();
    m_server->stop();
    if (m_serverThread.joinable())
        m_serverThread.join();
    if (m_blockThread.joinable())
        m_blockThread.join();
    m_started = false;
}

void Devnet::produceBlocks()
{
    std::unique_lock lock(m_stopMutex);
    // wait_for returns false when the block time has passed and true once m_stopping is set; the
    // predicate absorbs spurious wake-ups. The time counts from the end of the previous block, so
    // the real interval is longer by the time makeBlock takes.
    while (!m_stopSignal.wait_for(lock, m_options.blockTime, [this] { return m_stopping; })) {
        // Released during the work, so that stop() can set its flag without waiting for the block,
        // and the two mutexes are not held together.
        lock.unlock();
        {
            std::lock_guard nodeLock(m_mutex);
            m_node->makeBlock(QDateTime::currentDateTimeUtc());
        }
        lock.lock();
    }
}

void Devnet::registerRoutes()
{
    Routes routes;
    coreRoutes(routes, m_options, m_port);
    for (const Route &r : m_node->routes().all())
        routes.get(r.pattern, r.handler);

    for (const Route &route : routes.all()) {
        m_server->Get(route.pattern, [this, handler = route.handler](const httplib::Request &req, httplib::Response &res) {
            RestRequest request;
            // Match 0 is the whole path, so captures[0] is the pattern's first group.
            for (std::size_t i = 1; i < req.matches.size(); ++i)
                request.captures.push_back(QString::fromStdString(req.matches[i].str()));
            request.params = queryParams(req.target);
            try {
                // Held until the handler has returned its JSON and reply has serialised it, so a
                // handler may work with pointers into the node.
                std::lock_guard lock(m_mutex);
                reply(res, 200, handler(request, *m_node));
            } catch (const RestError &e) {
                reply(res, e.httpStatus(), e.body());
            } catch (const QeltError &e) {
                reply(res, 400, RestError::invalidArgument(e.message()).body());
            } catch (const std::exception &e) {
                reply(res, 500, RestError(500, 13, QString::fromUtf8(e.what())).body());
            }
        });
    }

    m_server->Post(R"(/cosmos/tx/v1beta1/txs)", [this](const httplib::Request &req, httplib::Response &res) {
        // With exceptions switched off, malformed JSON gives a discarded value, which is not an
        // object and so ends in the same 400.
        const Json body = Json::parse(req.body, nullptr, false);
        if (!body.is_object()) {
            reply(res, 400, RestError::invalidArgument(QStringLiteral("the request body is not a JSON object")).body());
            return;
        }
        const auto mode = body.find("mode");
        const bool syncOrAsync = mode != body.end() && mode->is_string()
            && (*mode == "BROADCAST_MODE_SYNC" || *mode == "BROADCAST_MODE_ASYNC");
        if (!syncOrAsync) {
            reply(res, 400, RestError::invalidArgument(QStringLiteral("supported types: sync, async")).body());
            return;
        }
        const auto txBytes = body.find("tx_bytes");
        QByteArray raw;
        // A missing or non-string tx_bytes leaves raw empty and is answered like an empty
        // transaction.
        if (txBytes != body.end() && txBytes->is_string()) {
            const QByteArray text = QByteArray::fromStdString(txBytes->get<std::string>());
            // Standard base64 first, then the URL-safe alphabet, which has - and _ in place of +
            // and /.
            auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                decoded = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded) {
                reply(res, 400, RestError::invalidArgument(QStringLiteral("tx_bytes is not base64")).body());
                return;
            }
            raw = *decoded;
        }
        if (raw.isEmpty()) {
            reply(res, 400, RestError::invalidArgument(QStringLiteral("invalid empty tx")).body());
            return;
        }
        try {
            // Taken after decoding, so that a malformed request does not hold up blocks. What
            // broadcast returns goes out with status 200, and an exception gives 500.
            std::lock_guard lock(m_mutex);
            reply(res, 200, Json{{"tx_response", m_node->broadcast(raw)}});
        } catch (const std::exception &e) {
            reply(res, 500, RestError(500, 13, QString::fromUtf8(e.what())).body());
        }
    });

    // httplib calls this for error statuses set by the handlers above too. Their replies already
    // have a body and are left alone; the JSON here is for a path that no route matches and for a
    // body over kMaxRequestBody.
    m_server->set_error_handler([](const httplib::Request &, httplib::Response &res) {
        if (!res.body.empty())
            return;
        if (res.status == 404)
            reply(res, 404, Json{{"code", 5}, {"message", "Not Found"}, {"details", Json::array()}});
        else if (res.status == 413)
            reply(res, 413, Json{{"code", 8}, {"message", "request body too large"}, {"details", Json::array()}});
    });
}

} // namespace qelt::devnet
