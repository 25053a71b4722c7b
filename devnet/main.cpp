// qelt-devnet: a local node of the network for development, demos and tests.
//
//   qelt-devnet [--listen 127.0.0.1:PORT] (--genesis FILE | --demo) [--block-time MS]
//
// Port 0 picks a free port; the address actually used is printed at start. SIGINT and
// SIGTERM stop the node.
#include "devnet/devnet.h"

#include "core/errors.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <pthread.h>

using namespace qelt;
using namespace qelt::devnet;

namespace {

constexpr const char *kUsage =
    "usage: qelt-devnet [--listen 127.0.0.1:PORT] (--genesis FILE | --demo) [--block-time MS]\n"
    "  --listen      loopback address to serve the REST gateway on (default 127.0.0.1:1317;\n"
    "                port 0 picks a free port)\n"
    "  --genesis     start from a genesis JSON file\n"
    "  --demo        start the demo network with its published demo accounts\n"
    "  --block-time  milliseconds between blocks (default 1000)\n";

// Once parseArgs has returned, exactly one of genesisFile and demo is set.
struct Args {
    DevnetOptions options;
    QString genesisFile;
    bool demo = false;
};

// Exit status 2 marks a command line mistake, while main returns 1 for errors after parsing. It is
// called before any thread starts, so leaving without unwinding skips no shutdown.
[[noreturn]] void fail(const QString &message)
{
    std::cerr << "qelt-devnet: " << message.toStdString() << "\n" << kUsage;
    std::exit(2);
}

Args parseArgs(int argc, char **argv)
{
    Args args;
    // Replaces the default of 0 in DevnetOptions, so that a run without --listen has a predictable
    // port.
    args.options.port = 1317;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Moves i forward so the loop does not take the value for an argument of its own. The next
        // word is taken whatever it looks like: "--genesis --demo" names a file called "--demo".
        const auto value = [&]() {
            if (i + 1 >= argc)
                fail(QStringLiteral("%1 needs a value").arg(arg));
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            std::cout << kUsage;
            std::exit(0);
        } else if (arg == QLatin1String("--listen")) {
            const QString listen = value();
            const qsizetype colon = listen.lastIndexOf(QLatin1Char(':'));
            bool ok = false;
            // An empty or non-numeric port leaves ok false. The range is checked on the wide type
            // before narrowing, since 65537 would become port 1 as a quint16.
            const uint port = colon < 0 ? 0 : listen.mid(colon + 1).toUInt(&ok);
            if (colon < 0 || !ok || port > 65535)
                fail(QStringLiteral("--listen takes HOST:PORT, got \"%1\"").arg(listen));
            args.options.host = listen.left(colon);
            if (args.options.host != QLatin1String("127.0.0.1") && args.options.host != QLatin1String("localhost"))
                fail(QStringLiteral("The devnet listens on 127.0.0.1 only, not on %1.").arg(args.options.host));
            args.options.port = quint16(port);
        } else if (arg == QLatin1String("--genesis")) {
            args.genesisFile = value();
        } else if (arg == QLatin1String("--demo")) {
            args.demo = true;
        } else if (arg == QLatin1String("--block-time")) {
            const QString text = value();
            bool ok = false;
            const int ms = text.toInt(&ok);
            // Also refuses numbers that do not fit an int, so the block time is at least 1 ms.
            if (!ok || ms <= 0)
                fail(QStringLiteral("--block-time takes a positive number of milliseconds, got \"%1\"").arg(text));
            args.options.blockTime = std::chrono::milliseconds(ms);
        } else {
            fail(QStringLiteral("unknown argument \"%1\"").arg(arg));
        }
    }
    // Equal sides mean neither or both were given. With --demo alone the test is true == false and
    // passes; with no choice it is false == false and fails. An empty file name counts as not
    // given.
    if (args.demo == !args.genesisFile.isEmpty())
        fail(QStringLiteral("give either --genesis FILE or --demo"));
    return args;
}

Genesis readGenesis(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FormatError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // The last argument turns parse exceptions off, so bad JSON comes back as a discarded value
    // and can be reported together with the path.
    const Json json = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (json.is_discarded())
        throw FormatError(QStringLiteral("%1 is not valid JSON").arg(path));
    return Genesis::fromJson(json);
}

} // namespace

int main(int argc, char **argv)
{
    const Args args = parseArgs(argc, argv);

    // Every thread started from here on inherits the blocked signals; main waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to run before the Devnet exists: a thread without this mask could receive SIGINT with
    // its default action, ending the process before stop() is reached.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        const Genesis genesis = args.demo ? Genesis::demo() : readGenesis(args.genesisFile);
        Devnet devnet(genesis, args.options);
        devnet.start();

        // The URL is read after start(), because with port 0 the real port is not known earlier.
        std::cout << "qelt-devnet listening on " << devnet.url().toStdString() << "\n"
                  << "chain id: " << genesis.chainId.toStdString() << "\n"
                  << "block time: " << args.options.blockTime.count() << " ms\n";
        if (args.demo) {
            std::cout << "\nDemo accounts. Their phrases are published: use them on this devnet only.\n";
            for (const DemoAccount &a : demoAccounts()) {
                std::cout << "  " << a.role.toStdString() << ": " << a.address.toStdString() << " ("
                          << coinsText(a.balances).toStdString() << ")\n"
                          << "    phrase: " << a.phrase.toStdString() << "\n";
            }
        }
        // Output to a pipe is buffered, so without the flush a script waiting for the address
        // could see nothing while main sleeps below.
        std::cout << std::flush;

        int signal = 0;
        // A blocked signal stays pending, so one sent during start-up ends this wait at once
        // instead of being lost.
        sigwait(&stopSignals, &signal);
        devnet.stop();
        std::cout << "qelt-devnet stopped" << std::endl;
    } catch (const QeltError &e) {
        std::cerr << "qelt-devnet: " << e.message().toStdString() << std::endl;
        return 1;
    }
    return 0;
}
