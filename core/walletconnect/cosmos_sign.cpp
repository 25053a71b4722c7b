/*
 * Handles an app's request to sign a Cosmos transaction, in direct form (protobuf bytes) or amino
 * form (JSON). parse() checks the shape, the signer and the chain and keeps the sign document;
 * summarize() turns it into rows, dangers and cautions for the user; sign() signs the bytes and
 * returns them with the document as received. Problems that rule out signing are thrown as
 * SignRequestException, while dangers and cautions are only shown. For direct requests, the checks
 * for a single signer, its key and the sign mode are in summarize() and not in parse() or sign(),
 * so summarize() has to succeed before sign() is called.
 */
#include "core/walletconnect/cosmos_sign.h"

#include "core/amounts.h"
#include "core/errors.h"
#include "core/json_fields.h"
#include "core/keys.h"
#include "core/format.h"
#include "core/proto.h"
#include "core/walletconnect/relay_rpc.h"
#include "core/walletconnect/strict_json.h"

#include <QDateTime>

#include <algorithm>

namespace qelt {

namespace {

// Limits the recursion over JSON that comes from the app. The rows stop going deeper, a contract
// message is no longer shown as JSON, and the canonical form is refused.
constexpr int kMaxDepth = 64;

// Marked noreturn, so callers can go on to use an iterator or value straight after the check that
// calls this.
[[noreturn]] void malformed()
{
    throw SignRequestException(QStringLiteral("Malformed request."));
}

[[noreturn]] void unreadable()
{
    throw SignRequestException(QStringLiteral("The transaction could not be read, so it will not be signed."));
}

// A JSON value as the user reads it: texts as they are, other values as JSON text, "" when absent.
QString textForm(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return {};
    const auto it = obj.find(key);
    if (it == obj.end())
        return {};
    if (it->is_string())
        return fromStd(it->get<std::string>());
    // The replace handler writes invalid UTF-8 as a replacement character; the default handler
    // would throw in the middle of building the summary. The number 12 and the text "12" both read
    // as 12.
    return fromStd(it->dump(-1, ' ', false, Json::error_handler_t::replace));
}

QString coinText(const QString &denom, const QString &amount)
{
    // A native amount that does not parse falls through to the last line and is shown raw with its
    // denom, so the user still sees what was sent.
    if (denom == QLatin1String(ChainConfig::nativeDenom)) {
        if (const auto value = parseDecimal(amount))
            return formatAmount(*value) + QStringLiteral(" Qelt");
    }
    // Only the part after the last slash is shown: 5 of "asset/x/GOLD" reads "5 GOLD (base
    // units)". The unit is named because the token's decimals are not known here.
    if (denom.startsWith(QLatin1String("asset/")))
        return QStringLiteral("%1 %2 (base units)").arg(amount, denom.mid(denom.lastIndexOf(QLatin1Char('/')) + 1));
    return amount + QLatin1Char(' ') + denom;
}

QString shortType(const QString &typeUrl)
{
    // "/cosmos.staking.v1beta1.MsgDelegate" becomes "Delegate". Without a dot, lastIndexOf() gives
    // -1 and the text is kept from its start.
    QString s = typeUrl.mid(typeUrl.lastIndexOf(QLatin1Char('.')) + 1);
    if (s.startsWith(QLatin1String("Msg")))
        s = s.mid(3);
    return s;
}

using signdoc::DecodedField;
using signdoc::DecodedMessage;

const QString kSend = QStringLiteral("/cosmos.bank.v1beta1.MsgSend");
const QString kExecuteContract = QStringLiteral("/cosmwasm.wasm.v1.MsgExecuteContract");
// 10 Qelt: a fee above it is worth a second look.
const BigInt kHighFee = BigInt(10000);

[[noreturn]] void otherSigner()
{
    throw SignRequestException(
        QStringLiteral("This transaction is to be signed by another account as well, so it will not be signed."));
}

// What a request moves and pays in the native token, for the fee warning.
struct NativeTotals {
    BigInt moved = 0;
    BigInt fee = 0;
};

void addNative(BigInt &total, const QString &denom, const QString &amount)
{
    // Other tokens are left out, since their amounts cannot be compared with a native fee. An
    // amount that does not parse adds nothing.
    if (denom != QLatin1String(ChainConfig::nativeDenom))
        return;
    if (const auto value = parseDecimal(amount))
        total += *value;
}

QString decodedCoinText(const DecodedMessage &coin)
{
    // An amount field that is absent reads as empty text and is shown as 0.
    const QString amount = coin.text(2);
    return coinText(coin.text(1), amount.isEmpty() ? QStringLiteral("0") : amount);
}

// Adds the native coins to `moved` only when the caller passes a total. Grants pass none, because
// a limit is not a payment.
QString decodedCoins(const QList<const DecodedField *> &coins, BigInt *moved = nullptr)
{
    QStringList parts;
    for (const DecodedField *c : coins) {
        parts.append(decodedCoinText(*c->message));
        if (moved)
            addNative(*moved, c->message->text(1), c->message->text(2));
    }
    return parts.join(QStringLiteral(", "));
}

// A JSON text as the user reads it: indented. Texts that are not JSON as they are, or as
// hex when they are not text. A JSON text that repeats a key is refused: the contract's
// reader and this one could differ about it.
QString prettyJson(const QByteArray &bytes)
{
    if (hasDuplicateKeys(bytes))
        throw SignRequestException(unusualEncodingMessage());
    // Nested deeper than any contract message: not shown as JSON (writing it would recurse).
    const Json j = wc::nestingWithin(bytes, kMaxDepth) ? Json::parse(bytes.begin(), bytes.end(), nullptr, false) : Json(Json::value_t::discarded);
    // Text that is not JSON, or is nested too deep, goes on to the text test below.
    if (!j.is_discarded())
        return fromStd(j.dump(2, ' ', false, Json::error_handler_t::replace));
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8() puts replacement characters in place of invalid bytes, so the text encodes back
    // to the same bytes only when they were valid UTF-8. The single byte ff fails that test and is
    // shown as "ff".
    return text.toUtf8() == bytes ? text : QString::fromLatin1(bytes.toHex());
}

QString timestampText(const DecodedField *f)
{
    if (!f)
        return QStringLiteral("never");
    // Field 1 holds the seconds; when it is absent the time is 0, the start of 1970. An absent
    // timestamp, handled above, is another case and means no end.
    const qint64 seconds = qint64(f->message->first(1) ? f->message->first(1)->number.convert_to<std::uint64_t>() : 0);
    return formatDateTime(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
}

// An authorization or allowance inside a grant: its type, and what it limits.
QString grantText(const DecodedField *anyField)
{
    if (!anyField)
        return QStringLiteral("none");
    const DecodedMessage &any = *anyField->message;
    const QString type = any.typeUrl();
    // Without a decoded payload there is nothing to say about the limits, so the type stands
    // alone. The same goes for decoded types that have no sentence of their own below.
    if (!any.payload)
        return type;
    const DecodedMessage &p = *any.payload;
    if (type == QLatin1String("/cosmos.authz.v1beta1.GenericAuthorization"))
        return QStringLiteral("Any %1 message").arg(p.text(1));
    if (type == QLatin1String("/cosmos.bank.v1beta1.SendAuthorization")) {
        const QString limit = decodedCoins(p.all(1));
        return QStringLiteral("Send up to %1").arg(limit.isEmpty() ? QStringLiteral("any amount") : limit);
    }
    if (type == QLatin1String("/cosmos.feegrant.v1beta1.BasicAllowance")) {
        const QString limit = decodedCoins(p.all(1));
        return QStringLiteral("Fees up to %1, until %2")
            .arg(limit.isEmpty() ? QStringLiteral("any amount") : limit, timestampText(p.first(2)));
    }
    return type;
}

// Collects the summaries, dangers and native totals of a direct request, one describe() call per
// message. It keeps a reference to the request, which has to outlive it.
class DirectDescriber {
public:
    explicit DirectDescriber(const SignDirectRequest &request) : m_request(request) {}

    QList<TxMessageSummary> messages;
    QStringList dangers;
    NativeTotals totals;

    // One message of the body (depth 0) or inside an authz exec (depth > 0).
    void describe(const DecodedMessage &any, int depth)
    {
        const QString typeUrl = any.typeUrl();
        TxMessageSummary m;
        const auto row = [&](const char *label, const QString &text) { m.rows.append({QString::fromLatin1(label), text}); };
        // A type with a known layout is listed by field names. For another type the raw value is
        // listed generically, so the user sees its content all the same.
        if (any.payload)
            m.details = signdoc::namedFields(*any.payload);
        else if (!any.anyValue().isEmpty())
            m.details = signdoc::genericFields(any.anyValue());
        // Stands in for a payload that was not decoded, so the branches below can read fields
        // without testing for it; each text is then empty. It has to live as long as `f`, which
        // may refer to it.
        const DecodedMessage empty;
        const DecodedMessage &f = any.payload ? *any.payload : empty;
        // Null for messages inside an exec, so what they pay is not counted as moved by this
        // request.
        BigInt *moved = depth == 0 ? &totals.moved : nullptr;
        // Adds a single coin field to what the request moves; `n` is its field number in the
        // message at hand. It writes no row.
        const auto fee = [&](int n) {
            if (const DecodedField *c = f.first(n); c && moved)
                addNative(*moved, c->message->text(1), c->message->text(2));
        };
        QList<TxMessageSummary> inner;
        if (typeUrl == kSend) {
            m.title = QStringLiteral("Send");
            row("From", f.text(1));
            row("To", f.text(2));
            row("Amount", decodedCoins(f.all(3), moved));
        } else if (typeUrl == QLatin1String("/norvale.assets.MsgSendNFT")) {
            m.title = QStringLiteral("Send NFT");
            row("NFT", f.text(2) + QStringLiteral(" #") + f.text(3));
            row("To", f.text(4));
        } else if (typeUrl == QLatin1String("/norvale.assets.MsgMintNFT")) {
            m.title = QStringLiteral("Mint NFT");
            row("Collection", f.text(2));
            if (const QString id = f.text(3); !id.isEmpty())
                row("ID", id);
            fee(8);
        } else if (typeUrl == QLatin1String("/norvale.assets.MsgCreateClass")) {
            m.title = QStringLiteral("Create NFT collection");
            row("ID", f.text(2));
            row("Name", f.text(3));
            fee(13);
        } else if (typeUrl == QLatin1String("/norvale.assets.MsgCreateToken")) {
            m.title = QStringLiteral("Create token");
            row("Symbol", f.text(4));
            row("Name", f.text(3));
            fee(12);
        } else if (typeUrl == QLatin1String("/norvale.assets.MsgMintTokens")) {
            m.title = QStringLiteral("Mint tokens");
            row("Token", f.text(2));
            row("Amount", f.text(3) + QStringLiteral(" base units"));
            fee(5);
        } else if (typeUrl == kExecuteContract) {
            m.title = QStringLiteral("Execute contract");
            row("Contract", f.text(2));
            const QString funds = decodedCoins(f.all(5), moved);
            row("Funds", funds.isEmpty() ? QStringLiteral("none") : funds);
            const DecodedField *msg = f.first(3);
            row("Message", msg ? prettyJson(msg->bytes) : QString());
        } else if (typeUrl == QLatin1String("/cosmos.authz.v1beta1.MsgGrant")) {
            m.title = QStringLiteral("Grant permission");
            row("Granter", f.text(1));
            row("Grantee", f.text(2));
            const DecodedField *grant = f.first(3);
            row("Permission", grantText(grant ? grant->message->first(1) : nullptr));
            row("Expires", timestampText(grant ? grant->message->first(2) : nullptr));
            dangers.append(QStringLiteral("This lets %1 act for this account (authz grant).").arg(f.text(2)));
        } else if (typeUrl == QLatin1String("/cosmos.authz.v1beta1.MsgExec")) {
            m.title = QStringLiteral("Act for another account");
            row("Grantee", f.text(1));
            row("Messages", QString::number(f.all(2).size()));
            dangers.append(QStringLiteral("This runs messages under an authz permission: check each one."));
            // The inner messages are gathered apart and appended after the exec itself, so the
            // list reads from the outer message to the inner ones.
            for (const DecodedField *e : f.all(2))
                describeInto(inner, *e->message, depth + 1);
        } else if (typeUrl == QLatin1String("/cosmos.feegrant.v1beta1.MsgGrantAllowance")) {
            m.title = QStringLiteral("Grant fee allowance");
            row("Granter", f.text(1));
            row("Grantee", f.text(2));
            row("Allowance", grantText(f.first(3)));
            dangers.append(QStringLiteral("This lets %1 pay network fees from this account (fee grant).").arg(f.text(2)));
        } else if (typeUrl == QLatin1String("/cosmos.authz.v1beta1.MsgRevoke")) {
            m.title = QStringLiteral("Revoke permission");
            row("Granter", f.text(1));
            row("Grantee", f.text(2));
            row("Message type", f.text(3));
        } else if (typeUrl == QLatin1String("/cosmos.feegrant.v1beta1.MsgRevokeAllowance")) {
            m.title = QStringLiteral("Revoke fee allowance");
            row("Granter", f.text(1));
            row("Grantee", f.text(2));
        } else {
            m.title = shortType(typeUrl);
            row("Type", typeUrl);
        }
        // Each message prefixes only its own title, so one that is two levels deep still has the
        // words once.
        if (depth > 0)
            m.title = QStringLiteral("In the exec: ") + m.title;
        // Every message the wallet knows names its signer in field 1. Messages run inside
        // an exec are signed for by their granters, which the exec's warning covers.
        if (any.payload && depth == 0) {
            const QString signer = f.text(1);
            // A signer other than the wallet is shown as a danger and does not stop the summary.
            // An empty signer field is reported as "nobody".
            if (signer != m_request.walletAddress)
                dangers.append(QStringLiteral("The %1 message is to be signed by %2, which is not this wallet.")
                                   .arg(m.title, signer.isEmpty() ? QStringLiteral("nobody") : signer));
        }
        // The order matters: an exec with two messages gives the exec, then the first, then the
        // second.
        messages.append(m);
        messages.append(inner);
    }

private:
    void describeInto(QList<TxMessageSummary> &into, const DecodedMessage &any, int depth)
    {
        // A describer of its own keeps the nested messages out of this one's list. Its dangers are
        // merged, so a grant hidden inside an exec still warns at the top; its totals are dropped,
        // as nothing is counted at this depth.
        DirectDescriber nested(m_request);
        nested.describe(any, depth);
        into.append(nested.messages);
        dangers.append(nested.dangers);
    }

    const SignDirectRequest &m_request;
};

void indentedLines(const QList<DetailRow> &rows, QStringList &out)
{
    // Depth 0 is indented by 2 spaces and depth 1 by 4, which leaves the headings of the data text
    // at the margin. A row without a value, such as the parent of nested fields, gets no colon.
    for (const DetailRow &r : rows)
        out.append(QString(2 * (r.depth + 1), QLatin1Char(' ')) + r.label
                   + (r.value.isEmpty() ? QString() : QStringLiteral(": ") + r.value));
}

QStringList feeCautions(const QString &feeText, const NativeTotals &t)
{
    QStringList out;
    // Gives at most one caution. Both limits are strict, so a fee equal to kHighFee, or equal to
    // the amount moved, raises none. With a fee of 12000 and 5000 moved, both hold and the
    // combined sentence is used; with nothing moved, only the fixed limit counts.
    const bool high = t.fee > kHighFee;
    const bool aboveMoved = t.moved > 0 && t.fee > t.moved;
    if (high && aboveMoved)
        out.append(QStringLiteral("The network fee is %1: more than 10 Qelt, and more than the %2 Qelt this request moves.")
                       .arg(feeText, formatAmount(t.moved)));
    else if (high)
        out.append(QStringLiteral("The network fee is %1, more than 10 Qelt.").arg(feeText));
    else if (aboveMoved)
        out.append(QStringLiteral("The network fee is %1, more than the %2 Qelt this request moves.")
                       .arg(feeText, formatAmount(t.moved)));
    return out;
}

QString jsonText(const Json &j)
{
    return fromStd(j.dump(2, ' ', false, Json::error_handler_t::replace));
}

// A JSON value field by field: members and elements as rows, nested ones indented.
void jsonRows(const Json &value, int depth, QList<DetailRow> &out)
{
    const auto one = [&](const QString &label, const Json &v) {
        if (v.is_object() || v.is_array()) {
            // A container's own row has no value, as its members follow one level deeper. An empty
            // one has no members to follow, so it shows {} or [] itself.
            out.append({depth, label, v.empty() ? fromStd(v.dump()) : QString()});
            // Below this depth the container's row is still listed but its members are not.
            if (depth < kMaxDepth)
                jsonRows(v, depth + 1, out);
        } else {
            out.append({depth, label, v.is_string() ? fromStd(v.get<std::string>()) : fromStd(v.dump(-1, ' ', false, Json::error_handler_t::replace))});
        }
    };
    // A value that is neither an object nor an array gives no rows at the top level.
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            one(fromStd(it.key()), it.value());
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            one(QStringLiteral("[%1]").arg(i), value[i]);
    }
}

Json pubKeyJson(const WalletKey &key)
{
    // The amino JSON form of a secp256k1 public key, with the key in base64.
    Json j = Json::object();
    j["type"] = "tendermint/PubKeySecp256k1";
    j["value"] = key.publicKey().toBase64().toStdString();
    return j;
}

// Pairs the signature with the document as the app sent it. `bytes` must be the sign bytes of that
// same document, or the app cannot verify the signature against it.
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
    if (!params.is_object())
        malformed();
    // Both members are tested for presence and type before they are read. The result is a
    // reference into `params`, so callers copy it before `params` goes away.
    const auto signer = params.find("signerAddress");
    const auto doc = params.find("signDoc");
    if (signer == params.end() || !signer->is_string() || doc == params.end() || !doc->is_object())
        malformed();
    const QString signerAddress = fromStd(signer->get<std::string>());
    // The wallet has one key, so a request for another address is refused here and not shown to
    // the user with a warning.
    if (signerAddress != key.address())
        throw SignRequestException(
            QStringLiteral("The app asked to sign for %1, which is not this wallet.").arg(signerAddress));
    // Without a wallet chain the test is skipped. A chain missing from the document reads as empty
    // text, so it does not pass for the wallet's chain.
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
    const SignRequestException bad(QStringLiteral("Bad %1.").arg(QLatin1String(field)));
    if (it == doc.end() || !it->is_string())
        throw bad;
    const QByteArray text = QByteArray::fromStdString(it->get<std::string>());
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // The decoder aborts on illegal characters but accepts text whose padding was left off, so the
    // length is tested too: "QQ==" passes and "QQ" does not. An empty text gives empty bytes.
    if (!decoded || text.size() % 4 != 0)
        throw bad;
    return *decoded;
}

void writeCanonical(const Json &value, QString &out, int depth)
{
    // Refuses the request, where the display code merely stops: leaving members out here would
    // change what is signed. The outermost value is at depth 0, so 64 levels below it are allowed.
    if (depth > kMaxDepth)
        malformed();
    if (value.is_object()) {
        // Holds pointers to the members and not copies, so `value` has to stay unchanged while
        // they are written.
        std::vector<std::pair<QString, const Json *>> members;
        for (auto it = value.begin(); it != value.end(); ++it)
            members.emplace_back(fromStd(it.key()), &it.value());
        // Signer and verifier must arrive at the same bytes whatever order the app used, so the
        // members are sorted by key at every level and written without spaces: {"b":1,"a":[2]}
        // becomes {"a":[2],"b":1}. Arrays keep their order, which is part of their meaning.
        std::stable_sort(members.begin(), members.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        out += QLatin1Char('{');
        bool first = true;
        for (const auto &[key, member] : members) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            // The key is written through the JSON library so that quotes and control characters in
            // it are escaped as they are in values.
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

SignDirectRequest SignDirectRequest::parse(const Json &params, const std::optional<QString> &walletChainId,
                                           const WalletKey &key)
{
    const Json &doc = checkCommon(params, "chainId", walletChainId, key);
    SignDirectRequest r;
    r.chainId = textForm(doc, "chainId");
    const auto number = doc.find("accountNumber");
    std::optional<BigInt> account;
    // Apps send the number as text or as a JSON integer, and both are accepted. A fraction such as
    // 1.5, another type or a missing member leaves `account` empty and is refused below.
    if (number != doc.end() && (number->is_string() || number->is_number_integer()))
        account = parseDecimal(textForm(doc, "accountNumber"));
    // The sign document holds it as a uint64.
    if (!account || *account > BigInt(std::numeric_limits<std::uint64_t>::max()))
        throw SignRequestException(QStringLiteral("Bad account number."));
    r.accountNumber = *account;
    r.bodyBytes = base64Field(doc, "bodyBytes");
    r.authInfoBytes = base64Field(doc, "authInfoBytes");
    r.signDoc = doc;
    // The address and public key are kept because summarize() has no access to the wallet key and
    // checks the signers against them.
    r.walletAddress = key.address();
    r.walletPublicKey = key.publicKey();
    return r;
}

TxSummary SignDirectRequest::summarize() const
{
    TxSummary s;
    s.chainId = chainId;
    DecodedMessage body;
    DecodedMessage authInfo;
    try {
        // The strict decoder's errors become a refusal, so bytes that cannot be fully read are
        // neither shown nor signed.
        body = signdoc::decodeStrict(QStringLiteral("cosmos.tx.v1beta1.TxBody"), bodyBytes);
        authInfo = signdoc::decodeStrict(QStringLiteral("cosmos.tx.v1beta1.AuthInfo"), authInfoBytes);
    } catch (const FormatError &) {
        unreadable();
    }
    // Exactly one signer, this wallet, in direct mode.
    const auto signers = authInfo.all(1);
    if (signers.size() != 1)
        otherSigner();
    const DecodedMessage &signer = *signers.first()->message;
    // The key may be absent, as Cosmos chains allow for an account whose key is already known.
    // When it is present it has to be a secp256k1 key with exactly the wallet's bytes.
    if (const DecodedField *key = signer.first(1)) {
        const DecodedMessage &any = *key->message;
        if (any.typeUrl() != QLatin1String("/cosmos.crypto.secp256k1.PubKey") || !any.payload
            || any.payload->first(1) == nullptr || any.payload->first(1)->bytes != walletPublicKey)
            otherSigner();
    }
    const DecodedField *mode = signer.first(2);
    // Goes from the mode info to its single form and then to the mode value, with a null at any
    // step carried to the test below. A multi-signature entry has no single form and so is refused
    // there.
    const DecodedField *single = mode ? mode->message->first(1) : nullptr;
    const DecodedField *modeValue = single ? single->message->first(1) : nullptr;
    if (!modeValue || modeValue->number != 1) // SIGN_MODE_DIRECT
        throw SignRequestException(unusualEncodingMessage());

    DirectDescriber describer(*this);
    for (const DecodedField *entry : body.all(1))
        describer.describe(*entry->message, 0);
    // Only the top-level messages are passed to describe() from here; it goes into an exec itself.
    s.messages = describer.messages;
    s.dangers = describer.dangers;
    s.memo = body.text(2);

    const DecodedField *fee = authInfo.first(2);
    const auto coins = fee ? fee->message->all(1) : QList<const DecodedField *>();
    // Copied after all messages have been described, because the fee caution needs the whole
    // amount moved. decodedCoins() then adds the native part of the fee.
    NativeTotals totals = describer.totals;
    s.fee = coins.isEmpty() ? QStringLiteral("none") : decodedCoins(coins, &totals.fee);
    s.cautions = feeCautions(s.fee, totals);

    // The raw view shows the document as the app sent it, then the two byte fields decoded, so a
    // careful user can check the summary against them.
    QStringList data;
    data.append(QStringLiteral("Sign document as received:"));
    data.append(jsonText(signDoc));
    data.append(QString());
    data.append(QStringLiteral("Body (bodyBytes):"));
    indentedLines(signdoc::namedFields(body), data);
    data.append(QString());
    data.append(QStringLiteral("Auth info (authInfoBytes):"));
    indentedLines(signdoc::namedFields(authInfo), data);
    s.data = data.join(QLatin1Char('\n'));
    return s;
}

QByteArray SignDirectRequest::signDocBytes() const
{
    // Encodes the SignDoc message of Cosmos: fields 1 to 4 are the body, the auth info, the chain
    // and the account number. The two byte fields go in exactly as received and are not encoded
    // again from the decoded messages, so the bytes shown by summarize() are the ones signed.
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

SignAminoRequest SignAminoRequest::parse(const Json &params, const std::optional<QString> &walletChainId,
                                         const WalletKey &key)
{
    SignAminoRequest r;
    r.signDoc = checkCommon(params, "chain_id", walletChainId, key);
    r.walletAddress = key.address();
    return r;
}

TxSummary SignAminoRequest::summarize() const
{
    NativeTotals totals;
    // Gives the text of each coin and adds the native ones to `total`. A list that is not an array
    // reads as no coins, while an element that is not an object refuses the request.
    const auto coins = [](const Json &list, BigInt *total) {
        QStringList parts;
        if (!list.is_array())
            return parts;
        for (const Json &coin : list) {
            if (!coin.is_object())
                malformed();
            const QString denom = textForm(coin, "denom");
            const QString amount = textForm(coin, "amount");
            parts.append(coinText(denom, amount));
            if (total)
                addNative(*total, denom, amount);
        }
        return parts;
    };
    TxSummary s;
    const auto msgs = signDoc.find("msgs");
    if (msgs != signDoc.end() && !msgs->is_array())
        malformed();
    if (msgs != signDoc.end()) {
        for (const Json &msg : *msgs) {
            // A message that is not an object is still listed, with "?" as its type, so that the
            // number of messages shown agrees with the document.
            const QString type = msg.is_object() ? textForm(msg, "type") : QStringLiteral("?");
            const auto v = msg.is_object() ? msg.find("value") : msg.end();
            // An empty object takes the place of a missing or odd value, so the lookups below
            // simply find nothing. The details above it use the real value.
            const Json value = (msg.is_object() && v != msg.end() && v->is_object()) ? *v : Json::object();
            TxMessageSummary m;
            if (msg.is_object() && v != msg.end())
                jsonRows(*v, 0, m.details);
            const auto row = [&](const char *label, const QString &text) { m.rows.append({QString::fromLatin1(label), text}); };
            if (type == QLatin1String("cosmos-sdk/MsgSend")) {
                m.title = QStringLiteral("Send");
                row("From", textForm(value, "from_address"));
                row("To", textForm(value, "to_address"));
                const auto amount = value.find("amount");
                row("Amount", amount == value.end() ? QString() : coins(*amount, &totals.moved).join(QStringLiteral(", ")));
            } else if (type == QLatin1String("wasm/MsgExecuteContract")) {
                m.title = QStringLiteral("Execute contract");
                row("Contract", textForm(value, "contract"));
                const auto funds = value.find("funds");
                const QString fundsText = funds == value.end() ? QString() : coins(*funds, &totals.moved).join(QStringLiteral(", "));
                row("Funds", fundsText.isEmpty() ? QStringLiteral("none") : fundsText);
                const auto inner = value.find("msg");
                row("Message", inner == value.end() ? QString() : jsonText(*inner));
            } else {
                // "cosmos-sdk/MsgDelegate" becomes "Delegate". The full type is kept in a row,
                // since types from different modules can share the short name.
                m.title = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
                if (m.title.startsWith(QLatin1String("Msg")))
                    m.title = m.title.mid(3);
                row("Type", type);
            }
            if (type == QLatin1String("cosmos-sdk/MsgGrant"))
                s.dangers.append(QStringLiteral("This lets %1 act for this account (authz grant).").arg(textForm(value, "grantee")));
            else if (type == QLatin1String("cosmos-sdk/MsgExec"))
                s.dangers.append(QStringLiteral("This runs messages under an authz permission: check each one."));
            else if (type == QLatin1String("cosmos-sdk/MsgGrantAllowance"))
                s.dangers.append(QStringLiteral("This lets %1 pay network fees from this account (fee grant).").arg(textForm(value, "grantee")));
            // The signer fields of amino messages go by these names.
            for (const char *key : {"from_address", "sender", "creator", "minter", "granter", "delegator_address", "signer"}) {
                const auto it = value.find(key);
                if (it == value.end())
                    continue;
                // An empty wallet address turns the check off. parse() sets the address, so it
                // applies to each request that came through there.
                if (!walletAddress.isEmpty() && textForm(value, key) != walletAddress)
                    s.dangers.append(QStringLiteral("The %1 message is to be signed by %2, which is not this wallet.")
                                         .arg(m.title, textForm(value, key)));
                break;
            }
            s.messages.append(m);
        }
    }
    // A fee that is missing or has an unexpected shape leaves the list empty and is shown as
    // "none".
    QStringList fee;
    if (const auto f = signDoc.find("fee"); f != signDoc.end() && f->is_object()) {
        if (const auto amount = f->find("amount"); amount != f->end())
            fee = coins(*amount, &totals.fee);
    }
    s.fee = fee.isEmpty() ? QStringLiteral("none") : fee.join(QStringLiteral(", "));
    // Has to come after the loop over the messages and the fee, since both totals are complete
    // only then.
    s.cautions = feeCautions(s.fee, totals);
    s.chainId = textForm(signDoc, "chain_id");
    s.memo = textForm(signDoc, "memo");
    s.data = QStringLiteral("Sign document as received:\n") + jsonText(signDoc);
    return s;
}

QByteArray SignAminoRequest::signBytes() const
{
    // Signed over the canonical text, while sign() returns the document as received. Both hold the
    // same values, so the app can build the same bytes from it.
    return canonicalJson(signDoc).toUtf8();
}

Json SignAminoRequest::sign(const WalletKey &key) const
{
    return signResult(signDoc, key, signBytes());
}

Json getAccountsResult(const WalletKey &key)
{
    // The wallet has a single account, but the method answers with a list, so the account is
    // wrapped in an array.
    Json account = Json::object();
    account["algo"] = "secp256k1";
    account["address"] = toStd(key.address());
    account["pubkey"] = key.publicKey().toBase64().toStdString();
    return Json::array({account});
}

QString canonicalJson(const Json &value)
{
    QString out;
    // writeCanonical() appends to `out`, which therefore starts empty; the escapes below work on
    // the finished text.
    writeCanonical(value, out, 0);
    out.replace(QLatin1Char('&'), QLatin1String("\\u0026"));
    out.replace(QLatin1Char('<'), QLatin1String("\\u003c"));
    out.replace(QLatin1Char('>'), QLatin1String("\\u003e"));
    return out;
}

} // namespace qelt
