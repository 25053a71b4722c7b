#pragma once

// The peer JSON-RPC that travels inside envelopes between the wallet and a dApp:
// proposals, settlement, requests, responses, ping, delete, and the records of sessions.

#include "core/json.h"
#include "core/walletconnect/relay_rpc.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qelt::wc {

// Relay tag and time to live of every peer message the wallet sends.
struct PeerTag {
    qint64 tag;
    qint64 ttl;
};
namespace tags {
inline constexpr PeerTag proposeApprove{1101, 300};
inline constexpr PeerTag proposeReject{1120, 300};
inline constexpr PeerTag settle{1102, 300};
inline constexpr PeerTag settleResponse{1103, 300};
inline constexpr PeerTag updateResponse{1105, 86400};
inline constexpr PeerTag extendResponse{1107, 86400};
inline constexpr PeerTag requestResponse{1109, 900};
inline constexpr PeerTag eventResponse{1111, 300};
inline constexpr PeerTag sessionDelete{1112, 86400};
inline constexpr PeerTag sessionPing{1114, 86400};
inline constexpr PeerTag sessionPingResponse{1115, 86400};
inline constexpr PeerTag pairingDelete{1000, 86400};
inline constexpr PeerTag pairingPingResponse{1003, 30};
inline constexpr PeerTag unknownMethod{0, 86400};
} // namespace tags

// Standard error codes of the protocol.
namespace codes {
inline constexpr int userRejectedSign = 4001;
inline constexpr int userRejected = 5000;
inline constexpr int unsupportedChains = 5100;
inline constexpr int unsupportedMethods = 5101;
inline constexpr int userDisconnected = 6000;
inline constexpr int requestExpired = 8000;
inline constexpr int unsupportedWcMethod = 10001;
} // namespace codes

// Seconds a settled or extended session lives.
inline constexpr qint64 kSessionLifetime = 604800;

// Ids of peer requests: max(now_ms, last_ms) * 1000 + random(0..999), so that they rise.
class PeerIdClock {
public:
    qint64 next(qint64 nowMs);

private:
    qint64 m_lastMs = 0;
};

// One decrypted peer JSON-RPC object: a request (method set) or a response.
struct PeerMessage {
    Json id; // a JSON number
    QString method;
    Json params;
    std::optional<Json> result;
    std::optional<RpcError> error;
    // The text repeats a key in some object (the parsed value kept only one of them).
    bool duplicateKeys = false;
    bool isRequest() const { return !method.isEmpty(); }
};

// FormatError "Malformed WalletConnect message." for text that is not a JSON-RPC 2.0 object
// with a numeric id and either a method or a result or error.
PeerMessage parsePeerMessage(QByteArrayView text);
QByteArray peerRequest(qint64 id, const QString &method, Json params);
QByteArray peerResult(const Json &id, Json result);
QByteArray peerError(const Json &id, qint64 code, const QString &message);

// Who an app says it is. Read leniently: members of other types read as empty.
struct AppMetadata {
    QString name;
    QString description;
    QString url;
    QStringList icons;
    static AppMetadata fromJson(const Json &j);
    Json toJson() const;
};

// One namespace of a proposal, as the dApp wrote it.
struct NamespaceRequest {
    QString key;
    QStringList chains;
    QStringList methods;
    QStringList events;
};

// A session proposal (wc_sessionPropose).
struct Proposal {
    qint64 id = 0;
    QString pairingTopic;
    QByteArray proposerPublicKey;
    AppMetadata proposer;
    QList<NamespaceRequest> requiredNamespaces;
    QList<NamespaceRequest> optionalNamespaces;
    qint64 expiryTimestamp = 0; // seconds; 0 when the dApp gave none

    // Chains of each namespace in order: its chain list, or the key itself when it names
    // a chain ("cosmos:norvale-1") and has no list.
    QStringList requiredChains() const;
    QStringList optionalChains() const;
    // Every method named in the required and the optional namespaces.
    QStringList requestedMethods() const;
};

// FormatError "Malformed session proposal." for params without a 32-byte proposer key or
// with namespaces that are not objects of string lists.
Proposal parseProposal(const PeerMessage &message, const QString &pairingTopic);

// The wallet's one namespace of a session.
struct SessionNamespace {
    QStringList chains;
    QStringList accounts;
    QStringList methods;
    QStringList events;
};

// A session as the wallet keeps it (the key is stored apart, under the topic).
struct SessionRecord {
    QString topic;
    QString pairingTopic;
    QByteArray selfPublicKey;
    QByteArray peerPublicKey;
    AppMetadata peer;
    SessionNamespace ns;
    qint64 expiry = 0; // seconds
    bool acknowledged = false;

    Json toJson() const;
    // FormatError for a stored record that cannot be read back.
    static SessionRecord fromJson(const Json &j);
};

// The params of wc_sessionSettle: relay, the "cosmos" namespace, controller, expiry.
Json settleParams(const SessionRecord &session, const AppMetadata &self);
// The result of an approved proposal: relay and responderPublicKey.
Json approveResult(const QByteArray &responderPublicKey);
// params of wc_approveSession (the relay's one-call approval).
Json approveSessionParams(const SessionRecord &session, const QByteArray &proposalResponse,
                          const QByteArray &settleRequest, qint64 proposalId);

// A wc_sessionRequest.
struct SessionRequest {
    Json id;
    QString topic;
    QString chainId;
    QString method;
    Json params;
    std::optional<qint64> expiryTimestamp;
    // The message repeated a key somewhere: its sign document must not be signed.
    bool duplicateKeys = false;
};
// FormatError "Malformed session request." when "request" has no method text or the
// chain id is not text.
SessionRequest parseSessionRequest(const PeerMessage &message, const QString &topic);

} // namespace qelt::wc
