#pragma once

// The strict relay of the interop tests (wc_relay.mjs: Node's HTTP server and the `ws`
// package) in a child process on 127.0.0.1. It can go down (every connection closed, the
// port refusing) and come back on the same port with its mailbox.

#include "core/json.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace qelt::testing {

class NodeWcRelay {
public:
    NodeWcRelay()
    {
        m_node.setWorkingDirectory(QStringLiteral(QELT_INTEROP_DIR));
        m_node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_node.start(QStringLiteral(QELT_NODE), {QStringLiteral("wc_relay.mjs")});
        if (m_node.waitForStarted(10000)) {
            const Json up = next([](const Json &j) { return j.contains("listening"); });
            if (up.is_object())
                m_port = up["listening"].get<int>();
        }
    }
    ~NodeWcRelay()
    {
        m_node.kill();
        m_node.waitForFinished(3000);
    }

    bool ready() const { return m_port > 0; }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_port)); }

    // Every connection closed; new ones refused until up().
    void down()
    {
        send(Json{{"cmd", "down"}});
        EXPECT_TRUE(next([](const Json &j) { return j.contains("down"); }).is_object());
    }
    void up()
    {
        send(Json{{"cmd", "up"}});
        EXPECT_TRUE(next([](const Json &j) { return j.contains("up"); }).is_object());
    }

    // The frames clients sent so far ({"client","frame"}) and the upgrades it refused.
    QList<Json> frames()
    {
        read();
        return m_frames;
    }
    QList<Json> rejected()
    {
        read();
        return m_rejected;
    }

private:
    void send(const Json &command) { m_node.write(QByteArray::fromStdString(command.dump() + "\n")); }
    void read()
    {
        while (m_node.canReadLine()) {
            const Json j = Json::parse(m_node.readLine().toStdString(), nullptr, false);
            if (!j.is_object())
                continue;
            if (j.contains("frame"))
                m_frames.append(j);
            else if (j.contains("rejected"))
                m_rejected.append(j["rejected"]);
            else
                m_status.append(j);
        }
    }
    Json next(const std::function<bool(const Json &)> &match, int ms = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            read();
            for (qsizetype i = 0; i < m_status.size(); ++i)
                if (match(m_status[i]))
                    return m_status.takeAt(i);
            m_node.waitForReadyRead(50);
            QTest::qWait(5);
        }
        ADD_FAILURE() << "no answer from the relay";
        return Json();
    }

    QProcess m_node;
    int m_port = 0;
    QList<Json> m_frames;
    QList<Json> m_rejected;
    QList<Json> m_status;
};

} // namespace qelt::testing
