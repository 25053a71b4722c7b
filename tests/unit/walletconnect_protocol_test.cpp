// The WalletConnect protocol against vectors computed by the JavaScript SDK
// (tests/data/walletconnect_vectors.json), and the relay and peer frames around it.

#include "core/bytes.h"
#include "core/errors.h"
#include "core/walletconnect/pairing_uri.h"
#include "core/walletconnect/relay_rpc.h"
#include "core/walletconnect/session_protocol.h"
#include "core/walletconnect/wc_crypto.h"
#include "support/test_paths.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace qelt;
using namespace qelt::wc;

namespace {

// Reads the file on first use and hands out the same object afterwards. When the file cannot be
// opened the value is null and the lookups of the helpers below have nothing to work on.
const Json &vectors()
{
    static const Json json = [] {
        QFile file(qelt::testing::sourcePath(QStringLiteral("tests/data/walletconnect_vectors.json")));
        if (!file.open(QIODevice::ReadOnly))
            return Json();
        return Json::parse(file.readAll().toStdString());
    }();
    return json;
}

// Group and key must exist in the file: the value is constant, so [] cannot add a missing member.
// An entry that is not text makes get throw.
QString v(const char *group, const char *key)
{
    return fromStd(vectors()[group][key].get<std::string>());
}

// For private and symmetric keys, which the crypto functions take as SecureBytes. The file holds
// them as hex.
SecureBytes secret(const char *group, const char *key)
{
    return toSecure(fromHex(v(group, key)));
}

// For the parts that are not secret, such as public keys and ivs, also stored as hex.
QByteArray bytes(const char *group, const char *key)
{
    return fromHex(v(group, key));
}

} // namespace

TEST(WalletConnectCrypto, KeyAgreementFromBothSides)
{
    // Ends this test early with a clear message if the vectors could not be read, before a lookup
    // is tried on null.
    ASSERT_TRUE(vectors().is_object());
    const auto dapp = secret("keyAgreement", "dappPrivateKey");
    const auto wallet = secret("keyAgreement", "walletPrivateKey");
    EXPECT_EQ(toHex(x25519PublicKey(dapp)), v("keyAgreement", "dappPublicKey"));
    EXPECT_EQ(toHex(x25519PublicKey(wallet)), v("keyAgreement", "walletPublicKey"));
    // The raw X25519 result is checked on its own, so a failure shows whether the agreement or the
    // key derivation after it is wrong.
    EXPECT_EQ(toHex(toByteArray(x25519SharedSecret(wallet, bytes("keyAgreement", "dappPublicKey")))),
              v("keyAgreement", "sharedSecret"));
    // Each side combines its own private key with the other's public key, and both must arrive at
    // the same symmetric key. The file has a separate value for each side.
    const auto fromWallet = deriveSymKey(wallet, bytes("keyAgreement", "dappPublicKey"));
    const auto fromDapp = deriveSymKey(dapp, bytes("keyAgreement", "walletPublicKey"));
    EXPECT_EQ(toHex(toByteArray(fromWallet)), v("keyAgreement", "symKey"));
    EXPECT_EQ(toHex(toByteArray(fromDapp)), v("keyAgreement", "symKeyFromDappSide"));
    // The topic depends on nothing but the symmetric key, so both sides can work it out without
    // sending it. The pairing topic on the next line comes from its key in the same way.
    EXPECT_EQ(topicOf(fromWallet), v("keyAgreement", "sessionTopic"));
    EXPECT_EQ(topicOf(secret("keyAgreement", "pairingSymKey")), v("keyAgreement", "pairingTopic"));
}

TEST(WalletConnectCrypto, PeerKeysThatGiveNoSecretAreRefused)
{
    const auto wallet = secret("keyAgreement", "walletPrivateKey");
    // The all-zero point and a short key.
    EXPECT_THROW(deriveSymKey(wallet, QByteArray(32, '\0')), FormatError);
    // An X25519 public key has 32 bytes. One byte less is refused as a format error and not
    // padded.
    EXPECT_THROW(deriveSymKey(wallet, QByteArray(31, '\1')), FormatError);
}

TEST(WalletConnectCrypto, EnvelopesOfBothTypes)
{
    const auto key = secret("envelopeType0", "symKey");
    const QByteArray plaintext = v("envelopeType0", "plaintext").toUtf8();
    // With a given iv the result is the same each time and can be compared with the stored text.
    // Calls without an iv, as at the end of this test, choose their own.
    const QByteArray type0 = sealType0(key, plaintext, bytes("envelopeType0", "iv"));
    EXPECT_EQ(QString::fromLatin1(type0), v("envelopeType0", "encoded"));
    // Parsing takes the envelope apart without a key; the contents are decrypted and checked by
    // openEnvelope.
    Envelope e = parseEnvelope(type0);
    EXPECT_EQ(e.type, 0);
    EXPECT_EQ(openEnvelope(e, key), plaintext);

    // Type 1 also carries the sender's public key, which lets a receiver who does not have the
    // symmetric key yet derive it. The key itself is the same as for type 0 here.
    const QByteArray type1 = sealType1(key, bytes("envelopeType1", "senderPublicKey"), plaintext,
                                       bytes("envelopeType1", "iv"));
    EXPECT_EQ(QString::fromLatin1(type1), v("envelopeType1", "encoded"));
    // Reads the stored text and not the one sealed above, so reading is checked even if sealing
    // went wrong.
    e = parseEnvelope(v("envelopeType1", "encoded").toLatin1());
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(toHex(e.senderPublicKey), v("envelopeType1", "senderPublicKey"));
    EXPECT_EQ(openEnvelope(e, key), plaintext);

    // A fresh iv each time.
    EXPECT_NE(sealType0(key, plaintext), sealType0(key, plaintext));
}

TEST(WalletConnectCrypto, TamperedOrForeignEnvelopesAreRefused)
{
    const auto key = secret("envelopeType0", "symKey");
    // Decoded first, so that single bytes can be changed and the result is still valid base64
    // after encoding it again.
    QByteArray raw = QByteArray::fromBase64(v("envelopeType0", "encoded").toLatin1());
    QByteArray tampered = raw;
    // The last byte belongs to the authentication tag at the end. One changed bit there is enough
    // for a refusal.
    tampered[tampered.size() - 1] = char(tampered.back() ^ 1);
    EXPECT_THROW(openEnvelope(parseEnvelope(tampered.toBase64()), key), FormatError);
    QByteArray flipped = raw;
    // Index 20 lies behind the type byte and the 12-byte iv, so this changes the sealed data
    // itself and the tag no longer fits it.
    flipped[20] = char(flipped[20] ^ 0x40);
    EXPECT_THROW(openEnvelope(parseEnvelope(flipped.toBase64()), key), FormatError);
    // An unchanged envelope with another key: it must throw as well and not return unreadable
    // bytes.
    EXPECT_THROW(openEnvelope(parseEnvelope(raw.toBase64()), secret("keyAgreement", "pairingSymKey")), FormatError);

    // These fail while being parsed, before a key comes into play. A type 0 envelope needs at
    // least 1 + 12 + 16 = 29 bytes, so 20 bytes cannot hold one. The unpadded text has the right
    // contents and is refused for its form alone.
    const QList<QByteArray> notEnvelopes = {
        "",
        QByteArray("\x02{}", 3).toBase64(),                 // type 2 is never accepted here
        QByteArray(20, '\0').toBase64(),                    // shorter than iv and tag
        raw.toBase64(QByteArray::OmitTrailingEquals),       // unpadded
        "AOH55iA8hd4K37Ghq/Lcg!wl",                         // not base64
    };
    for (const QByteArray &text : notEnvelopes)
        EXPECT_THROW(parseEnvelope(text), FormatError) << text.constData();
}

TEST(WalletConnectCrypto, RelayIdentityAndToken)
{
    const auto seed = secret("relayAuth", "ed25519Seed");
    const QByteArray pub = ed25519PublicKey(seed);
    EXPECT_EQ(toHex(pub), v("relayAuth", "ed25519PublicKey"));
    // The issuer of the token is the public key itself in did:key form, so it follows from the
    // seed.
    EXPECT_EQ(didKeyOf(pub), v("relayAuth", "iss"));
    // Issue time and lifetime come from the file and not from the clock, since they are part of
    // what gets signed.
    const qint64 iat = vectors()["relayAuth"]["iat"].get<qint64>();
    const qint64 ttl = vectors()["relayAuth"]["ttl"].get<qint64>();
    // Ed25519 signatures are deterministic, so the whole token can be compared as text. This also
    // fixes the order and spacing of the JSON members, because the signature covers their encoded
    // form.
    EXPECT_EQ(relayJwt(seed, v("relayAuth", "sub"), v("relayAuth", "aud"), iat, ttl), v("relayAuth", "jwt"));
    EXPECT_EQ(subscriptionId(v("subscriptionId", "topic"), v("subscriptionId", "clientId")),
              v("subscriptionId", "id"));
}

TEST(WalletConnectCrypto, Base58KeepsLeadingZeros)
{
    EXPECT_EQ(base58btc(QByteArray()), QString());
    // The length is given because the literal starts with zero bytes, which would otherwise end it
    // at once. Each leading zero byte becomes a 1, and the value 1 is the digit 2, which makes
    // "112".
    EXPECT_EQ(base58btc(QByteArray("\0\0\1", 3)), QStringLiteral("112"));
    EXPECT_EQ(base58btc(QByteArray("hello world")), QStringLiteral("StV1DL6CwTryKyV"));
}

TEST(WalletConnectPairingUri, VectorAndVariants)
{
    const QString uri = fromStd(vectors()["pairingUri"].get<std::string>());
    // 300 seconds before the expiry in the link, so the link still counts as valid.
    const qint64 now = 1700000000;
    const PairingUri p = parsePairingUri(uri, now);
    EXPECT_EQ(p.topic, v("keyAgreement", "pairingTopic"));
    EXPECT_EQ(toHex(toByteArray(p.symKey)), v("keyAgreement", "pairingSymKey"));
    EXPECT_EQ(p.relayProtocol, QStringLiteral("irn"));
    EXPECT_EQ(p.expiryTimestamp, 1700000300);
    // Writing the parsed parts again must give the original link character by character, which
    // fixes the order of its parameters too.
    EXPECT_EQ(pairingUriText(p.topic, p.symKey, 1700000300), uri);

    // wc://, spaces around, unknown keys and methods are accepted.
    const PairingUri q = parsePairingUri(
        QStringLiteral("  wc://") + uri.mid(3)
            + QStringLiteral("&relay-data=x&future=1&methods=wc_sessionAuthenticate,wc_sessionPropose \n"),
        now);
    EXPECT_EQ(q.topic, p.topic);
    // The list is split at the commas and keeps its order; the line break after the last method is
    // not part of it.
    EXPECT_EQ(q.methods, QStringList({QStringLiteral("wc_sessionAuthenticate"), QStringLiteral("wc_sessionPropose")}));
    // The topic is taken as written, not recomputed from the key.
    const QString otherTopic = QString(64, QLatin1Char('a'));
    // Replaces the topic in a copy, since replace changes the string it is called on. The new
    // topic has a valid form but does not belong to the key, and it is still accepted.
    EXPECT_EQ(parsePairingUri(QString(uri).replace(p.topic, otherTopic), now).topic, otherTopic);
}

TEST(WalletConnectPairingUri, RefusedLinks)
{
    const QString uri = fromStd(vectors()["pairingUri"].get<std::string>());
    const QString topic = v("keyAgreement", "pairingTopic");
    const QString key = v("keyAgreement", "pairingSymKey");
    // The time is part of each row because expiry is judged against the moment passed in.
    struct Case {
        QString text;
        qint64 now;
        const char *message;
    };
    // Each row expects the message for its own fault. A link is expired as soon as now reaches its
    // expiry: 1700000300 against 1700000300 is already refused. A key of 62 hex digits is 31
    // bytes, one short, and gets the same message as a missing key.
    const QList<Case> cases = {
        {QStringLiteral("https://example.com/?uri=") + uri, 1700000000,
         "That is not a WalletConnect link (it starts with \"wc:\")."},
        {uri, 1700000300, "This WalletConnect link has expired. Ask the app for a new one."},
        {QString(uri).replace(QStringLiteral("@2?"), QStringLiteral("@1?")), 1700000000,
         "This WalletConnect link is not of version 2."},
        {QStringLiteral("wc:%1@2?relay-protocol=irn").arg(topic), 1700000000, "The WalletConnect link has no valid key."},
        {QStringLiteral("wc:%1@2?relay-protocol=irn&symKey=%2").arg(topic, key.left(62)), 1700000000,
         "The WalletConnect link has no valid key."},
        {QStringLiteral("wc:%1@2?symKey=%2").arg(topic, key), 1700000000,
         "The WalletConnect link names no relay protocol."},
        {QStringLiteral("wc:abc@2?relay-protocol=irn&symKey=%1").arg(key), 1700000000,
         "The WalletConnect link has no valid topic."},
        {QStringLiteral("wc:%1").arg(topic), 1700000000, "The WalletConnect link is incomplete."},
        {QString(uri).replace(QStringLiteral("1700000300"), QStringLiteral("soon")), 1700000000,
         "The WalletConnect link has an unreadable expiry."},
    };
    for (const Case &c : cases) {
        // A plain try block in place of EXPECT_THROW, because the message of the exception is
        // compared as well.
        try {
            parsePairingUri(c.text, c.now);
            // Reached when parsing did not throw, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.text.toStdString();
        } catch (const FormatError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.text.toStdString();
        }
    }
}

TEST(WalletConnectPairingUri, LinksHandedOverByALaterStart)
{
    const QByteArray link = "wc:" + QByteArray(64, 'a') + "@2?relay-protocol=irn&symKey=" + QByteArray(64, 'b');
    // Lines are trimmed, also of the carriage return, and those that are no links are dropped,
    // here a web address, an option and an empty line.
    EXPECT_EQ(linksInHandover("  " + link + " \r\nhttps://x.example\n--profile\n\n"),
              QStringList{QString::fromLatin1(link)});
    EXPECT_TRUE(linksInHandover("\n").isEmpty());
    // The prefix "wc:" alone does not make a link; a run of 5000 letters behind it yields nothing.
    EXPECT_TRUE(linksInHandover("wc:" + QByteArray(5000, 'a')).isEmpty());
    QByteArray many;
    for (int i = 0; i < 40; ++i)
        many += link + '\n';
    // Forty equal lines give 16 links: the number is capped, and repeated links are not merged.
    EXPECT_EQ(linksInHandover(many).size(), 16);
}

TEST(WalletConnectRelay, FramesAndBatches)
{
    // A 19-digit id stays exact, and the ack echoes it with its type.
    const auto frames = parseRelayFrame(
        R"([{"id":"1797307729603193344","jsonrpc":"2.0","result":"d6c3"},)"
        R"({"id":1797307729604000123,"jsonrpc":"2.0","method":"irn_subscription","params":{"id":"d6c3","data":{"topic":"2bdb","message":"AHlI","publishedAt":1797307729455,"tag":1100}}},)"
        R"({"id":7,"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found"}},)"
        R"({"id":8,"jsonrpc":"2.0","method":"irn_ping","params":{}}])");
    // The batch gives one frame per element in its order; the checks below index into it and need
    // all four.
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(frames[0].kind, RelayInbound::Kind::response);
    EXPECT_EQ(frames[0].result, "d6c3");
    EXPECT_EQ(frames[1].kind, RelayInbound::Kind::subscription);
    EXPECT_EQ(frames[1].topic, QStringLiteral("2bdb"));
    // The message is handed on as it came, still encoded; opening the envelope is a separate step.
    EXPECT_EQ(frames[1].message, QByteArray("AHlI"));
    EXPECT_EQ(frames[1].tag, 1100);
    EXPECT_EQ(frames[1].publishedAt, 1797307729455);
    // This id lies above 2^53, about 9.007e15, so passing it through a double would change its
    // last digits.
    EXPECT_EQ(relayAck(frames[1].id), QByteArray(R"({"id":1797307729604000123,"jsonrpc":"2.0","result":true})"));
    // An id that came as text is echoed in quotes, whereas the one above stays a bare number.
    EXPECT_EQ(relayAck(frames[0].id), QByteArray(R"({"id":"1797307729603193344","jsonrpc":"2.0","result":true})"));
    ASSERT_TRUE(frames[2].error);
    EXPECT_EQ(frames[2].error->code, -32601);
    // A method other than irn_subscription is reported as a plain request with its name and does
    // not make the frame invalid.
    EXPECT_EQ(frames[3].kind, RelayInbound::Kind::request);
    EXPECT_EQ(frames[3].method, QStringLiteral("irn_ping"));

    // The faults are an empty batch, broken or plain JSON values, a missing "jsonrpc", an id that
    // is a fraction or null, an answer without result or error, a subscription without its
    // message, and arrays nested 200 deep. Each must end in a FormatError and not in another
    // exception.
    const QList<QByteArray> bad = {
        "", "[]", "{", "42", R"({"id":1,"result":true})", R"({"id":1.5,"jsonrpc":"2.0","result":true})",
        R"({"id":null,"jsonrpc":"2.0","result":true})", R"({"id":1,"jsonrpc":"2.0"})",
        R"({"id":1,"jsonrpc":"2.0","method":"irn_subscription","params":{"id":"x","data":{"topic":"t"}}})",
        QByteArray(200, '[') + QByteArray(200, ']'),
    };
    for (const QByteArray &text : bad)
        EXPECT_THROW(parseRelayFrame(text), FormatError) << text.constData();

    // A batch keeps its good elements around a bad one; a batch of bad ones is malformed.
    const auto mixed = parseRelayFrame(
        R"([{"id":1,"jsonrpc":"2.0","method":"irn_subscription","params":{"id":"x","data":{"topic":"t"}}},)"
        R"({"id":2,"jsonrpc":"2.0","method":"irn_subscription","params":{"id":"y","data":{"topic":"t","message":"AA"}}},)"
        R"(42,{"id":3,"jsonrpc":"2.0","result":true}])");
    // Four elements go in and two come out: the first has no message and 42 is not an object. The
    // rest keep their order, ids 2 and 3.
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed[0].id, 2);
    EXPECT_EQ(mixed[0].message, QByteArray("AA"));
    EXPECT_EQ(mixed[1].id, 3);
    EXPECT_THROW(parseRelayFrame(R"([42,{"id":1,"result":true}])"), FormatError);
}

TEST(WalletConnectRelay, OutgoingRequests)
{
    const QString id = newRelayRequestId(1797307729603);
    // 13 digits of milliseconds followed by 6 more make 19.
    EXPECT_EQ(id.size(), 19);
    EXPECT_TRUE(id.startsWith(QStringLiteral("1797307729603")));
    // Our own ids go out as JSON text. The comparison is made on the exact bytes, so the order of
    // the members counts as well.
    EXPECT_EQ(relayRequest(QStringLiteral("12"), "irn_subscribe", subscribeParams(QStringLiteral("ab"))),
              QByteArray(R"({"id":"12","jsonrpc":"2.0","method":"irn_subscribe","params":{"topic":"ab"}})"));
    // The options are given as ttl, tag, prompt and correlation id, while the JSON has prompt
    // before tag. Swapping the two numbers in the braces would compile and send a wrong ttl and
    // tag.
    EXPECT_EQ(compactJson(publishParams(QStringLiteral("ab"), "AAA=", {900, 1109, false, 1797307729777100})),
              QByteArray(R"({"topic":"ab","message":"AAA=","ttl":900,"prompt":false,"tag":1109,"correlationId":1797307729777100})"));
    EXPECT_EQ(compactJson(batchSubscribeParams({QStringLiteral("a"), QStringLiteral("b")})),
              QByteArray(R"({"topics":["a","b"]})"));
}

TEST(WalletConnectPeer, IdsRiseAndResponsesKeepNumericIds)
{
    PeerIdClock clock;
    // Ids count in thousandths of a millisecond, so dividing by 1000 gives back the time they were
    // made from.
    const qint64 first = clock.next(1797307729000);
    // The time passed in is one second earlier than before. The clock must not follow it, or an id
    // could repeat or fall below one already handed out.
    const qint64 second = clock.next(1797307728000); // the clock went back
    EXPECT_GE(first / 1000, 1797307729000);
    EXPECT_GE(second / 1000, 1797307729000);
    const PeerMessage request = parsePeerMessage(
        R"({"id":1797307729777100,"jsonrpc":"2.0","method":"wc_sessionPing","params":{}})");
    EXPECT_TRUE(request.isRequest());
    // Peer ids are JSON numbers in both directions. With 16 digits this one is still below 2^53,
    // so a JavaScript peer can hold it exactly.
    EXPECT_EQ(peerResult(request.id, true), QByteArray(R"({"id":1797307729777100,"jsonrpc":"2.0","result":true})"));
    EXPECT_EQ(peerError(request.id, 5000, QStringLiteral("User rejected.")),
              QByteArray(R"({"id":1797307729777100,"jsonrpc":"2.0","error":{"code":5000,"message":"User rejected."}})"));
    const PeerMessage answer = parsePeerMessage(R"({"id":5,"jsonrpc":"2.0","error":{"code":6000,"message":"x"}})");
    // The error is optional and has to be there before its code is read.
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->code, 6000);

    // In order: an id given as text, which the relay frames allow but peer messages do not, a
    // missing "jsonrpc", an answer without result or error, an empty method name, and a value that
    // is not an object.
    for (const char *bad : {R"({"id":"5","jsonrpc":"2.0","result":true})", R"({"id":5,"result":true})",
                            R"({"id":5,"jsonrpc":"2.0"})", R"({"id":5,"jsonrpc":"2.0","method":""})", "null"})
        EXPECT_THROW(parsePeerMessage(bad), FormatError) << bad;
}

TEST(WalletConnectPeer, ProposalChainsAndMethods)
{
    const QString key = v("keyAgreement", "dappPublicKey");
    const QByteArray text = QStringLiteral(
        R"({"id":1797307729439124,"jsonrpc":"2.0","method":"wc_sessionPropose","params":{)"
        R"("requiredNamespaces":{"cosmos:norvale-1":{"methods":["cosmos_signAmino"],"events":[]},)"
        R"("eip155":{"chains":["eip155:1"],"methods":["eth_sign"],"events":[]}},)"
        R"("optionalNamespaces":{"cosmos":{"chains":["cosmos:norvale-1","cosmos:other-2"],"methods":["cosmos_getAccounts","cosmos_signAmino"],"events":["chainChanged"]}},)"
        R"("relays":[{"protocol":"irn"}],"proposer":{"publicKey":"%1","metadata":{"name":"Shop","url":"https://shop.example","icons":["https://shop.example/i.png",7]}},)"
        R"("expiryTimestamp":1797308029,"pairingTopic":"ab"}})")
                                .arg(key)
                                .toUtf8();
    // The second argument is the topic the proposal came in on; it equals the pairingTopic inside
    // the message here.
    const Proposal p = parseProposal(parsePeerMessage(text), QStringLiteral("ab"));
    EXPECT_EQ(p.id, 1797307729439124);
    EXPECT_EQ(toHex(p.proposerPublicKey), key);
    EXPECT_EQ(p.proposer.name, QStringLiteral("Shop"));
    // The icon list also holds the number 7. An entry that is not text is dropped, and the
    // proposal stays valid.
    EXPECT_EQ(p.proposer.icons, QStringList{QStringLiteral("https://shop.example/i.png")});
    // Chains can be named in two ways: the key "cosmos:norvale-1" is a chain itself and has no
    // list, while "eip155" lists its chains. Both end up in the same result.
    EXPECT_EQ(p.requiredChains(), QStringList({QStringLiteral("cosmos:norvale-1"), QStringLiteral("eip155:1")}));
    // A chain that is also required stays in the optional list; the two are not subtracted from
    // each other.
    EXPECT_EQ(p.optionalChains(), QStringList({QStringLiteral("cosmos:norvale-1"), QStringLiteral("cosmos:other-2")}));
    // Required methods come first, then the optional ones. cosmos_signAmino is asked for in both
    // and appears once.
    EXPECT_EQ(p.requestedMethods(), QStringList({QStringLiteral("cosmos_signAmino"), QStringLiteral("eth_sign"),
                                                 QStringLiteral("cosmos_getAccounts")}));
    EXPECT_EQ(p.expiryTimestamp, 1797308029);

    // The first has a public key of one byte, the second has an array for its params. Both pass
    // parsePeerMessage and fail in parseProposal.
    const char *bad[] = {
        R"({"id":1,"jsonrpc":"2.0","method":"wc_sessionPropose","params":{"proposer":{"publicKey":"12"}}})",
        R"({"id":1,"jsonrpc":"2.0","method":"wc_sessionPropose","params":[]})",
    };
    for (const char *b : bad)
        EXPECT_THROW(parseProposal(parsePeerMessage(b), QStringLiteral("ab")), FormatError) << b;
    // The public key is valid here, so the fault is "chains" being a text and not a list. Unlike a
    // bad icon, this refuses the whole proposal.
    const QByteArray badNamespace = QStringLiteral(
        R"({"id":1,"jsonrpc":"2.0","method":"wc_sessionPropose","params":{"proposer":{"publicKey":"%1"},)"
        R"("optionalNamespaces":{"cosmos":{"chains":"cosmos:norvale-1"}}}})").arg(key).toUtf8();
    EXPECT_THROW(parseProposal(parsePeerMessage(badNamespace), QStringLiteral("ab")), FormatError);
}

TEST(WalletConnectPeer, SettleAndStoredSession)
{
    // The events are left unset on purpose of the check further down: they must still appear in
    // the settle message, as an empty array.
    SessionRecord s;
    s.topic = v("keyAgreement", "sessionTopic");
    s.pairingTopic = v("keyAgreement", "pairingTopic");
    s.selfPublicKey = bytes("keyAgreement", "walletPublicKey");
    s.peerPublicKey = bytes("keyAgreement", "dappPublicKey");
    s.peer.name = QStringLiteral("Shop");
    s.ns.chains = {QStringLiteral("cosmos:norvale-1")};
    s.ns.accounts = {QStringLiteral("cosmos:norvale-1:cosmos1abc")};
    s.ns.methods = {QStringLiteral("cosmos_signDirect")};
    s.expiry = 1797912529;
    const Json settle = settleParams(s, AppMetadata{QStringLiteral("Qelt Wallet"), {}, {}, {}});
    // What the SDK validates: relay, controller key = responder key, arrays present, seconds.
    EXPECT_EQ(settle["relay"]["protocol"], "irn");
    EXPECT_EQ(fromStd(settle["controller"]["publicKey"].get<std::string>()), v("keyAgreement", "walletPublicKey"));
    EXPECT_TRUE(settle["namespaces"]["cosmos"]["events"].is_array());
    // Passed on in seconds, just as it stands in the record.
    EXPECT_EQ(settle["expiry"], 1797912529);
    // The approval names the same public key as the controller in the settle message. The other
    // side needs it to derive the session key.
    EXPECT_EQ(fromStd(approveResult(s.selfPublicKey)["responderPublicKey"].get<std::string>()),
              v("keyAgreement", "walletPublicKey"));

    // Goes through text and back, as a stored session would, so that a value that does not survive
    // being written shows up here.
    const SessionRecord back = SessionRecord::fromJson(Json::parse(compactJson(s.toJson()).toStdString()));
    EXPECT_EQ(back.topic, s.topic);
    EXPECT_EQ(back.peerPublicKey, s.peerPublicKey);
    EXPECT_EQ(back.ns.accounts, s.ns.accounts);
    EXPECT_EQ(back.expiry, s.expiry);
    EXPECT_EQ(back.peer.name, s.peer.name);
    // Valid JSON with an unusable topic and the other members missing is refused, so no
    // half-filled record comes out.
    EXPECT_THROW(SessionRecord::fromJson(Json::parse(R"({"topic":"short"})")), FormatError);
}

TEST(WalletConnectPeer, SessionRequests)
{
    const PeerMessage m = parsePeerMessage(
        R"({"id":1797307729777100,"jsonrpc":"2.0","method":"wc_sessionRequest","params":{"request":{"method":"cosmos_signDirect","params":{"signerAddress":"x"},"expiryTimestamp":1797308629},"chainId":"cosmos:norvale-1"}})");
    const SessionRequest r = parseSessionRequest(m, QStringLiteral("t"));
    // The method of the inner request, not wc_sessionRequest, which is the method of the message
    // around it.
    EXPECT_EQ(r.method, QStringLiteral("cosmos_signDirect"));
    EXPECT_EQ(r.chainId, QStringLiteral("cosmos:norvale-1"));
    EXPECT_EQ(r.expiryTimestamp, 1797308629);
    EXPECT_EQ(r.params["signerAddress"], "x");
    // The id is that of the outer message, since the answer has to carry it.
    EXPECT_EQ(r.id, 1797307729777100);
    // A method that is a number, a missing chainId and a missing request. As peer messages these
    // are well formed, so the refusal has to come from parseSessionRequest.
    for (const char *bad : {
             R"({"id":1,"jsonrpc":"2.0","method":"wc_sessionRequest","params":{"request":{"method":7},"chainId":"c"}})",
             R"({"id":1,"jsonrpc":"2.0","method":"wc_sessionRequest","params":{"request":{"method":"m"}}})",
             R"({"id":1,"jsonrpc":"2.0","method":"wc_sessionRequest","params":{"chainId":"c"}})"})
        EXPECT_THROW(parseSessionRequest(parsePeerMessage(bad), QStringLiteral("t")), FormatError) << bad;
}
