/*
 * Reads an app's signing request in its direct (protobuf) or amino (JSON) form, summarises it for
 * the user and signs it. Both parse methods go through checkCommon, which refuses a request for
 * another address or, when the wallet's chain is known, another chain. Summary and signature are
 * then drawn from the same stored members, so they describe the same transaction. Failed checks
 * are thrown as SignRequestException, and both forms build their reply in signResult.
 */
#include "core/walletconnect/cosmos_sign.h"

#include "core/amounts.h"
#include "core/errors.h"
#include "core/json_fields.h"
#include "core/keys.h"
#include "core/proto.h"

#include <algorithm>

namespace qelt {

namespace {

// The outermost value has depth 0, so depth 64 is still written and 65 is refused. This keeps the
// recursion in writeCanonical from exhausting the stack.
constexpr int kMaxDepth = 64;

[[noreturn]] void malformed()
{
    throw SignRequestException(QStringLiteral("Malformed request."));
}

// Used when the bytes cannot be decoded for display: a transaction that cannot be shown is not
// offered for signing.
[[noreturn]] void unreadable()
{
    throw SignRequestException(QStringLiteral("The transaction could not be read, so it will not be signed."));
}

// A JSON value as the user reads it: texts as they are, other values as JSON text, "" when absent.
QString textForm(const Json &obj, const char *key)
{
    // Lets callers pass any value: something that is not an object reads like one without the key.
    if (!obj.is_object())
        return {};
    const auto it = obj.find(key);
    if (it == obj.end())
        return {};
    if (it->is_string())
        return fromStd(it->get<std::string>());
    // Invalid UTF-8 is replaced, where the default handler would throw. A number 12 gives "12",
    // the same text as the string "12".
    return fromStd(it->dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Native coins are converted to whole units; other denominations keep the raw amount, since their
// decimals are not known here. For example, "5" of "asset/x/GOLD" reads "5 GOLD (base units)".
QString coinText(const QString &denom, const QString &amount)
{
    if (denom == QLatin1String(ChainConfig::nativeDenom)) {
        // A native amount that does not parse falls through to the last line and is shown as sent.
        if (const auto value = parseDecimal(amount))
            return formatAmount(*value) + QStringLiteral(" Qelt");
    }
    if (denom.startsWith(QLatin1String("asset/")))
        return QStringLiteral("%1 %2 (base units)").arg(amount, denom.mid(denom.lastIndexOf(QLatin1Char('/')) + 1));
    return amount + QLatin1Char(' ') + denom;
}

// "/cosmos.bank.v1beta1.MsgSend" becomes "Send". Without a dot, lastIndexOf gives -1 and the whole
// text is used.
QString shortType(const QString &typeUrl)
{
    QString s = typeUrl.mid(typeUrl.lastIndexOf(QLatin1Char('.')) + 1);
    if (s.startsWith(QLatin1String("Msg")))
        s = s.mid(3);
    return s;
}

// Refuses a field that carries no bytes where a nested message is expected. The result is a view,
// so the field's data must outlive it.
QByteArrayView bytesOf(const ProtoField &f)
{
    if (!f.bytes)
        unreadable();
    return *f.bytes;
}

// The text of the first field `n`, "" when absent.
QString fieldText(const ProtoFields &fields, qint64 n)
{
    const auto f = fields.field(n);
    return f ? f->string() : QString();
}

// Field 1 is the denomination and field 2 the amount. Protobuf leaves default values out, so an
// absent amount is shown as "0".
QString protoCoinText(const ProtoField &coinField)
{
    const ProtoFields coin = readProto(bytesOf(coinField));
    const auto amount = coin.field(2);
    return coinText(fieldText(coin, 1), amount ? amount->string() : QStringLiteral("0"));
}

QString protoCoins(const QList<ProtoField> &coins)
{
    QStringList parts;
    for (const ProtoField &c : coins)
        parts.append(protoCoinText(c));
    return parts.join(QStringLiteral(", "));
}

// Picks title and rows by the type URL and reads the message by field number. Absent fields give
// blank texts rather than an error.
TxMessageSummary describe(const QString &typeUrl, QByteArrayView value)
{
    const ProtoFields f = readProto(value);
    TxMessageSummary m;
    const auto row = [&](const char *label, const QString &text) { m.rows.append({QString::fromLatin1(label), text}); };
    if (typeUrl == QLatin1String("/cosmos.bank.v1beta1.MsgSend")) {
        m.title = QStringLiteral("Send");
        row("From", fieldText(f, 1));
        row("To", fieldText(f, 2));
        row("Amount", protoCoins(f.fields(3)));
    } else if (typeUrl == QLatin1String("/norvale.assets.MsgSendNFT")) {
        m.title = QStringLiteral("Send NFT");
        // Joins the collection and the item, as in "art #7".
        row("NFT", fieldText(f, 2) + QStringLiteral(" #") + fieldText(f, 3));
        row("To", fieldText(f, 4));
    } else if (typeUrl == QLatin1String("/norvale.assets.MsgMintNFT")) {
        m.title = QStringLiteral("Mint NFT");
        row("Collection", fieldText(f, 2));
        // The ID may be left out of a mint, and then no blank row is shown.
        if (const QString id = fieldText(f, 3); !id.isEmpty())
            row("ID", id);
    } else if (typeUrl == QLatin1String("/norvale.assets.MsgCreateClass")) {
        m.title = QStringLiteral("Create NFT collection");
        row("ID", fieldText(f, 2));
        row("Name", fieldText(f, 3));
    } else if (typeUrl == QLatin1String("/norvale.assets.MsgCreateToken")) {
        m.title = QStringLiteral("Create token");
        row("Symbol", fieldText(f, 4));
        row("Name", fieldText(f, 3));
    } else if (typeUrl == QLatin1String("/norvale.assets.MsgMintTokens")) {
        m.title = QStringLiteral("Mint tokens");
        row("Token", fieldText(f, 2));
        row("Amount", fieldText(f, 3) + QStringLiteral(" base units"));
    } else {
        // An unknown type still gets an entry with its full URL, so the user can see that the
        // transaction contains it.
        m.title = shortType(typeUrl);
        row("Type", typeUrl);
    }
    return m;
}

Json pubKeyJson(const WalletKey &key)
{
    Json j = Json::object();
    j["type"] = "tendermint/PubKeySecp256k1";
    j["value"] = key.publicKey().toBase64().toStdString();
    return j;
}

// Returns the document as the app sent it next to the signature over `bytes`; the caller has to
// make sure that both describe the same transaction.
Json signResult(const Json &signDoc, const WalletKey &key, const QByteArray &bytes)
{
    Json signature = Json::object();
    signature["pub_key"] = pubKeyJson(key);
    signature["signature"] = key.sign(bytes).toBase64().toStdString();
    Json out = Json::object();
    out["signed"] = signDoc;
    out["signature"] = signature;
    return out;
}

// Steps shared by both forms: the shape, the signer and the chain. Gives the sign document.
const Json &checkCommon(const Json &params, const char *chainKey, const std::optional<QString> &walletChainId,
                        const WalletKey &key)
{
    // The shape is checked before anything is read, because find results are dereferenced below.
    // The returned reference points into params, so a caller must copy what it keeps.
    if (!params.is_object())
        malformed();
    const auto signer = params.find("signerAddress");
    const auto doc = params.find("signDoc");
    if (signer == params.end() || !signer->is_string() || doc == params.end() || !doc->is_object())
        malformed();
    const QString signerAddress = fromStd(signer->get<std::string>());
    if (signerAddress != key.address())
        throw SignRequestException(
            QStringLiteral("The app asked to sign for %1, which is not this wallet.").arg(signerAddress));
    // Without a known wallet chain the comparison is skipped. The key name is passed in because
    // the direct form says "chainId" and the amino form "chain_id".
    if (walletChainId) {
        const QString chain = textForm(*doc, chainKey);
        if (chain != *walletChainId)
            throw SignRequestException(
                QStringLiteral("The app asked to sign for chain \"%1\", but this wallet is on \"%2\".")
                    .arg(chain, *walletChainId));
    }
    return *doc;
}

QByteArray base64Field(const Json &doc, const char *field)
{
    const auto it = doc.find(field);
    // Built up front so that a missing field, a wrong type and bad base64 all give the same
    // message.
    const SignRequestException bad(QStringLiteral("Bad %1.").arg(QLatin1String(field)));
    if (it == doc.end() || !it->is_string())
        throw bad;
    const QByteArray text = QByteArray::fromStdString(it->get<std::string>());
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Qt accepts base64 without padding even in its strict mode, so the length is checked as well:
    // "AAE=" passes, "AAE" does not.
    if (!decoded || text.size() % 4 != 0)
        throw bad;
    return *decoded;
}

// Appends the value to `out` without any whitespace, calling itself for members and elements.
// Arrays keep their order, because there the order carries meaning; only object members are
// sorted.
void writeCanonical(const Json &value, QString &out, int depth)
{
    if (depth > kMaxDepth)
        malformed();
    if (value.is_object()) {
        // Pointers to the members are sorted, which avoids copying whole subtrees at each level.
        std::vector<std::pair<QString, const Json *>> members;
        for (auto it = value.begin(); it != value.end(); ++it)
            members.emplace_back(fromStd(it.key()), &it.value());
        // QString compares UTF-16 code units, which can differ from the byte order of UTF-8: a
        // character above U+FFFF sorts before U+FF61 here, but after it by bytes.
        std::stable_sort(members.begin(), members.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        out += QLatin1Char('{');
        bool first = true;
        for (const auto &[key, member] : members) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            // Dumping the key as a JSON string adds its quotes and escapes.
            out += fromStd(Json(toStd(key)).dump(-1, ' ', false, Json::error_handler_t::replace));
            out += QLatin1Char(':');
            writeCanonical(*member, out, depth + 1);
        }
        out += QLatin1Char('}');
    } else if (value.is_array()) {
        out += QLatin1Char('[');
        bool first = true;
        for (const Json &e : value) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            writeCanonical(e, out, depth + 1);
        }
        out += QLatin1Char(']');
    } else {
        out += fromStd(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

} // namespace

// Takes over everything that summarize and sign need, so params is not used after this call.
SignDirectRequest SignDirectRequest::parse(const Json &params, const std::optional<QString> &walletChainId,
                                           const WalletKey &key)
{
    const Json &doc = checkCommon(params, "chainId", walletChainId, key);
    SignDirectRequest r;
    r.chainId = textForm(doc, "chainId");
    const auto number = doc.find("accountNumber");
    std::optional<BigInt> account;
    // Both "12" and 12 are accepted. A fraction such as 12.0 is not an integer in JSON terms,
    // leaves the value unset and is refused below.
    if (number != doc.end() && (number->is_string() || number->is_number_integer()))
        account = parseDecimal(textForm(doc, "accountNumber"));
    // The sign document holds it as a uint64.
    if (!account || *account > BigInt(std::numeric_limits<std::uint64_t>::max()))
        throw SignRequestException(QStringLiteral("Bad account number."));
    r.accountNumber = *account;
    r.bodyBytes = base64Field(doc, "bodyBytes");
    r.authInfoBytes = base64Field(doc, "authInfoBytes");
    // Kept only to be returned in the reply; the bytes to sign are rebuilt from the decoded
    // members.
    r.signDoc = doc;
    return r;
}

// Decodes the same bodyBytes and authInfoBytes that signDocBytes puts into the signed document.
TxSummary SignDirectRequest::summarize() const
{
    TxSummary s;
    s.chainId = chainId;
    try {
        const ProtoFields body = readProto(bodyBytes);
        // Field 1 of the body repeats once per message. Each entry is an Any: field 1 holds the
        // type URL, field 2 the encoded message.
        for (const ProtoField &entry : body.fields(1)) {
            const ProtoFields any = readProto(bytesOf(entry));
            const auto value = any.field(2);
            s.messages.append(describe(fieldText(any, 1), value ? bytesOf(*value) : QByteArrayView()));
        }
        s.memo = fieldText(body, 2);
        const ProtoFields authInfo = readProto(authInfoBytes);
        QList<ProtoField> coins;
        // Field 2 of the auth info is the fee, and its field 1 the list of coins. A missing fee
        // and an empty list both read "none".
        if (const auto fee = authInfo.field(2))
            coins = readProto(bytesOf(*fee)).fields(1);
        s.fee = coins.isEmpty() ? QStringLiteral("none") : protoCoins(coins);
    } catch (const FormatError &) {
        unreadable();
    }
    return s;
}

// The verifier encodes the same four fields itself, so their numbers, types and order must stay as
// they are, or the signature will not match.
QByteArray SignDirectRequest::signDocBytes() const
{
    return ProtoWriter()
        .bytes(1, bodyBytes)
        .bytes(2, authInfoBytes)
        .string(3, chainId)
        .uint64(4, accountNumber)
        .toBytes();
}

Json SignDirectRequest::sign(const WalletKey &key) const
{
    return signResult(signDoc, key, signDocBytes());
}

// Checks only what both forms share. A "msgs" member that is not a list is refused later, in
// summarize.
SignAminoRequest SignAminoRequest::parse(const Json &params, const std::optional<QString> &walletChainId,
                                         const WalletKey &key)
{
    SignAminoRequest r;
    r.signDoc = checkCommon(params, "chain_id", walletChainId, key);
    return r;
}

// Reads the JSON directly. Missing texts stay blank, while a "msgs" or coin entry of the wrong
// shape is refused.
TxSummary SignAminoRequest::summarize() const
{
    const auto coins = [](const Json &list) {
        QStringList parts;
        if (!list.is_array())
            return parts;
        for (const Json &coin : list) {
            if (!coin.is_object())
                malformed();
            parts.append(coinText(textForm(coin, "denom"), textForm(coin, "amount")));
        }
        return parts;
    };
    TxSummary s;
    const auto msgs = signDoc.find("msgs");
    if (msgs != signDoc.end() && !msgs->is_array())
        malformed();
    if (msgs != signDoc.end()) {
        for (const Json &msg : *msgs) {
            // An entry that is not an object is still listed, with "?" as its title and type, so
            // the number of messages shown stays right.
            const QString type = msg.is_object() ? textForm(msg, "type") : QStringLiteral("?");
            const auto v = msg.is_object() ? msg.find("value") : msg.end();
            // A missing or non-object value becomes an empty object, which lets the lookups below
            // give blank rows.
            const Json value = (msg.is_object() && v != msg.end() && v->is_object()) ? *v : Json::object();
            TxMessageSummary m;
            if (type == QLatin1String("cosmos-sdk/MsgSend")) {
                m.title = QStringLiteral("Send");
                m.rows.append({QStringLiteral("From"), textForm(value, "from_address")});
                m.rows.append({QStringLiteral("To"), textForm(value, "to_address")});
                const auto amount = value.find("amount");
                m.rows.append({QStringLiteral("Amount"),
                               amount == value.end() ? QString() : coins(*amount).join(QStringLiteral(", "))});
            } else {
                // "cosmos-sdk/MsgDelegate" becomes "Delegate", while the row below keeps the full
                // type.
                m.title = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
                if (m.title.startsWith(QLatin1String("Msg")))
                    m.title = m.title.mid(3);
                m.rows.append({QStringLiteral("Type"), type});
            }
            s.messages.append(m);
        }
    }
    QStringList fee;
    if (const auto f = signDoc.find("fee"); f != signDoc.end() && f->is_object()) {
        if (const auto amount = f->find("amount"); amount != f->end())
            fee = coins(*amount);
    }
    s.fee = fee.isEmpty() ? QStringLiteral("none") : fee.join(QStringLiteral(", "));
    s.chainId = textForm(signDoc, "chain_id");
    s.memo = textForm(signDoc, "memo");
    return s;
}

// Covers the whole document, including members that summarize does not show.
QByteArray SignAminoRequest::signBytes() const
{
    return canonicalJson(signDoc).toUtf8();
}

Json SignAminoRequest::sign(const WalletKey &key) const
{
    return signResult(signDoc, key, signBytes());
}

// Always a list of one, as the wallet key is the only account. The public key is plain base64
// here, without the type wrapper used in signatures.
Json getAccountsResult(const WalletKey &key)
{
    Json account = Json::object();
    account["algo"] = "secp256k1";
    account["address"] = toStd(key.address());
    account["pubkey"] = key.publicKey().toBase64().toStdString();
    return Json::array({account});
}

// The verifier rebuilds this text from the transaction, so a different order, space or escape
// would make the signature fail.
QString canonicalJson(const Json &value)
{
    QString out;
    writeCanonical(value, out, 0);
    out.replace(QLatin1Char('&'), QLatin1String("\\u0026"));
    out.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    out.replace(QLatin1Char('>'), QLatin1String("\\u003e"));
    return out;
}

} // namespace qelt
