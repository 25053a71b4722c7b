/*
 * Turns JSON replies of the assets module into records, checks what the user types into the asset
 * forms, and encodes the module's messages. Replies are read leniently in some places, such as a
 * missing display unit, and strictly in others, where a FormatError stops the whole reply. The
 * form rules only return a text to show; the message builders do not call them, so the caller has
 * to check the fields before encoding. Amounts stay in base units throughout, and decimals matter
 * only for display.
 */
#include "assets.h"

#include "amounts.h"
#include "errors.h"
#include "json_fields.h"
#include "proto.h"

#include <QRegularExpression>

namespace qelt {

namespace {

// Display exponents above this are not read (they would make formatting unbounded).
constexpr int kMaxDecimals = 255;

// The pattern is anchored at both ends, so the whole text has to match. Otherwise a valid piece
// inside a longer text would be enough.
bool matches(const QString &pattern, const QString &text)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

// Reads a length limit. The callers pass the field's current value as fallback, so a limit that is
// absent or too large for qint64 leaves the default in AssetParams standing, such as 512 for
// descriptions.
qint64 lengthParam(const Json &params, const char *key, qint64 fallback)
{
    const auto value = jsonfields::optionalInteger(jsonfields::member(params, key));
    if (!value || *value > BigInt(std::numeric_limits<qint64>::max()))
        return fallback;
    return value->convert_to<qint64>();
}

// Finds the exponent of the unit whose denomination equals "display". With display "gold" and a
// unit "gold" of exponent 6 the result is 6; with no matching unit it is 0, and amounts then show
// as base units. The loop runs to the end, so a later match replaces an earlier one.
int decimalsOf(const Json &metadata)
{
    using namespace jsonfields;
    const QString display = text(metadata, "display");
    int decimals = 0;
    for (const Json &unit : list(metadata, "denom_units")) {
        if (!unit.is_object())
            continue;
        // A unit without a text denomination matches no display unit.
        const Json *denom = member(unit, "denom");
        if (!denom || !denom->is_string() || fromStd(denom->get_ref<const std::string &>()) != display)
            continue;
        const auto exponent = optionalInteger(member(unit, "exponent"));
        // The bound is tested before the conversion to int. An exponent above kMaxDecimals counts
        // as 0, not as 255.
        decimals = exponent && *exponent <= kMaxDecimals ? exponent->convert_to<int>() : 0;
    }
    return decimals;
}

} // namespace

// Tests the prefix only; the creator and the short ID behind it are not checked.
bool isAssetDenom(const QString &denom)
{
    return denom.startsWith(QLatin1String("asset/"));
}

// ---- records -----------------------------------------------------------------

std::optional<BigInt> TokenInfo::remaining() const
{
    // None means unlimited, which differs from 0, a cap that is fully used up.
    if (maxSupply > 0)
        return maxSupply - minted;
    return std::nullopt;
}

QString TokenInfo::format(const BigInt &amount) const
{
    return formatUnits(amount, decimals);
}

TokenInfo TokenInfo::withBalance(const BigInt &newBalance) const
{
    TokenInfo copy = *this;
    copy.balance = newBalance;
    return copy;
}

TokenInfo TokenInfo::unknown(const QString &denom)
{
    TokenInfo token;
    token.denom = denom;
    token.name = denom;
    // "asset/abc/gold" gives "GOLD". Without a slash lastIndexOf() returns -1, so the copy starts
    // at 0 and takes the whole denomination.
    token.symbol = denom.mid(denom.lastIndexOf(QLatin1Char('/')) + 1).toUpper();
    return token;
}

// Combines three parts of the reply: the token's record, its display metadata and the supply coin.
// The balance comes from the caller, since it is not read from this reply.
TokenInfo TokenInfo::fromJson(const Json &reply, const BigInt &balance)
{
    using namespace jsonfields;
    const Json &token = object(reply, "token");
    const Json &metadata = object(reply, "metadata");
    TokenInfo t;
    t.denom = text(token, "denom");
    t.creator = text(token, "creator");
    t.admin = text(token, "admin");
    t.hidden = flag(token, "hidden");
    t.hiddenReason = text(token, "hidden_reason");
    t.minted = integer(token, "minted");
    t.maxSupply = integer(token, "max_supply");
    t.name = text(metadata, "name");
    t.symbol = text(metadata, "symbol");
    t.description = text(metadata, "description");
    t.decimals = decimalsOf(metadata);
    t.supply = coinAmount(reply, "supply");
    t.balance = balance;
    return t;
}

NftClass NftClass::fromJson(const Json &obj)
{
    using namespace jsonfields;
    NftClass c;
    c.id = text(obj, "id");
    c.creator = text(obj, "creator");
    c.name = text(obj, "name");
    c.symbol = text(obj, "symbol");
    c.soulbound = flag(obj, "soulbound");
    // "mutable" is a C++ keyword, so the field cannot have the name used in the JSON.
    c.mutableNfts = flag(obj, "mutable");
    c.maxSupply = integer(obj, "max_supply");
    c.minted = integer(obj, "minted");
    c.hidden = flag(obj, "hidden");
    c.hiddenReason = text(obj, "hidden_reason");
    return c;
}

Nft Nft::fromJson(const Json &obj)
{
    using namespace jsonfields;
    Nft n;
    n.classId = text(obj, "class_id");
    n.id = text(obj, "id");
    n.uri = text(obj, "uri");
    n.data = text(obj, "data");
    return n;
}

AssetParams AssetParams::fromJson(const Json &params)
{
    using namespace jsonfields;
    AssetParams p;
    p.nftEnabled = flag(params, "nft_enabled");
    p.tokensEnabled = flag(params, "tokens_enabled");
    p.classFee = coinAmount(params, "class_fee");
    p.nftMintFee = coinAmount(params, "nft_mint_fee");
    p.tokenMintFee = coinAmount(params, "token_mint_fee");
    p.maxDescriptionLen = lengthParam(params, "max_description_len", p.maxDescriptionLen);
    p.maxUriLen = lengthParam(params, "max_uri_len", p.maxUriLen);
    p.maxDataLen = lengthParam(params, "max_data_len", p.maxDataLen);
    return p;
}

// Keeps the order of the overview's list; a collection with none of these NFTs gives an empty
// list.
QList<Nft> AssetsOverview::nftsIn(const NftClass &nftClass) const
{
    QList<Nft> out;
    for (const Nft &n : nfts) {
        if (n.classId == nftClass.id)
            out.append(n);
    }
    return out;
}

AssetParams assetParamsFromReply(const Json &reply)
{
    return AssetParams::fromJson(jsonfields::object(reply, "params"));
}

QStringList tokenDenomsFromReply(const Json &reply)
{
    QStringList out;
    for (const Json &entry : jsonfields::list(reply, "tokens")) {
        const Json *denom = jsonfields::member(entry, "denom");
        // One bad entry fails the whole reply, so the caller does not take a shortened list for a
        // complete one.
        if (!denom || !denom->is_string())
            throw FormatError(QStringLiteral("Unexpected entry in \"tokens\": no denomination."));
        out.append(fromStd(denom->get_ref<const std::string &>()));
    }
    return out;
}

QList<NftClass> classesFromReply(const Json &reply)
{
    QList<NftClass> out;
    for (const Json &entry : jsonfields::list(reply, "classes"))
        out.append(NftClass::fromJson(jsonfields::requireObject(entry, "classes")));
    return out;
}

NftClass classFromReply(const Json &reply)
{
    const Json *nftClass = jsonfields::member(reply, "class");
    // A missing class is an error here, so the caller does not receive a blank NftClass.
    if (!nftClass || !nftClass->is_object())
        throw FormatError(QStringLiteral("Unexpected value of \"class\": expected an object."));
    return NftClass::fromJson(*nftClass);
}

QList<Nft> nftsFromReply(const Json &reply)
{
    QList<Nft> out;
    for (const Json &entry : jsonfields::list(reply, "nfts"))
        out.append(Nft::fromJson(jsonfields::requireObject(entry, "nfts")));
    return out;
}

// ---- rules -------------------------------------------------------------------

const BigInt AssetRules::maxAmount = BigInt(1) << 200;

// An empty text passes here, as in the other rules, so a required field needs its own check for
// being filled in.
std::optional<QString> AssetRules::symbolError(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Compared in capitals and before the pattern, so "qelt" is reported as reserved and not
    // merely as wrongly written. The message repeats the text as it was typed.
    const QString upper = text.toUpper();
    if (upper == QLatin1String("QELT") || upper == QLatin1String("QELM"))
        return QStringLiteral("%1 is reserved for the network currency").arg(text);
    // One letter plus 2 to 11 more characters makes the 3 to 12 of the message.
    if (!matches(QStringLiteral("[A-Z][A-Z0-9]{2,11}"), text))
        return QStringLiteral("3 to 12 capital letters or digits, starting with a letter");
    return std::nullopt;
}

std::optional<QString> AssetRules::classIdError(const QString &text)
{
    // The "-" stands last inside the brackets, where it is a plain character and not a range. One
    // letter plus 2 to 31 more gives 3 to 32.
    if (text.isEmpty() || matches(QStringLiteral("[a-z][a-z0-9-]{2,31}"), text))
        return std::nullopt;
    return QStringLiteral("3 to 32 lowercase letters, digits or \"-\", starting with a letter");
}

// Token short IDs follow the same rule as collection IDs, so a change to that rule affects both,
// and slugify() can serve both.
std::optional<QString> AssetRules::subdenomError(const QString &text)
{
    return classIdError(text);
}

std::optional<QString> AssetRules::nftIdError(const QString &text)
{
    if (text.isEmpty() || matches(QStringLiteral("[A-Za-z0-9._-]{1,64}"), text))
        return std::nullopt;
    return QStringLiteral("Letters, digits, \".\", \"_\" or \"-\" (up to 64)");
}

std::optional<QString> AssetRules::nameError(const QString &text)
{
    return lengthError(text, 64);
}

// The limit applies to the UTF-8 size, not to the QString's length: "é" takes two of the units
// that max allows.
std::optional<QString> AssetRules::lengthError(const QString &text, qint64 max)
{
    if (text.toUtf8().size() <= max)
        return std::nullopt;
    return QStringLiteral("At most %1 characters").arg(max);
}

// Json::accept() only tests the syntax and does not throw. Any JSON value passes, a bare number as
// well as an object, and so does text of spaces only.
std::optional<QString> AssetRules::jsonError(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    if (Json::accept(text.toStdString()))
        return std::nullopt;
    return QStringLiteral("Must be valid JSON, e.g. {\"seat\": \"A1\"}");
}

// Lowers the case, turns each run of other characters into one "-", then trims to what
// classIdError() allows at the start and end. "My Club 2024" gives "my-club-2024". The result is
// only a proposal: it can be empty when the name has no Latin letters, or too short, as "7 Up"
// gives "up", so it still has to pass the rule.
QString slugify(const QString &text)
{
    const QString lower = text.toLower();
    QString slug;
    slug.reserve(lower.size());
    // True while inside a run of replaced characters, so that "a & b" gives "a-b" and not "a---b".
    bool inRun = false;
    for (QChar c : lower) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            slug.append(c);
            inRun = false;
        } else if (!inRun) {
            slug.append(u'-');
            inRun = true;
        }
    }
    qsizetype start = 0;
    // An ID has to start with a letter, so leading digits go too: "2024 Cup" becomes "2024-cup"
    // and then "cup".
    while (start < slug.size() && (slug[start] == u'-' || (slug[start] >= u'0' && slug[start] <= u'9')))
        ++start;
    slug = slug.mid(start);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    // 32 is the longest ID the rule accepts. The cut can fall right after a "-", so the end is
    // trimmed a second time.
    if (slug.size() > 32) {
        slug.truncate(32);
        while (slug.endsWith(u'-'))
            slug.chop(1);
    }
    return slug;
}

// ---- messages ----------------------------------------------------------------

namespace {
// Fees are paid in the network's native coin, also for messages about user tokens.
QByteArray qelmCoin(const BigInt &amount)
{
    return encodeCoin(ChainConfig::native(), amount);
}
} // namespace

// The numbers are protobuf field numbers, which identify the fields on the wire, so they must
// match the chain's definition and may have gaps. A missing cap is sent as 0, the value that also
// means no cap in the replies.
EncodedMsg msgCreateClass(const CreateClassFields &f)
{
    ProtoWriter w;
    w.string(1, f.creator)
        .string(2, f.id)
        .string(3, f.name)
        .string(4, f.symbol)
        .string(5, f.description)
        .string(6, f.uri)
        .boolean(10, f.soulbound)
        .boolean(11, f.mutableNfts)
        .uint64(12, f.maxSupply.value_or(0))
        .message(13, qelmCoin(f.fee));
    return {QStringLiteral("/norvale.assets.MsgCreateClass"), w.toBytes()};
}

// An empty ID or recipient is passed on as it is; the network then numbers the NFT or gives it to
// the minter.
EncodedMsg msgMintNft(const MintNftFields &f)
{
    ProtoWriter w;
    w.string(1, f.minter)
        .string(2, f.classId)
        .string(3, f.id)
        .string(4, f.recipient)
        .string(5, f.uri)
        .string(7, f.data)
        .message(8, qelmCoin(f.fee));
    return {QStringLiteral("/norvale.assets.MsgMintNFT"), w.toBytes()};
}

// Supplies travel as decimal text, because amounts up to the 2^200 limit do not fit a 64-bit
// field. Here too a cap of "0" stands for none, while the initial supply is always a plain amount.
EncodedMsg msgCreateToken(const CreateTokenFields &f)
{
    ProtoWriter w;
    w.string(1, f.creator)
        .string(2, f.subdenom)
        .string(3, f.name)
        .string(4, f.symbol)
        .uint64Int(5, f.decimals)
        .string(6, f.description)
        .string(7, f.uri)
        .string(9, toDecimal(f.maxSupply.value_or(0)))
        .string(10, toDecimal(f.initialSupply))
        .message(12, qelmCoin(f.fee));
    return {QStringLiteral("/norvale.assets.MsgCreateToken"), w.toBytes()};
}

// The amount is in base units: 1.5 of a token with 6 decimals has to arrive here as 1500000.
EncodedMsg msgMintTokens(const MintTokensFields &f)
{
    ProtoWriter w;
    w.string(1, f.sender)
        .string(2, f.denom)
        .string(3, toDecimal(f.amount))
        .string(4, f.recipient)
        .message(5, qelmCoin(f.fee));
    return {QStringLiteral("/norvale.assets.MsgMintTokens"), w.toBytes()};
}

// Unlike the other messages here, a transfer carries no fee coin of its own.
EncodedMsg msgSendNft(const SendNftFields &f)
{
    ProtoWriter w;
    w.string(1, f.sender).string(2, f.classId).string(3, f.id).string(4, f.recipient);
    return {QStringLiteral("/norvale.assets.MsgSendNFT"), w.toBytes()};
}

} // namespace qelt
