/*
 * Reads and writes the JSON-RPC 2.0 frames exchanged with the relay. Received text passes a
 * nesting check, then the JSON parser, then readOne, which sorts each object into response,
 * subscription or other request and refuses bad shapes with FormatError. For sending, the params
 * builders supply the body that relayRequest wraps, while relayAck and relayErrorReply answer a
 * received id. Nothing is sent or remembered here, so matching responses to requests is up to the
 * caller.
 */
#include "core/walletconnect/relay_rpc.h"

#include "core/errors.h"

#include <QRandomGenerator>

namespace qelt::wc {

namespace {

[[noreturn]] void malformed()
{
    throw FormatError(QStringLiteral("Malformed relay frame."));
}

// Null and fractional ids are refused, as is a frame without an id.
bool isId(const Json &id)
{
    return id.is_string() || id.is_number_integer();
}

QString textOf(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_string())
        malformed();
    return fromStd(it->get<std::string>());
}

// Lenient, unlike textOf: a missing or non-integer value reads as 0. Unsigned values above
// INT64_MAX are capped there, since a plain cast would turn 2^64 - 1 into -1.
qint64 integerOf(const Json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number_integer())
        return 0;
    return it->is_number_unsigned() ? qint64(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT64_MAX))
                                    : it->get<std::int64_t>();
}

RelayInbound readOne(const Json &j)
{
    if (!j.is_object())
        malformed();
    const auto version = j.find("jsonrpc");
    if (version == j.end() || *version != "2.0")
        malformed();
    const auto id = j.find("id");
    if (id == j.end() || !isId(*id))
        malformed();
    RelayInbound in;
    in.id = *id;
    const auto method = j.find("method");
    // The absence of a method is what marks a response. An error member then takes precedence over
    // a result, and one that is not an object, null included, refuses the frame.
    if (method == j.end()) {
        in.kind = RelayInbound::Kind::response;
        if (const auto error = j.find("error"); error != j.end()) {
            if (!error->is_object())
                malformed();
            in.error = RpcError{integerOf(*error, "code"), jsonText(*error, "message")};
        } else if (const auto result = j.find("result"); result != j.end()) {
            in.result = *result;
        } else {
            malformed();
        }
        return in;
    }
    if (!method->is_string())
        malformed();
    in.method = fromStd(method->get<std::string>());
    const auto params = j.find("params");
    in.params = params == j.end() ? Json::object() : *params;
    // Other methods pass with params of whatever shape they came in; only subscriptions have
    // theirs checked below.
    if (in.method != QLatin1String("irn_subscription")) {
        in.kind = RelayInbound::Kind::request;
        return in;
    }
    in.kind = RelayInbound::Kind::subscription;
    if (!in.params.is_object())
        malformed();
    const auto data = in.params.find("data");
    if (data == in.params.end() || !data->is_object())
        malformed();
    in.subscriptionId = jsonText(in.params, "id");
    in.topic = textOf(*data, "topic");
    in.message = textOf(*data, "message").toLatin1();
    in.publishedAt = integerOf(*data, "publishedAt");
    in.tag = integerOf(*data, "tag");
    return in;
}

} // namespace

// Scans the raw text without building a tree, so a frame that is too deep is refused before the
// parser spends memory on it. With maxDepth 1, "[[1]]" fails at the second bracket, while brackets
// inside a string do not count. Malformed JSON can pass; the parser has to catch it.
bool nestingWithin(QByteArrayView json, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

QList<RelayInbound> parseRelayFrame(QByteArrayView text)
{
    if (!nestingWithin(text))
        malformed();
    // With exceptions switched off, a syntax error comes back as a discarded value and is reported
    // as FormatError like the other refusals.
    const Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded())
        malformed();
    QList<RelayInbound> out;
    if (j.is_array()) {
        // One bad element does not cost the good ones their delivery.
        for (const Json &element : j) {
            try {
                out.append(readOne(element));
            } catch (const FormatError &) {
            }
        }
        // An empty batch, or one with only bad elements, is refused, so a returned list holds at
        // least one entry.
        if (out.isEmpty())
            malformed();
    } else {
        out.append(readOne(j));
    }
    return out;
}

QString newRelayRequestId(qint64 nowMs)
{
    // The milliseconds fill the upper digits and a random number below 1000000 the lower six: 5 ms
    // gives 5000000 to 5999999. Two ids made in the same millisecond can still coincide, though
    // rarely.
    return QString::number(nowMs * 1000000 + qint64(QRandomGenerator::global()->bounded(1000000)));
}

QByteArray relayRequest(const QString &id, const char *method, Json params)
{
    Json j = Json::object();
    // Sent as a string because current ids exceed 2^53, beyond which a reader that keeps numbers
    // as doubles would lose digits.
    j["id"] = toStd(id);
    j["jsonrpc"] = "2.0";
    j["method"] = method;
    j["params"] = std::move(params);
    return compactJson(j);
}

QByteArray relayAck(const Json &id)
{
    Json j = Json::object();
    // The id is copied as JSON, so a string is answered with a string and a number with a number.
    j["id"] = id;
    j["jsonrpc"] = "2.0";
    j["result"] = true;
    return compactJson(j);
}

QByteArray relayErrorReply(const Json &id, qint64 code, const QString &message)
{
    Json j = Json::object();
    j["id"] = id;
    j["jsonrpc"] = "2.0";
    j["error"] = Json{{"code", code}, {"message", toStd(message)}};
    return compactJson(j);
}

Json subscribeParams(const QString &topic)
{
    // Both pairs of braces matter: a list of pairs led by strings becomes an object, while a
    // single pair of braces would make the array ["topic", …].
    return Json{{"topic", toStd(topic)}};
}

Json batchSubscribeParams(const QStringList &topics)
{
    Json list = Json::array();
    for (const QString &t : topics)
        list.push_back(toStd(t));
    return Json{{"topics", list}};
}

Json unsubscribeParams(const QString &topic, const QString &subscriptionId)
{
    return Json{{"topic", toStd(topic)}, {"id", toStd(subscriptionId)}};
}

Json publishParams(const QString &topic, const QByteArray &message, const PublishOptions &options)
{
    Json p = Json::object();
    p["topic"] = toStd(topic);
    p["message"] = message.toStdString();
    p["ttl"] = options.ttl;
    p["prompt"] = options.prompt;
    p["tag"] = options.tag;
    // Left out when unset, rather than sent as null.
    if (options.correlationId)
        p["correlationId"] = *options.correlationId;
    return p;
}

} // namespace qelt::wc
