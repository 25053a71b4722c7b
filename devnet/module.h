#pragma once

#include "chain_state.h"
#include "coins.h"
#include "event.h"
#include "tx_error.h"

#include "core/json.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qelt::devnet {

class Node;
struct Genesis;

// What the checks at broadcast need to know of a message.
struct MsgCheck {
    // The one address that must sign the message.
    QString signer;
    // Coins the signer pays out of its own balance when the message runs.
    Coins spends;
};

// Where a message runs: the state of the transaction (undone when any of its messages
// fails), the block, the signer, and the events the message emits.
class ExecContext {
public:
    ExecContext(ChainState &state, QString signer, QList<Event> &events)
        : m_state(state), m_signer(std::move(signer)), m_events(events) {}

    ChainState &state() { return m_state; }
    const QString &signer() const { return m_signer; }
    qint64 height() const { return m_state.height; }
    const QDateTime &time() const { return m_state.time; }

    void emitEvent(Event event) { m_events.append(std::move(event)); }

    // Moves coins between accounts with the bank's events (coin_spent, coin_received,
    // transfer, message.sender). TxError "insufficient funds" when from is short.
    void sendCoins(const QString &from, const QString &to, const Coins &coins);
    // Creates coins in an account (events coinbase, coin_received) or destroys them
    // (events burn, coin_spent); the module account named is the minter or burner.
    void mintCoins(const QString &moduleName, const QString &to, const Coins &coins);
    void burnCoins(const QString &moduleName, const QString &from, const Coins &coins);

private:
    ChainState &m_state;
    QString m_signer;
    QList<Event> &m_events;
};

// TxError "invalid {what} address: {reason}: invalid address" unless text is a cosmos1
// address (20 or 32 bytes).
void requireTxAddress(const QString &text, const QString &what);

// A REST failure in the gateway's shape: HTTP status, gRPC code and message.
class RestError : public std::exception {
public:
    RestError(int httpStatus, int grpcCode, QString message)
        : m_httpStatus(httpStatus), m_grpcCode(grpcCode), m_message(std::move(message)), m_what(m_message.toUtf8()) {}
    // 404, gRPC NotFound (5): "rpc error: code = NotFound desc = {detail}".
    static RestError notFound(const QString &detail);
    // 400, gRPC InvalidArgument (3): "rpc error: code = InvalidArgument desc = {detail}".
    static RestError invalidArgument(const QString &detail);

    int httpStatus() const { return m_httpStatus; }
    int grpcCode() const { return m_grpcCode; }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }
    Json body() const;

private:
    int m_httpStatus;
    int m_grpcCode;
    QString m_message;
    QByteArray m_what;
};

// The text of a path segment as an address; RestError InvalidArgument when it is not one.
QString requireRestAddress(const QString &text);

// A GET request as a route sees it: the regex groups of the path and the decoded query.
struct RestRequest {
    std::vector<QString> captures;
    std::multimap<QString, QString> params;

    // The first value of a query parameter, or none.
    std::optional<QString> param(const QString &name) const;
    QList<QString> paramValues(const QString &name) const;
    // The query parameter "pagination.limit" (or fallback), as a positive number; RestError otherwise.
    int limit(int fallback) const;
};

// Routes run with the node's lock held; they read the node and return the reply body,
// or throw RestError.
using RestHandler = std::function<Json(const RestRequest &, const Node &)>;

struct Route {
    // A regular expression matched against the whole path.
    std::string pattern;
    RestHandler handler;
};

class Routes {
public:
    void get(std::string pattern, RestHandler handler) { m_routes.push_back({std::move(pattern), std::move(handler)}); }
    const std::vector<Route> &all() const { return m_routes; }

private:
    std::vector<Route> m_routes;
};

// A module of the network: the messages it executes, its genesis and its queries.
// Modules keep their state in ChainState (state().module<T>(name())) so that a failed
// transaction leaves no trace; the module object itself holds none.
class Module {
public:
    virtual ~Module() = default;

    // The "module" attribute of the message event, and the key of its genesis parameters.
    virtual QString name() const = 0;
    virtual bool handles(const QString &typeUrl) const = 0;
    // Reads the message and validates it on its own, without the state. FormatError for
    // undecodable bytes; TxError for an invalid message.
    virtual MsgCheck check(const QString &typeUrl, QByteArrayView value) const = 0;
    // Runs a checked message. TxError when it fails.
    virtual void execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const = 0;
    // The message's members in their JSON form (snake case), without "@type".
    virtual Json toJson(const QString &typeUrl, QByteArrayView value) const = 0;

    virtual void initGenesis(const Genesis &genesis, ChainState &state) const {}
    virtual void registerRoutes(Routes &routes) const {}
};

} // namespace qelt::devnet
