#pragma once

#include "genesis.h"
#include "node.h"
#include "modules/default_modules.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace httplib {
class Server;
}

namespace qelt::devnet {

struct DevnetOptions {
    // Only loopback hosts are accepted: "127.0.0.1" or "localhost".
    QString host = QStringLiteral("127.0.0.1");
    // 0 picks a free port.
    quint16 port = 0;
    std::chrono::milliseconds blockTime{1000};
};

// A running devnet: the REST gateway on its own threads and blocks on a timer thread.
// Every access to the node holds one mutex, so the devnet can run inside a process whose
// own threads (a test's event loop) talk to it over loopback.
class Devnet {
public:
    explicit Devnet(const Genesis &genesis, DevnetOptions options = {},
                    std::vector<std::unique_ptr<Module>> modules = defaultModules());
    ~Devnet();
    Devnet(const Devnet &) = delete;
    Devnet &operator=(const Devnet &) = delete;

    // Binds the port and starts serving and making blocks. StateError when the address
    // cannot be used.
    void start();
    // Stops both threads; safe to call twice.
    void stop();

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:{port}"
    QString url() const;
    const QString &chainId() const { return m_chainId; }

    // Runs f(const Node &) or f(Node &) under the node's lock.
    template <class F>
    auto withNode(F &&f)
    {
        std::lock_guard lock(m_mutex);
        return f(*m_node);
    }

private:
    void serve();
    void produceBlocks();
    void registerRoutes();

    DevnetOptions m_options;
    QString m_chainId;
    std::mutex m_mutex;
    std::unique_ptr<Node> m_node;
    std::unique_ptr<httplib::Server> m_server;
    quint16 m_port = 0;
    std::thread m_serverThread;
    std::atomic<bool> m_listenEnded{false};
    std::thread m_blockThread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopSignal;
    bool m_stopping = false;
    bool m_started = false;
};

} // namespace qelt::devnet
