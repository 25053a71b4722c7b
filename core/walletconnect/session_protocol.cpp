/*
 * Reads and writes the JSON-RPC messages exchanged with a dApp, and the stored form of a session.
 * Incoming bytes go through parsePeerMessage first; parseProposal and parseSessionRequest then
 * take the PeerMessage it returns and check the params of their own kind. Members that a message
 * cannot do without throw FormatError when they are wrong, while descriptive ones such as app
 * metadata fall back to empty values. In the other direction peerRequest, peerResult and peerError
 * wrap a payload into compact text. PeerIdClock is the one type that carries state from call to
 * call.
 */
#include "core/walletconnect/session_protocol.h"
#include "core/walletconnect/strict_json.h"

#include "core/bytes.h"
#include "core/errors.h"

#include <QRandomGenerator>

#include <algorithm>

namespace qelt::wc {

namespace {

// A missing member, one of another type and a parent that is not an object all give an empty
// string, so a caller that needs the member must test for empty.
QString text(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return {};
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? fromStd(it->get<std::string>()) : QString();
}

// A list of strings; `ok` turns false when the member is present but not one.
QStringList textList(const Json &obj, const char *key, bool *ok = nullptr)
{
    QStringList out;
    const auto it = obj.find(key);
    // Null counts as absent and leaves `ok` alone, so "chains": null passes just like no chains at
    // all.
    if (it == obj.end() || it->is_null())
        return out;
    if (!it->is_array()) {
        if (ok)
            *ok = false;
        return out;
    }
    // Elements that are not strings are skipped and the rest kept: ["a", 1, "b"] gives a and b. A
    // caller that passes `ok` can refuse such a list; the others take what is left.
    for (const Json &e : *it) {
        if (e.is_string())
            out.append(fromStd(e.get<std::string>()));
        else if (ok)
            *ok = false;
    }
    return out;
}

Json toList(const QStringList &list)
{
    Json out = Json::array();
    for (const QString &s : list)
        out.push_back(toStd(s));
    return out;
}

// Absent or null namespaces give an empty list, but a present value of the wrong shape throws,
// even for one bad element in a list. Skipping that element would make the proposal look narrower
// than what the dApp asked for.
QList<NamespaceRequest> readNamespaces(const Json &params, const char *key)
{
    const FormatError bad(QStringLiteral("Malformed session proposal."));
    QList<NamespaceRequest> out;
    const auto it = params.find(key);
    if (it == params.end() || it->is_null())
        return out;
    if (!it->is_object())
        throw bad;
    for (auto ns = it->begin(); ns != it->end(); ++ns) {
        if (!ns.value().is_object())
            throw bad;
        bool ok = true;
        NamespaceRequest r;
        r.key = fromStd(ns.key());
        r.chains = textList(ns.value(), "chains", &ok);
        r.methods = textList(ns.value(), "methods", &ok);
        r.events = textList(ns.value(), "events", &ok);
        if (!ok)
            throw bad;
        out.append(r);
    }
    return out;
}

QStringList chainsOf(const QList<NamespaceRequest> &namespaces)
{
    QStringList out;
    for (const NamespaceRequest &ns : namespaces) {
        // The list wins over the key. "cosmos:norvale-1" without chains gives itself, while a bare
        // "cosmos" without chains names no chain and adds nothing. Duplicates across namespaces
        // are kept.
        if (!ns.chains.isEmpty())
            out += ns.chains;
        else if (ns.key.contains(QLatin1Char(':')))
            out.append(ns.key);
    }
    return out;
}

// Bad hex and a wrong length both come back empty, so one isEmpty() check covers missing,
// unreadable and wrongly sized keys.
QByteArray hexBytes(const QString &hex, qsizetype size)
{
    try {
        const QByteArray b = fromHex(hex);
        return b.size() == size ? b : QByteArray();
    } catch (const FormatError &) {
        return {};
    }
}

qint64 integer(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer())
        return 0;
    // nlohmann keeps a parsed non-negative integer as unsigned. A value above INT64_MAX is clamped
    // to it, where a plain cast would turn it negative. Fractions and texts have already given 0.
    if (it->is_number_unsigned())
        return qint64(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT64_MAX));
    return it->get<std::int64_t>();
}

} // namespace

// The base is the highest time seen, so a clock set back does not lower it: after 2000, a call
// with 1500 still gives an id in 2000000..2000999. This holds only while the same instance is
// used.
qint64 PeerIdClock::next(qint64 nowMs)
{
    m_lastMs = std::max(nowMs, m_lastMs);
    return m_lastMs * 1000 + qint64(QRandomGenerator::global()->bounded(1000));
}

PeerMessage parsePeerMessage(QByteArrayView bytes)
{
    const FormatError bad(QStringLiteral("Malformed WalletConnect message."));
    if (!nestingWithin(bytes))
        throw bad;
    // With exceptions switched off, a parse failure gives a discarded value. That is not an
    // object, so the next test catches broken text as well.
    const Json j = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!j.is_object())
        throw bad;
    const auto version = j.find("jsonrpc");
    const auto id = j.find("id");
    // True for signed and unsigned integers, but not for 7.0 or "7".
    if (version == j.end() || *version != "2.0" || id == j.end() || !id->is_number_integer())
        throw bad;
    PeerMessage m;
    m.id = *id;
    m.duplicateKeys = hasDuplicateKeys(bytes);
    // A method makes it a request, and a result or error beside it is ignored. An empty method is
    // refused, because isRequest() would take such a message for a response.
    if (const auto method = j.find("method"); method != j.end()) {
        if (!method->is_string() || method->get_ref<const std::string &>().empty())
            throw bad;
        m.method = fromStd(method->get<std::string>());
        const auto params = j.find("params");
        // Missing params read as {}, so they pass the is_object() tests of parseProposal and
        // parseSessionRequest and fail there on the member that is lacking.
        m.params = params == j.end() ? Json::object() : *params;
        return m;
    }
    // An error wins when a result is present too. A result of null still counts as a result, since
    // the member only has to exist.
    if (const auto error = j.find("error"); error != j.end()) {
        if (!error->is_object())
            throw bad;
        m.error = RpcError{integer(*error, "code"), jsonText(*error, "message")};
    } else if (const auto result = j.find("result"); result != j.end()) {
        m.result = *result;
    } else {
        throw bad;
    }
    return m;
}

QByteArray peerRequest(qint64 id, const QString &method, Json params)
{
    Json j = Json::object();
    j["id"] = id;
    j["jsonrpc"] = "2.0";
    j["method"] = toStd(method);
    j["params"] = std::move(params);
    return compactJson(j);
}

// The id is taken as Json rather than qint64, so the number held in PeerMessage::id goes out as it
// came in.
QByteArray peerResult(const Json &id, Json result)
{
    Json j = Json::object();
    j["id"] = id;
    j["jsonrpc"] = "2.0";
    j["result"] = std::move(result);
    return compactJson(j);
}

QByteArray peerError(const Json &id, qint64 code, const QString &message)
{
    Json j = Json::object();
    j["id"] = id;
    j["jsonrpc"] = "2.0";
    j["error"] = Json{{"code", code}, {"message", toStd(message)}};
    return compactJson(j);
}

AppMetadata AppMetadata::fromJson(const Json &j)
{
    AppMetadata m;
    if (!j.is_object())
        return m;
    m.name = text(j, "name");
    m.description = text(j, "description");
    m.url = text(j, "url");
    m.icons = textList(j, "icons");
    return m;
}

Json AppMetadata::toJson() const
{
    return Json{{"name", toStd(name)},
                {"description", toStd(description)},
                {"url", toStd(url)},
                {"icons", toList(icons)}};
}

QStringList Proposal::requiredChains() const
{
    return chainsOf(requiredNamespaces);
}

QStringList Proposal::optionalChains() const
{
    return chainsOf(optionalNamespaces);
}

// Methods come in order of first mention, required ones first, each once: required [a, b] and
// optional [b, c] give a, b, c.
QStringList Proposal::requestedMethods() const
{
    QStringList out;
    for (const auto *list : {&requiredNamespaces, &optionalNamespaces})
        for (const NamespaceRequest &ns : *list)
            for (const QString &m : ns.methods)
                if (!out.contains(m))
                    out.append(m);
    return out;
}

Proposal parseProposal(const PeerMessage &message, const QString &pairingTopic)
{
    const FormatError bad(QStringLiteral("Malformed session proposal."));
    const Json &params = message.params;
    if (!params.is_object() || !message.id.is_number_integer())
        throw bad;
    Proposal p;
    p.id = message.id.is_number_unsigned() ? qint64(message.id.get<std::uint64_t>()) : message.id.get<std::int64_t>();
    p.pairingTopic = pairingTopic;
    const auto proposer = params.find("proposer");
    if (proposer == params.end() || !proposer->is_object())
        throw bad;
    p.proposerPublicKey = hexBytes(text(*proposer, "publicKey"), 32);
    if (p.proposerPublicKey.isEmpty())
        throw bad;
    // Metadata may be missing or of any type; the proposal is still read, with an empty name, url
    // and icon list.
    if (const auto meta = proposer->find("metadata"); meta != proposer->end())
        p.proposer = AppMetadata::fromJson(*meta);
    p.requiredNamespaces = readNamespaces(params, "requiredNamespaces");
    p.optionalNamespaces = readNamespaces(params, "optionalNamespaces");
    p.expiryTimestamp = integer(params, "expiryTimestamp");
    return p;
}

// These names are the stored format. fromJson looks up the same ones, so a member renamed here
// would read back as empty from records already saved. The namespace is written flat, without a
// level of its own.
Json SessionRecord::toJson() const
{
    return Json{{"topic", toStd(topic)},
                {"pairingTopic", toStd(pairingTopic)},
                {"selfPublicKey", toStd(toHex(selfPublicKey))},
                {"peerPublicKey", toStd(toHex(peerPublicKey))},
                {"peer", peer.toJson()},
                {"chains", toList(ns.chains)},
                {"accounts", toList(ns.accounts)},
                {"methods", toList(ns.methods)},
                {"events", toList(ns.events)},
                {"expiry", expiry},
                {"acknowledged", acknowledged}};
}

// Besides being an object, a record only needs a topic of 64 characters. Other members fall back
// to empty, 0 or false when missing or mistyped, and a key that does not decode to 32 bytes reads
// as empty, so callers must check what they rely on.
SessionRecord SessionRecord::fromJson(const Json &j)
{
    if (!j.is_object())
        throw FormatError(QStringLiteral("Unreadable WalletConnect session."));
    SessionRecord s;
    s.topic = text(j, "topic");
    s.pairingTopic = text(j, "pairingTopic");
    s.selfPublicKey = hexBytes(text(j, "selfPublicKey"), 32);
    s.peerPublicKey = hexBytes(text(j, "peerPublicKey"), 32);
    if (const auto peer = j.find("peer"); peer != j.end())
        s.peer = AppMetadata::fromJson(*peer);
    s.ns.chains = textList(j, "chains");
    s.ns.accounts = textList(j, "accounts");
    s.ns.methods = textList(j, "methods");
    s.ns.events = textList(j, "events");
    s.expiry = integer(j, "expiry");
    const auto ack = j.find("acknowledged");
    s.acknowledged = ack != j.end() && ack->is_boolean() && ack->get<bool>();
    if (s.topic.size() != 64)
        throw FormatError(QStringLiteral("Unreadable WalletConnect session."));
    return s;
}

Json settleParams(const SessionRecord &session, const AppMetadata &self)
{
    Json ns = Json::object();
    ns["chains"] = toList(session.ns.chains);
    ns["accounts"] = toList(session.ns.accounts);
    ns["methods"] = toList(session.ns.methods);
    ns["events"] = toList(session.ns.events);
    Json p = Json::object();
    // nlohmann reads a braced list of name and value pairs as an object, hence the double braces.
    p["relay"] = Json{{"protocol", "irn"}};
    p["namespaces"] = Json{{"cosmos", ns}};
    p["controller"] = Json{{"publicKey", toStd(toHex(session.selfPublicKey))}, {"metadata", self.toJson()}};
    p["expiry"] = session.expiry;
    return p;
}

Json approveResult(const QByteArray &responderPublicKey)
{
    return Json{{"relay", Json{{"protocol", "irn"}}}, {"responderPublicKey", toStd(toHex(responderPublicKey))}};
}

Json approveSessionParams(const SessionRecord &session, const QByteArray &proposalResponse,
                          const QByteArray &settleRequest, qint64 proposalId)
{
    Json p = Json::object();
    p["sessionTopic"] = toStd(session.topic);
    p["pairingTopic"] = toStd(session.pairingTopic);
    // Both messages arrive already built and go in as strings, not as nested objects.
    p["sessionProposalResponse"] = proposalResponse.toStdString();
    p["sessionSettlementRequest"] = settleRequest.toStdString();
    p["ttl"] = tags::settle.ttl;
    p["correlationId"] = proposalId;
    p["approvedChains"] = toList(session.ns.chains);
    p["approvedMethods"] = toList(session.ns.methods);
    p["approvedEvents"] = toList(session.ns.events);
    return p;
}

// The message nests twice: chainId and request sit in the outer params, while the method and its
// own params sit inside request.
SessionRequest parseSessionRequest(const PeerMessage &message, const QString &topic)
{
    const FormatError bad(QStringLiteral("Malformed session request."));
    const Json &params = message.params;
    if (!params.is_object())
        throw bad;
    const auto request = params.find("request");
    const auto chain = params.find("chainId");
    if (request == params.end() || !request->is_object() || chain == params.end() || !chain->is_string())
        throw bad;
    const auto method = request->find("method");
    if (method == request->end() || !method->is_string())
        throw bad;
    SessionRequest r;
    r.id = message.id;
    r.topic = topic;
    r.chainId = fromStd(chain->get<std::string>());
    r.method = fromStd(method->get<std::string>());
    const auto p = request->find("params");
    // Missing inner params stay null, which keeps them apart from an empty object sent by the
    // dApp.
    r.params = p == request->end() ? Json() : *p;
    r.duplicateKeys = message.duplicateKeys;
    // integer() gives 0 for a missing value, so the type is tested first. The optional then stays
    // unset, and no expiry differs from an expiry of 0.
    if (const auto expiry = request->find("expiryTimestamp"); expiry != request->end() && expiry->is_number_integer())
        r.expiryTimestamp = integer(*request, "expiryTimestamp");
    return r;
}

} // namespace qelt::wc
