// How long the event loop stands still while the chain client takes in a large node reply:
// a 2 ms timer ticks while a GET of a loopback server's reply is fetched and decoded, and
// the longest gap between ticks is reported (max_gap_ms), beside the time the same decode
// takes when run on the loop's own thread (inline_decode_ms) and the process's peak memory;
// the anchor parses the largest reply as the client once did, whole and on the loop's thread. The replies: 15 MB of empty arrays in a list, 15 MB of arrays nested in one
// another (both past the client's bounds: refused), and a valid history-sized reply.
#include "core/client.h"
#include "core/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>

namespace {

using namespace qelt;

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "qelt_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *static_cast<QCoreApplication *>(instance);
}

// Answers every request on 127.0.0.1 with `body`.
class FixedReplyServer {
public:
    explicit FixedReplyServer(QByteArray body) : m_body(std::move(body))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\n\r\n");
                    socket->write(m_body);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QByteArray m_body;
    QTcpServer m_server;
};

QByteArray flatEmptyArrays(qsizetype bytes)
{
    QByteArray out = "{\"balances\":[";
    while (out.size() < bytes)
        out += "[],";
    out += "[]]}";
    return out;
}

QByteArray nestedArrays(qsizetype bytes)
{
    return "{\"balances\":" + QByteArray(bytes / 2, '[') + QByteArray(bytes / 2, ']') + "}";
}

QByteArray historyReply()
{
    QByteArray out = "{\"tx_responses\":[";
    for (int i = 0; i < 30; ++i) {
        if (i)
            out += ',';
        out += "{\"height\":\"" + QByteArray::number(100 + i) + "\",\"txhash\":\"" + QByteArray(64, 'A')
             + "\",\"code\":0,\"events\":[";
        for (int e = 0; e < 60; ++e) {
            if (e)
                out += ',';
            out += R"({"type":"transfer","attributes":[{"key":"amount","value":"1500qelm","index":true}]})";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

QCoro::Task<> fetch(CosmosClient &client)
{
    try {
        co_await client.get(QStringLiteral("/reply"));
    } catch (const QeltError &) {
        // Refused as malformed: what the bounded replies are meant to give.
    }
}

void measure(benchmark::State &state, const QByteArray &body)
{
    app();
    FixedReplyServer server(body);
    CosmosClient client(server.url());
    client.setTimeout(std::chrono::seconds(60));
    double worstGap = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        sinceTick.start();
        double gap = 0;
        QTimer ticker;
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            gap = std::max(gap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        ticker.start();
        QCoro::waitFor(fetch(client));
        ticker.stop();
        worstGap = std::max(worstGap, gap);
    }
    QElapsedTimer inline_;
    inline_.start();
    try {
        CosmosClient::decode(200, QByteArrayLiteral("application/json"), body);
    } catch (const QeltError &) {
    }
    state.counters["max_gap_ms"] = worstGap;
    state.counters["inline_decode_ms"] = double(inline_.nsecsElapsed()) / 1e6;
    state.counters["reply_mb"] = double(body.size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = peakRssMb();
}

void BM_ReplyFlatEmptyArrays15MB(benchmark::State &state)
{
    measure(state, flatEmptyArrays(15 * 1024 * 1024));
}
void BM_ReplyNestedArrays15MB(benchmark::State &state)
{
    measure(state, nestedArrays(15 * 1024 * 1024));
}
void BM_ReplyHistory(benchmark::State &state)
{
    measure(state, historyReply());
}

// The anchor: the same 15 MB parsed on the loop's thread without any bound, as the client
// once did. Last, since its memory stays in the peak.
void BM_AnchorUnboundedParseFlat15MB(benchmark::State &state)
{
    const QByteArray body = flatEmptyArrays(15 * 1024 * 1024);
    for (auto _ : state) {
        Json json = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        benchmark::DoNotOptimize(json);
    }
    state.counters["peak_rss_mb"] = peakRssMb();
}

} // namespace

BENCHMARK(BM_ReplyFlatEmptyArrays15MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplyNestedArrays15MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplyHistory)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AnchorUnboundedParseFlat15MB)->Unit(benchmark::kMillisecond)->Iterations(1);
