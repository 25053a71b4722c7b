#pragma once

// JSON-RPC of the WalletConnect relay: what the wallet sends (subscribe, publish, the
// approval call, acknowledgements) and what it reads back (answers, deliveries, batches).

#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qelt::wc {

struct RpcError {
    qint64 code = 0;
    QString message;
};

// One JSON-RPC object received from the relay.
struct RelayInbound {
    enum class Kind { response, subscription, request };
    Kind kind = Kind::response;
    // The id exactly as received (number or string); answers and acks echo it.
    Json id;
    // response
    Json result;
    std::optional<RpcError> error;
    // subscription and request
    QString method;
    Json params;
    // subscription: the delivered message
    QString subscriptionId;
    QString topic;
    QByteArray message;
    qint64 publishedAt = 0;
    qint64 tag = 0;
};

// A frame holds one object or a batch (array) of them. FormatError "Malformed relay frame."
// for text that is not JSON, an object that is not JSON-RPC 2.0, an id that is neither
// number nor string, or a delivery without topic and message texts. In a batch such
// elements are left out and the others kept; a batch with none left is malformed.
QList<RelayInbound> parseRelayFrame(QByteArrayView text);

// True when the JSON text nests arrays and objects at most `maxDepth` deep. Outside
// messages are checked with it before they are parsed, so that nothing deeper reaches
// the recursive walks over parsed values.
bool nestingWithin(QByteArrayView json, int maxDepth = 64);

// A relay request id: the decimal text of ms * 10^6 + random(0..999999).
QString newRelayRequestId(qint64 nowMs);
// {"id","jsonrpc":"2.0","method","params"} as compact text.
QByteArray relayRequest(const QString &id, const char *method, Json params);
// The acknowledgement of a delivery: {"id":<same>,"jsonrpc":"2.0","result":true}.
QByteArray relayAck(const Json &id);
// The answer to a relay request the wallet does not know.
QByteArray relayErrorReply(const Json &id, qint64 code, const QString &message);

Json subscribeParams(const QString &topic);
Json batchSubscribeParams(const QStringList &topics);
Json unsubscribeParams(const QString &topic, const QString &subscriptionId);

struct PublishOptions {
    qint64 ttl = 300;
    qint64 tag = 0;
    bool prompt = false;
    std::optional<qint64> correlationId;
};
Json publishParams(const QString &topic, const QByteArray &message, const PublishOptions &options);

} // namespace qelt::wc
