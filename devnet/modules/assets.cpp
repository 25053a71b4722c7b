/*
 * Runs two kinds of asset on the devnet: NFT collections and fungible tokens, created and minted
 * by messages or loaded from the genesis. A message passes twice through the same decoders: check
 * applies the rules that need no state and names the signer and the fee, then execute applies
 * those that depend on parameters and records, charges the fee and writes. Classes, NFTs and token
 * records live in AssetsModuleState inside ChainState, while token balances live in the accounts.
 * initGenesis fills both and has to read the parameters before the assets, because the entries are
 * judged by them. The REST routes read that state back and change nothing.
 */
#include "assets.h"

#include "fee_coin.h"
#include "module_support.h"

#include "devnet/genesis.h"
#include "devnet/node.h"
#include "devnet/proto_read.h"

#include "core/bech32.h"
#include "core/errors.h"

#include <QRegularExpression>

#include <limits>

namespace qelt::devnet {

namespace {

// One name serves several purposes: the key of the module's state, the codespace of its errors,
// the module its fees and mints are booked under, and its section in the genesis.
const QString kModule = QStringLiteral("assets");

// Codes of the assets codespace.
constexpr quint32 kCodeInvalid = 2;
// Raised when a parameter switches the feature off, so the same message can succeed on a network
// with other parameters.
constexpr quint32 kCodeDisabled = 3;
constexpr quint32 kCodeExists = 4;
constexpr quint32 kCodeNotFound = 5;
constexpr quint32 kCodeUnauthorized = 6;
// Shared by both caps: a class that has minted all its NFTs and a token mint that would pass its
// maximum.
constexpr quint32 kCodeCapReached = 7;
constexpr quint32 kCodeSoulbound = 8;
constexpr quint32 kCodeTooLong = 9;

// The limit is exclusive: callers compare with >=, so 2^200 itself is refused and 2^200 - 1 is the
// largest amount that passes. The value is built on the first call and shared afterwards.
const BigInt &maxAmount()
{
    static const BigInt max = BigInt(1) << 200;
    return max;
}

// ---- messages on the wire ----------------------------------------------------------

// MsgCreateClass: 1 creator, 2 id, 3 name, 4 symbol, 5 description, 6 uri, 7 uri_hash,
// 10 soulbound, 11 mutable, 12 max_supply, 13 fee.
struct CreateClass {
    // The hash is decoded so that toJson can show it; execute does not copy it into the class
    // record.
    QString creator, id, name, symbol, description, uri, uriHash;
    bool soulbound = false;
    bool mutableNfts = false;
    // 0 means no cap; the minting code compares against the cap only when it is above 0.
    BigInt maxSupply;
    BigInt fee;
};

// MsgMintNFT: 1 minter, 2 class_id, 3 id, 4 recipient, 5 uri, 6 uri_hash, 7 data, 8 fee.
struct MintNft {
    // An empty id asks execute to pick a number, and an empty recipient means the minter receives
    // the NFT.
    QString minter, classId, id, recipient, uri, uriHash, data;
    BigInt fee;
};

// MsgSendNFT: 1 sender, 2 class_id, 3 id, 4 recipient.
struct SendNft {
    QString sender, classId, id, recipient;
};

// MsgCreateToken: 1 creator, 2 subdenom, 3 name, 4 symbol, 5 decimals, 6 description, 7 uri,
// 9 max_supply, 10 initial_supply (decimal texts), 11 uri_hash, 12 fee.
struct CreateToken {
    QString creator, subdenom, name, symbol;
    // Kept wide until check has compared it with 18; narrowing while decoding could turn a huge
    // value into one that looks valid.
    BigInt decimals;
    // The two supplies stay as the texts the sender wrote, so toJson can return them unchanged;
    // amountText turns them into numbers where they are needed.
    QString description, uri, maxSupply, initialSupply, uriHash;
    BigInt fee;
};

// MsgMintTokens: 1 sender, 2 denom, 3 amount, 4 recipient, 5 fee.
struct MintTokens {
    // The amount is a text here too, and an empty recipient means that the sender receives the
    // tokens.
    QString sender, denom, amount, recipient;
    BigInt fee;
};

// Any nonzero number counts as true, not just 1.
bool boolField(const ProtoFields &f, qint64 number)
{
    return !uint64Field(f, number).is_zero();
}

CreateClass decodeCreateClass(QByteArrayView value)
{
    // The numbers listed here are the same as those read below, with 8 and 9 left out. A new field
    // has to be added in both places.
    const ProtoFields f = readMessage(value, {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13});
    CreateClass m;
    m.creator = stringField(f, 1);
    m.id = stringField(f, 2);
    m.name = stringField(f, 3);
    m.symbol = stringField(f, 4);
    m.description = stringField(f, 5);
    m.uri = stringField(f, 6);
    m.uriHash = stringField(f, 7);
    m.soulbound = boolField(f, 10);
    m.mutableNfts = boolField(f, 11);
    m.maxSupply = uint64Field(f, 12);
    m.fee = fees::carried(f, 13);
    return m;
}

MintNft decodeMintNft(QByteArrayView value)
{
    const ProtoFields f = readMessage(value, {1, 2, 3, 4, 5, 6, 7, 8});
    // The values fill the struct by position. Nearly all members are QString, so swapping two of
    // them, here or in the struct, would still compile and would silently exchange, say, minter
    // and recipient.
    return MintNft{stringField(f, 1), stringField(f, 2), stringField(f, 3), stringField(f, 4),
                   stringField(f, 5), stringField(f, 6), stringField(f, 7), fees::carried(f, 8)};
}

SendNft decodeSendNft(QByteArrayView value)
{
    const ProtoFields f = readMessage(value, {1, 2, 3, 4});
    // Filled by position as well: the field numbers 1 to 4 follow the order of the members in
    // SendNft.
    return SendNft{stringField(f, 1), stringField(f, 2), stringField(f, 3), stringField(f, 4)};
}

CreateToken decodeCreateToken(QByteArrayView value)
{
    // Field 8 is not part of the message, so the numbers run from 7 to 9. uri_hash is 11 although
    // it sits after the supplies in the struct.
    const ProtoFields f = readMessage(value, {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12});
    CreateToken m;
    m.creator = stringField(f, 1);
    m.subdenom = stringField(f, 2);
    m.name = stringField(f, 3);
    m.symbol = stringField(f, 4);
    m.decimals = uint64Field(f, 5);
    m.description = stringField(f, 6);
    m.uri = stringField(f, 7);
    m.maxSupply = stringField(f, 9);
    m.initialSupply = stringField(f, 10);
    m.uriHash = stringField(f, 11);
    m.fee = fees::carried(f, 12);
    return m;
}

MintTokens decodeMintTokens(QByteArrayView value)
{
    const ProtoFields f = readMessage(value, {1, 2, 3, 4, 5});
    return MintTokens{stringField(f, 1), stringField(f, 2), stringField(f, 3), stringField(f, 4), fees::carried(f, 5)};
}

// ---- rules ---------------------------------------------------------------------------

bool matches(const char *pattern, const QString &text)
{
    // The anchoring makes the pattern cover the whole text. Without it a matching part would be
    // enough: "AB cde" would pass as a collection id because of its "cde".
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))).match(text).hasMatch();
}

// Returns the error instead of throwing it, so that the throw stays visible at the call and the
// compiler sees that the path ends there.
TxError invalid(const QString &detail)
{
    return TxError(kModule, kCodeInvalid, detail);
}

void requireCollectionId(const QString &id, const QString &what)
{
    // One letter plus 2 to 31 more characters gives 3 to 32 in all: "gold" passes, "go" and "Gold"
    // do not. A slash is not allowed, which keeps the parts of a denom such as asset/creator/gold
    // apart.
    if (!matches("[a-z][a-z0-9-]{2,31}", id))
        throw invalid(QStringLiteral("invalid %1 \"%2\"").arg(what, id));
}

void requireName(const QString &name)
{
    // Trimming serves the emptiness test alone; the name is stored with its outer spaces. The
    // limit counts UTF-8 bytes, not characters: 33 letters "é" take 66 bytes and are refused.
    if (name.trimmed().isEmpty() || name.toUtf8().size() > 64)
        throw invalid(QStringLiteral("invalid name \"%1\": 1 to 64 bytes").arg(name));
}

// Tokens must have a symbol, classes may go without one: required is false for classes, and an
// empty symbol then skips the rules below.
void requireSymbol(const QString &symbol, bool required)
{
    if (symbol.isEmpty() && !required)
        return;
    // Compared in upper case and before the pattern, so "qelt" is reported as reserved rather than
    // as badly formed.
    const QString upper = symbol.toUpper();
    if (upper == QLatin1String("QELT") || upper == QLatin1String("QELM"))
        throw invalid(QStringLiteral("symbol %1 is reserved").arg(symbol));
    // 3 to 12 characters, capitals and digits, starting with a letter: "PAN" passes, "PA" and
    // "Pan" do not.
    if (!matches("[A-Z][A-Z0-9]{2,11}", symbol))
        throw invalid(QStringLiteral("invalid symbol \"%1\"").arg(symbol));
}

void requireNftId(const QString &id)
{
    // Wider than a collection id: capitals, dots, underscores and a leading digit are fine, which
    // the automatic numbers "1", "2" and so on depend on. The slash stays out.
    if (!matches("[A-Za-z0-9._-]{1,64}", id))
        throw invalid(QStringLiteral("invalid NFT id \"%1\"").arg(id));
}

// An empty address is accepted because execute replaces it with the sender of the message.
void requireOptionalAddress(const QString &text, const QString &what)
{
    if (!text.isEmpty())
        requireTxAddress(text, what);
}

// A whole amount written as decimal digits ("" reads as 0), below 2^200.
BigInt amountText(const QString &text, const QString &what)
{
    // The two branches share the type optional: an empty text becomes 0, while a text that is not
    // a decimal number gives no value and is refused below. The order in the next test matters,
    // since n may be read only once it is known to hold a value.
    const std::optional<BigInt> n = text.isEmpty() ? BigInt(0) : fees::decimal(text);
    if (!n || *n >= maxAmount())
        throw invalid(QStringLiteral("invalid %1 \"%2\"").arg(what, text));
    return *n;
}

// Counts UTF-8 bytes, and a text of exactly max bytes passes. The limits are parameters held in
// the state, so execute and the genesis code call this while check, which has no state, cannot.
void requireLength(const QString &text, qint64 max, const QString &what)
{
    if (text.toUtf8().size() > max)
        throw TxError(kModule, kCodeTooLong, QStringLiteral("%1 is longer than %2 bytes").arg(what).arg(max));
}

// Gives a reference into the chain state, so whatever is written through it is a change of that
// state, with no separate step to store it.
AssetsModuleState &stateOf(ChainState &state)
{
    return state.module<AssetsModuleState>(kModule);
}

const AssetsModuleState &stateOf(const ChainState &state)
{
    return moduleStateOr<AssetsModuleState>(state, kModule);
}

// The creator is part of the denom, so two accounts may each have a token "gold" without a clash.
// The prefix "asset/" is what check looks for in MsgMintTokens; change both together.
QString tokenDenom(const QString &creator, const QString &subdenom)
{
    return QStringLiteral("asset/%1/%2").arg(creator, subdenom);
}

// ---- replies -------------------------------------------------------------------------

BigInt supplyOf(const ChainState &state, const QString &denom)
{
    // Adds up what the accounts hold instead of using the record's minted total, so it follows the
    // balances themselves. In the demo genesis gold gives 10000000 + 123450 = 10123450. The cost
    // grows with the number of accounts.
    BigInt total = 0;
    for (const auto &[address, account] : state.accounts())
        total += state.balance(address, denom);
    return total;
}

Json classJson(const AssetsModuleState &s, const AssetClassRecord &c)
{
    // NFTs are sorted by class id, then NFT id, so those of one class lie side by side. An empty
    // id sorts before every other, so lower_bound lands on the first NFT of the class, and the
    // loop ends where the class id changes. A class without NFTs gives 0.
    qint64 held = 0;
    for (auto it = s.nfts.lower_bound({c.id, QString()}); it != s.nfts.end() && it->first.first == c.id; ++it)
        ++held;
    // "minted" is the counter the cap is tested against, while "supply" is the number of NFT
    // records found just now. Big numbers go out as decimal text, so clients that read JSON
    // numbers as doubles lose no digits.
    return Json{{"id", toStd(c.id)},
                {"creator", toStd(c.creator)},
                {"name", toStd(c.name)},
                {"symbol", toStd(c.symbol)},
                {"description", toStd(c.description)},
                {"uri", toStd(c.uri)},
                {"soulbound", c.soulbound},
                {"mutable", c.mutableNfts},
                {"max_supply", c.maxSupply.str()},
                {"minted", c.minted.str()},
                {"supply", std::to_string(held)},
                {"hidden", c.hidden},
                {"hidden_reason", toStd(c.hiddenReason)}};
}

Json nftJson(const NftRecord &n)
{
    return Json{{"class_id", toStd(n.classId)},
                {"id", toStd(n.id)},
                {"uri", toStd(n.uri)},
                {"data", toStd(n.data)},
                {"owner", toStd(n.owner)}};
}

// "minted" is the running total of issued units that the cap is tested against; what the accounts
// hold is worked out separately by supplyOf.
Json tokenJson(const TokenRecord &t)
{
    return Json{{"denom", toStd(t.denom)},
                {"creator", toStd(t.creator)},
                {"admin", toStd(t.admin)},
                {"subdenom", toStd(t.subdenom)},
                {"minted", t.minted.str()},
                {"max_supply", t.maxSupply.str()},
                {"hidden", t.hidden},
                {"hidden_reason", toStd(t.hiddenReason)}};
}

// Bank metadata of a token: the base unit and a display unit named after the symbol.
Json metadataJson(const TokenRecord &t)
{
    // For a token with symbol CRNV and 2 decimals the base unit has exponent 0 and "crnv" has
    // exponent 2, so 250 base units read as 2.5 crnv.
    const QString display = (t.symbol.isEmpty() ? t.subdenom : t.symbol).toLower();
    Json units = Json::array();
    units.push_back(Json{{"denom", toStd(t.denom)}, {"exponent", 0}, {"aliases", Json::array()}});
    units.push_back(Json{{"denom", toStd(display)}, {"exponent", t.decimals}, {"aliases", Json::array()}});
    return Json{{"description", toStd(t.description)},
                {"denom_units", std::move(units)},
                {"base", toStd(t.denom)},
                {"display", toStd(display)},
                {"name", toStd(t.name)},
                {"symbol", toStd(t.symbol)},
                {"uri", toStd(t.uri)},
                {"uri_hash", ""}};
}

// The listings answer with a single page, hence the null next_key. Callers pass the number of
// entries they return, after filters and limit.
Json pagination(std::size_t total)
{
    return Json{{"next_key", nullptr}, {"total", std::to_string(total)}};
}

// The listing filters of the creator queries: "creator" and "include_hidden".
bool listed(const RestRequest &req, const QString &creator, bool hidden)
{
    // An empty "creator" parameter is treated like a missing one and filters nothing.
    const std::optional<QString> wanted = req.param(QStringLiteral("creator"));
    if (wanted && !wanted->isEmpty() && *wanted != creator)
        return false;
    // Only the exact text "true" brings hidden entries in; a missing parameter, "1" or "True"
    // leaves them out.
    return !hidden || req.param(QStringLiteral("include_hidden")) == QStringLiteral("true");
}

// ---- genesis -------------------------------------------------------------------------

// A token of the genesis, as MsgCreateToken would create it, with its holders' balances
// minted as MsgMintTokens would.
void genesisToken(const Json &j, const QString &where, AssetsModuleState &s, ChainState &state)
{
    if (!j.is_object())
        throw FormatError(QStringLiteral("genesis: %1 is not an object").arg(where));
    TokenRecord t;
    t.creator = genesis_json::address(j, "creator", where);
    // Without an "admin" member the creator may mint, as after MsgCreateToken. The genesis is the
    // one place here that can set a different admin.
    t.admin = genesis_json::member(j, "admin") ? genesis_json::address(j, "admin", where) : t.creator;
    t.subdenom = genesis_json::text(j, "subdenom", where);
    t.name = genesis_json::text(j, "name", where);
    t.symbol = genesis_json::text(j, "symbol", where);
    t.description = genesis_json::text(j, "description", where);
    t.uri = genesis_json::text(j, "uri", where);
    const BigInt decimals = genesis_json::amount(j, "decimals", where);
    t.maxSupply = genesis_json::amount(j, "max_supply", where);
    t.hidden = genesis_json::flag(j, "hidden", false, where);
    t.hiddenReason = genesis_json::text(j, "hidden_reason", where);
    // These are the rules of check and execute, gathered in one call that is also given where, the
    // position of the entry in the genesis.
    genesis_json::rule(where, [&] {
        // Refers to the parameters of this same genesis: one that switches tokens off and still
        // lists some is refused.
        if (!s.tokensEnabled)
            throw TxError(kModule, kCodeDisabled, QStringLiteral("token creation is disabled"));
        requireCollectionId(t.subdenom, QStringLiteral("subdenom"));
        requireName(t.name);
        requireSymbol(t.symbol, true);
        if (decimals > 18)
            throw invalid(QStringLiteral("decimals %1 above 18").arg(toDecimal(decimals)));
        if (t.maxSupply >= maxAmount())
            throw invalid(QStringLiteral("invalid max supply \"%1\"").arg(toDecimal(t.maxSupply)));
        requireLength(t.description, s.maxDescriptionLen, QStringLiteral("description"));
        requireLength(t.uri, s.maxUriLen, QStringLiteral("uri"));
    });
    // Converted after the rules above have held it to 18 or less, so the value fits an int.
    t.decimals = decimals.convert_to<int>();
    t.denom = tokenDenom(t.creator, t.subdenom);
    // The denom is derived, not chosen. A genesis may still state it, and then it has to agree
    // with the derived one.
    if (genesis_json::member(j, "denom") && genesis_json::text(j, "denom", where) != t.denom)
        throw FormatError(QStringLiteral("genesis: %1: \"denom\" is not %2").arg(where, t.denom));
    if (s.tokens.count(t.denom))
        throw FormatError(QStringLiteral("genesis: %1: %2 is listed twice").arg(where, t.denom));

    // Holders are collected first and credited after every check on the token has passed. The map
    // finds an address listed twice; the list keeps the order of the genesis, which the sorted map
    // would lose.
    std::map<QString, BigInt> balances; // by holder address
    QStringList order;                  // the holders as listed
    const Json &holders = genesis_json::list(j, "holders", where);
    for (std::size_t h = 0; h < holders.size(); ++h) {
        const QString holderWhere = QStringLiteral("%1 holder %2").arg(where).arg(h);
        if (!holders[h].is_object())
            throw FormatError(QStringLiteral("genesis: %1 is not an object").arg(holderWhere));
        const QString address = genesis_json::address(holders[h], "address", holderWhere);
        const BigInt amount = genesis_json::amount(holders[h], "amount", holderWhere);
        if (balances.count(address))
            throw FormatError(QStringLiteral("genesis: %1: %2 is listed twice").arg(holderWhere, address));
        genesis_json::rule(holderWhere, [&] {
            // Stricter than amountText: a holder with 0 is refused, as MsgMintTokens refuses to
            // mint 0.
            if (amount.is_zero() || amount >= maxAmount())
                throw invalid(QStringLiteral("amount must be positive and below 2^200"));
        });
        balances[address] = amount;
        order.append(address);
        // The holders' amounts make up the minted total, so later mints count against the cap from
        // there. In the demo cocoa-points starts at 100000 + 750 = 100750.
        t.minted += amount;
    }
    // A max supply of 0 means no cap. Holding exactly the maximum is allowed.
    if (t.maxSupply > 0 && t.minted > t.maxSupply) {
        throw FormatError(QStringLiteral("genesis: %1: holders hold %2, above the max supply %3")
                              .arg(where, toDecimal(t.minted), toDecimal(t.maxSupply)));
    }
    // There is no transaction and no ExecContext here, so the balances are credited directly, with
    // no fee and without the events of mintCoins.
    for (const QString &address : order)
        state.credit(address, Coins{{t.denom, balances[address]}});
    s.tokens[t.denom] = t;
}

// An NFT collection of the genesis, as MsgCreateClass would create it, and its NFTs as
// MsgMintNFT would mint them.
void genesisClass(const Json &j, const QString &where, AssetsModuleState &s)
{
    if (!j.is_object())
        throw FormatError(QStringLiteral("genesis: %1 is not an object").arg(where));
    AssetClassRecord c;
    c.id = genesis_json::text(j, "id", where);
    c.creator = genesis_json::address(j, "creator", where);
    c.name = genesis_json::text(j, "name", where);
    c.symbol = genesis_json::text(j, "symbol", where);
    c.description = genesis_json::text(j, "description", where);
    c.uri = genesis_json::text(j, "uri", where);
    c.soulbound = genesis_json::flag(j, "soulbound", false, where);
    c.mutableNfts = genesis_json::flag(j, "mutable", false, where);
    c.maxSupply = genesis_json::amount(j, "max_supply", where);
    c.hidden = genesis_json::flag(j, "hidden", false, where);
    c.hiddenReason = genesis_json::text(j, "hidden_reason", where);
    // As for tokens, except that the symbol may be empty. An empty symbol on a class passes, one
    // on a token does not.
    genesis_json::rule(where, [&] {
        if (!s.nftEnabled)
            throw TxError(kModule, kCodeDisabled, QStringLiteral("NFT collections are disabled"));
        requireCollectionId(c.id, QStringLiteral("class id"));
        requireName(c.name);
        requireSymbol(c.symbol, false);
        requireLength(c.description, s.maxDescriptionLen, QStringLiteral("description"));
        requireLength(c.uri, s.maxUriLen, QStringLiteral("uri"));
    });
    if (s.classes.count(c.id))
        throw FormatError(QStringLiteral("genesis: %1: class %2 is listed twice").arg(where, c.id));

    // Collected apart from the module's state, so that a duplicate or a breach of the cap is found
    // before any NFT of the class is added.
    std::map<std::pair<QString, QString>, NftRecord> minted;
    const Json &nfts = genesis_json::list(j, "nfts", where);
    for (std::size_t n = 0; n < nfts.size(); ++n) {
        const QString nftWhere = QStringLiteral("%1 nft %2").arg(where).arg(n);
        if (!nfts[n].is_object())
            throw FormatError(QStringLiteral("genesis: %1 is not an object").arg(nftWhere));
        NftRecord nft;
        nft.classId = c.id;
        nft.id = genesis_json::text(nfts[n], "id", nftWhere);
        nft.owner = genesis_json::address(nfts[n], "owner", nftWhere);
        nft.uri = genesis_json::text(nfts[n], "uri", nftWhere);
        nft.data = genesis_json::text(nfts[n], "data", nftWhere);
        genesis_json::rule(nftWhere, [&] {
            // An id is required here: the pattern refuses an empty one, whereas MsgMintNFT would
            // pick a number for it.
            requireNftId(nft.id);
            requireLength(nft.uri, s.maxUriLen, QStringLiteral("uri"));
            requireLength(nft.data, s.maxDataLen, QStringLiteral("data"));
        });
        if (minted.count({c.id, nft.id}))
            throw FormatError(QStringLiteral("genesis: %1: %2 #%3 is listed twice").arg(nftWhere, c.id, nft.id));
        minted[{c.id, nft.id}] = nft;
        // Counts towards the cap and the automatic numbering. After the two demo tickets "1" and
        // "2" it stands at 2, so the next NFT minted without an id is tried as "3".
        c.minted += 1;
    }
    if (c.maxSupply > 0 && c.minted > c.maxSupply) {
        throw FormatError(QStringLiteral("genesis: %1: %2 NFTs, above the max supply %3")
                              .arg(where, toDecimal(c.minted), toDecimal(c.maxSupply)));
    }
    // merge moves in the entries whose keys are still free and leaves the others behind. None is
    // left behind here: the keys start with a class id that was just found to be new.
    s.nfts.merge(minted);
    s.classes[c.id] = c;
}

} // namespace

// ---- messages --------------------------------------------------------------------------

AssetsModule::AssetsModule()
    : MessageModule(kModule, {msgCreateClass, msgMintNft, msgSendNft, msgCreateToken, msgMintTokens})
{
}

// Picks the message by its type; whatever is not one of the first four is read as MsgMintTokens,
// so a new type needs its own branch above that. Whether the class, token or NFT exists, whether
// the feature is on and whether the fee matches the parameters is left to execute. The returned
// spends let the broadcast weigh the fee against the signer's balance.
MsgCheck AssetsModule::check(const QString &typeUrl, QByteArrayView value) const
{
    if (typeUrl == QLatin1String(msgCreateClass)) {
        const CreateClass m = decodeCreateClass(value);
        requireTxAddress(m.creator, QStringLiteral("creator"));
        requireCollectionId(m.id, QStringLiteral("class id"));
        requireName(m.name);
        requireSymbol(m.symbol, false);
        return MsgCheck{m.creator, fees::spends(m.fee)};
    }
    if (typeUrl == QLatin1String(msgMintNft)) {
        const MintNft m = decodeMintNft(value);
        requireTxAddress(m.minter, QStringLiteral("minter"));
        requireOptionalAddress(m.recipient, QStringLiteral("recipient"));
        // An empty id is valid and leaves the numbering to execute; only a chosen one has to fit
        // the pattern.
        if (!m.id.isEmpty())
            requireNftId(m.id);
        // Being present is enough at this point. A malformed class id matches no class and ends as
        // "not found" in execute.
        if (m.classId.isEmpty())
            throw invalid(QStringLiteral("class id is empty"));
        return MsgCheck{m.minter, fees::spends(m.fee)};
    }
    if (typeUrl == QLatin1String(msgSendNft)) {
        const SendNft m = decodeSendNft(value);
        requireTxAddress(m.sender, QStringLiteral("sender"));
        requireTxAddress(m.recipient, QStringLiteral("recipient"));
        if (m.classId.isEmpty() || m.id.isEmpty())
            throw invalid(QStringLiteral("class id and NFT id are required"));
        // Sending an NFT carries no fee, so the signer spends no coins through the message.
        return MsgCheck{m.sender, {}};
    }
    if (typeUrl == QLatin1String(msgCreateToken)) {
        const CreateToken m = decodeCreateToken(value);
        requireTxAddress(m.creator, QStringLiteral("creator"));
        requireCollectionId(m.subdenom, QStringLiteral("subdenom"));
        requireName(m.name);
        requireSymbol(m.symbol, true);
        // execute narrows the decimals to int without testing them again, so it depends on this
        // limit.
        if (m.decimals > 18)
            throw invalid(QStringLiteral("decimals %1 above 18").arg(toDecimal(m.decimals)));
        const BigInt cap = amountText(m.maxSupply, QStringLiteral("max supply"));
        const BigInt initial = amountText(m.initialSupply, QStringLiteral("initial supply"));
        // With a cap of 1000, an initial supply of 1000 passes and 1001 is refused. With a cap of
        // 0 any initial supply below 2^200 passes.
        if (cap > 0 && initial > cap)
            throw invalid(QStringLiteral("initial supply %1 exceeds max supply %2").arg(toDecimal(initial), toDecimal(cap)));
        return MsgCheck{m.creator, fees::spends(m.fee)};
    }
    const MintTokens m = decodeMintTokens(value);
    requireTxAddress(m.sender, QStringLiteral("sender"));
    requireOptionalAddress(m.recipient, QStringLiteral("recipient"));
    // Keeps coins that are not tokens of this module, such as the fee coin, out of minting.
    // Whether the token exists is looked up in execute.
    if (!m.denom.startsWith(QLatin1String("asset/")))
        throw invalid(QStringLiteral("invalid token denom \"%1\"").arg(m.denom));
    // An empty amount is refused here as well, because amountText reads it as 0.
    if (amountText(m.amount, QStringLiteral("amount")).is_zero())
        throw invalid(QStringLiteral("amount must be positive"));
    return MsgCheck{m.sender, fees::spends(m.fee)};
}

// Decodes the bytes again and depends on check having accepted them: formats, names and addresses
// are not tested a second time. In each branch the tests against the state come before the records
// are written, and the fee is charged between the two. The account named in the message is the
// signer that check returned.
void AssetsModule::execute(ExecContext &ctx, const QString &typeUrl, QByteArrayView value) const
{
    AssetsModuleState &s = stateOf(ctx.state());

    if (typeUrl == QLatin1String(msgCreateClass)) {
        const CreateClass m = decodeCreateClass(value);
        if (!s.nftEnabled)
            throw TxError(kModule, kCodeDisabled, QStringLiteral("NFT collections are disabled"));
        // Class ids are shared by all creators, unlike token denoms, so the first to take an id
        // keeps it.
        if (s.classes.count(m.id))
            throw TxError(kModule, kCodeExists, QStringLiteral("class %1 already exists").arg(m.id));
        requireLength(m.description, s.maxDescriptionLen, QStringLiteral("description"));
        requireLength(m.uri, s.maxUriLen, QStringLiteral("uri"));
        // The fee the message carries is held against the parameter first, and the carried fee is
        // then charged. Genesis parameters that change a fee therefore change what messages must
        // carry.
        fees::requireExpected(kModule, QStringLiteral("class"), m.fee, s.classFee);
        fees::charge(ctx, kModule, m.fee);
        AssetClassRecord c;
        c.id = m.id;
        c.creator = m.creator;
        c.name = m.name;
        c.symbol = m.symbol;
        c.description = m.description;
        c.uri = m.uri;
        c.soulbound = m.soulbound;
        c.mutableNfts = m.mutableNfts;
        c.maxSupply = m.maxSupply;
        s.classes[m.id] = c;
        ctx.emitEvent(Event(QStringLiteral("class_created"))
                          .add(QStringLiteral("class_id"), m.id)
                          .add(QStringLiteral("creator"), m.creator));
        return;
    }

    if (typeUrl == QLatin1String(msgMintNft)) {
        const MintNft m = decodeMintNft(value);
        if (!s.nftEnabled)
            throw TxError(kModule, kCodeDisabled, QStringLiteral("NFT minting is disabled"));
        const auto cls = s.classes.find(m.classId);
        if (cls == s.classes.end())
            throw TxError(kModule, kCodeNotFound, QStringLiteral("class %1 not found").arg(m.classId));
        // A reference, not a copy: raising c.minted further down has to reach the stored class.
        AssetClassRecord &c = cls->second;
        // Classes have no admin as tokens do; the right to mint stays with the creator.
        if (c.creator != m.minter)
            throw TxError(kModule, kCodeUnauthorized,
                          QStringLiteral("only the creator of class %1 may mint: unauthorized").arg(c.id));
        // Compares the NFTs minted so far, before this one: with a cap of 100, the mint passes at
        // 99 and is refused at 100. The message prints the cap twice because minted equals it at
        // this point.
        if (c.maxSupply > 0 && c.minted >= c.maxSupply)
            throw TxError(kModule, kCodeCapReached,
                          QStringLiteral("class %1 is sold out: %2 of %2 minted").arg(c.id, toDecimal(c.maxSupply)));
        requireLength(m.uri, s.maxUriLen, QStringLiteral("uri"));
        requireLength(m.data, s.maxDataLen, QStringLiteral("data"));
        QString id = m.id;
        if (id.isEmpty()) {
            // The next free number after those minted so far.
            BigInt n = c.minted + 1;
            // Chosen ids may already occupy the number. With "1" and "3" minted the count is 2, so
            // 3 is tried first, found taken, and the NFT becomes "4"; the gap at 2 is not filled.
            while (s.nfts.count({c.id, toDecimal(n)}))
                ++n;
            id = toDecimal(n);
        } else if (s.nfts.count({c.id, id})) {
            throw TxError(kModule, kCodeExists, QStringLiteral("NFT %1 #%2 already exists").arg(c.id, id));
        }
        // Placed after the id is settled, so a taken id is reported before the fee is looked at.
        fees::requireExpected(kModule, QStringLiteral("mint"), m.fee, s.nftMintFee);
        fees::charge(ctx, kModule, m.fee);
        const QString owner = m.recipient.isEmpty() ? m.minter : m.recipient;
        // Filled by position in the order class id, id, uri, data, owner. The key repeats class id
        // and id, and the two have to agree, since classJson counts by key while nftJson shows the
        // record.
        s.nfts[{c.id, id}] = NftRecord{c.id, id, m.uri, m.data, owner};
        c.minted += 1;
        ctx.emitEvent(Event(QStringLiteral("nft_minted"))
                          .add(QStringLiteral("class_id"), c.id)
                          .add(QStringLiteral("id"), id)
                          .add(QStringLiteral("minter"), m.minter)
                          .add(QStringLiteral("owner"), owner));
        return;
    }

    if (typeUrl == QLatin1String(msgSendNft)) {
        const SendNft m = decodeSendNft(value);
        const auto it = s.nfts.find({m.classId, m.id});
        if (it == s.nfts.end())
            throw TxError(kModule, kCodeNotFound, QStringLiteral("NFT %1 #%2 not found").arg(m.classId, m.id));
        // Only the current owner may send. Being the creator of the class gives no right over NFTs
        // that others hold.
        if (it->second.owner != m.sender)
            throw TxError(kModule, kCodeUnauthorized,
                          QStringLiteral("%1 does not own NFT %2 #%3: unauthorized").arg(m.sender, m.classId, m.id));
        // Looked up for the soulbound flag alone, which binds every owner, the creator included.
        // If the class is not found, the transfer goes ahead.
        const auto cls = s.classes.find(m.classId);
        if (cls != s.classes.end() && cls->second.soulbound)
            throw TxError(kModule, kCodeSoulbound,
                          QStringLiteral("NFTs of class %1 are soulbound and cannot be transferred").arg(m.classId));
        // The owner is not part of the key, so the entry stays where it is and a transfer is a
        // change of this one member. Sending to oneself is accepted and changes nothing.
        it->second.owner = m.recipient;
        ctx.emitEvent(Event(QStringLiteral("nft_sent"))
                          .add(QStringLiteral("class_id"), m.classId)
                          .add(QStringLiteral("id"), m.id)
                          .add(QStringLiteral("sender"), m.sender)
                          .add(QStringLiteral("recipient"), m.recipient));
        return;
    }

    if (typeUrl == QLatin1String(msgCreateToken)) {
        const CreateToken m = decodeCreateToken(value);
        if (!s.tokensEnabled)
            throw TxError(kModule, kCodeDisabled, QStringLiteral("token creation is disabled"));
        const QString denom = tokenDenom(m.creator, m.subdenom);
        // Can only clash with a token of the same creator, whose address is in the denom.
        if (s.tokens.count(denom))
            throw TxError(kModule, kCodeExists, QStringLiteral("token %1 already exists").arg(denom));
        requireLength(m.description, s.maxDescriptionLen, QStringLiteral("description"));
        requireLength(m.uri, s.maxUriLen, QStringLiteral("uri"));
        fees::requireExpected(kModule, QStringLiteral("token"), m.fee, s.tokenMintFee);
        fees::charge(ctx, kModule, m.fee);
        TokenRecord t;
        t.denom = denom;
        t.creator = m.creator;
        t.admin = m.creator;
        t.subdenom = m.subdenom;
        t.name = m.name;
        t.symbol = m.symbol;
        // Fits because check refused anything above 18.
        t.decimals = m.decimals.convert_to<int>();
        t.description = m.description;
        t.uri = m.uri;
        // Parsed a second time from the same texts check accepted, so no error is expected from
        // these two lines.
        t.maxSupply = amountText(m.maxSupply, QStringLiteral("max supply"));
        // The initial supply counts as minted, so it uses up part of the cap: a cap of 1000 with
        // 400 at the start leaves 600 for MsgMintTokens.
        t.minted = amountText(m.initialSupply, QStringLiteral("initial supply"));
        s.tokens[denom] = t;
        ctx.emitEvent(Event(QStringLiteral("token_created"))
                          .add(QStringLiteral("denom"), denom)
                          .add(QStringLiteral("creator"), m.creator)
                          .add(QStringLiteral("initial_supply"), toDecimal(t.minted)));
        // A token may start with no supply, and then no coins are minted and no bank events
        // follow. Otherwise those events come after token_created.
        if (t.minted > 0)
            ctx.mintCoins(kModule, m.creator, Coins{{denom, t.minted}});
        return;
    }

    const MintTokens m = decodeMintTokens(value);
    if (!s.tokensEnabled)
        throw TxError(kModule, kCodeDisabled, QStringLiteral("token minting is disabled"));
    const auto it = s.tokens.find(m.denom);
    if (it == s.tokens.end())
        throw TxError(kModule, kCodeNotFound, QStringLiteral("token %1 not found").arg(m.denom));
    TokenRecord &t = it->second;
    // Tests the admin, not the creator. The two are the same for tokens created by message but may
    // differ for those of the genesis.
    if (t.admin != m.sender)
        throw TxError(kModule, kCodeUnauthorized,
                      QStringLiteral("only the admin of %1 may mint: unauthorized").arg(m.denom));
    const BigInt amount = amountText(m.amount, QStringLiteral("amount"));
    // Reaching the cap exactly is allowed. The demo token with a cap of 100000000 and 2500000
    // minted can take 97500000 more, and one unit above that is refused.
    if (t.maxSupply > 0 && t.minted + amount > t.maxSupply) {
        throw TxError(kModule, kCodeCapReached,
                      QStringLiteral("minting %1 would exceed the max supply %2 of %3 (%4 minted)")
                          .arg(toDecimal(amount), toDecimal(t.maxSupply), m.denom, toDecimal(t.minted)));
    }
    // Minting more of a token costs the same parameter as creating one; there is no separate fee
    // for it.
    fees::requireExpected(kModule, QStringLiteral("mint"), m.fee, s.tokenMintFee);
    fees::charge(ctx, kModule, m.fee);
    // t refers to the stored record, so the next mint sees the raised total. It has to grow by the
    // same amount as the coins minted below, or the cap no longer describes what was issued.
    t.minted += amount;
    const QString to = m.recipient.isEmpty() ? m.sender : m.recipient;
    ctx.emitEvent(Event(QStringLiteral("tokens_minted"))
                      .add(QStringLiteral("denom"), m.denom)
                      .add(QStringLiteral("amount"), toDecimal(amount))
                      .add(QStringLiteral("recipient"), to));
    // The coins go to the recipient, while the fee was paid by the sender.
    ctx.mintCoins(kModule, to, Coins{{m.denom, amount}});
}

// Shows the message as it was sent, not as it takes effect: an empty recipient or NFT id stays
// empty, and the token amounts keep the text of the sender. As in check, any type not named in a
// branch is read as MsgMintTokens.
Json AssetsModule::toJson(const QString &typeUrl, QByteArrayView value) const
{
    if (typeUrl == QLatin1String(msgCreateClass)) {
        const CreateClass m = decodeCreateClass(value);
        return Json{{"creator", toStd(m.creator)},         {"id", toStd(m.id)},
                    {"name", toStd(m.name)},               {"symbol", toStd(m.symbol)},
                    {"description", toStd(m.description)}, {"uri", toStd(m.uri)},
                    {"uri_hash", toStd(m.uriHash)},        {"soulbound", m.soulbound},
                    {"mutable", m.mutableNfts},            {"max_supply", m.maxSupply.str()},
                    {"fee", fees::coinJson(m.fee)}};
    }
    if (typeUrl == QLatin1String(msgMintNft)) {
        const MintNft m = decodeMintNft(value);
        return Json{{"minter", toStd(m.minter)}, {"class_id", toStd(m.classId)}, {"id", toStd(m.id)},
                    {"recipient", toStd(m.recipient)}, {"uri", toStd(m.uri)}, {"uri_hash", toStd(m.uriHash)},
                    {"data", toStd(m.data)}, {"fee", fees::coinJson(m.fee)}};
    }
    if (typeUrl == QLatin1String(msgSendNft)) {
        const SendNft m = decodeSendNft(value);
        return Json{{"sender", toStd(m.sender)}, {"class_id", toStd(m.classId)}, {"id", toStd(m.id)},
                    {"recipient", toStd(m.recipient)}};
    }
    if (typeUrl == QLatin1String(msgCreateToken)) {
        const CreateToken m = decodeCreateToken(value);
        return Json{{"creator", toStd(m.creator)},
                    {"subdenom", toStd(m.subdenom)},
                    {"name", toStd(m.name)},
                    {"symbol", toStd(m.symbol)},
                    {"decimals", m.decimals.str()},
                    {"description", toStd(m.description)},
                    {"uri", toStd(m.uri)},
                    {"max_supply", toStd(m.maxSupply)},
                    {"initial_supply", toStd(m.initialSupply)},
                    {"uri_hash", toStd(m.uriHash)},
                    {"fee", fees::coinJson(m.fee)}};
    }
    const MintTokens m = decodeMintTokens(value);
    return Json{{"sender", toStd(m.sender)}, {"denom", toStd(m.denom)}, {"amount", toStd(m.amount)},
                {"recipient", toStd(m.recipient)}, {"fee", fees::coinJson(m.fee)}};
}

// ---- genesis and queries ---------------------------------------------------------------

void AssetsModule::initGenesis(const Genesis &genesis, ChainState &state) const
{
    AssetsModuleState &s = stateOf(state);
    // A genesis without an assets section is valid and leaves the module with its default
    // parameters and no assets.
    const Json *config = genesis_json::moduleConfig(genesis.modules, kModule);
    if (!config)
        return;

    // Has to come before the tokens and classes, which are tested against the switches and length
    // limits set here.
    if (const Json *params = genesis_json::member(*config, "params")) {
        const QString where = QStringLiteral("assets params");
        // The current value is passed as the fallback, so a switch missing from the genesis keeps
        // its default.
        s.nftEnabled = genesis_json::flag(*params, "nft_enabled", s.nftEnabled, where);
        s.tokensEnabled = genesis_json::flag(*params, "tokens_enabled", s.tokensEnabled, where);
        s.classFee = genesis_json::amount(*params, "class_fee", where);
        s.nftMintFee = genesis_json::amount(*params, "nft_mint_fee", where);
        s.tokenMintFee = genesis_json::amount(*params, "token_mint_fee", where);
        // Each key is paired with a pointer to its limit. The loop variables are copies, but the
        // copied pointer still leads to the member of s.
        for (auto [key, target] : {std::pair{"max_description_len", &s.maxDescriptionLen},
                                   std::pair{"max_uri_len", &s.maxUriLen}, std::pair{"max_data_len", &s.maxDataLen}}) {
            // Without this test, a key missing from the genesis would replace the default limit
            // instead of keeping it.
            if (genesis_json::member(*params, key)) {
                const BigInt n = genesis_json::amount(*params, key, where);
                // Tested while still a BigInt, so the conversion to qint64 after it cannot lose
                // digits. The largest limit accepted is 2147483647.
                if (n > BigInt(std::numeric_limits<qint32>::max()))
                    throw FormatError(QStringLiteral("genesis: %1: \"%2\" is too large").arg(where, QLatin1String(key)));
                *target = n.convert_to<qint64>();
            }
        }
    }

    // Entries are numbered from 0 in error texts: "token 0" is the first of the list.
    const Json &tokens = genesis_json::list(*config, "tokens", QStringLiteral("assets"));
    for (std::size_t i = 0; i < tokens.size(); ++i)
        genesisToken(tokens[i], QStringLiteral("token %1").arg(i), s, state);
    const Json &classes = genesis_json::list(*config, "classes", QStringLiteral("assets"));
    for (std::size_t i = 0; i < classes.size(); ++i)
        genesisClass(classes[i], QStringLiteral("class %1").arg(i), s);
}

// The handlers capture nothing and fetch the state from the node on each request, so they show the
// state of the moment. Patterns cover the whole path, so "/token" and "/tokens" do not get in each
// other's way whatever their order.
void AssetsModule::registerRoutes(Routes &routes) const
{
    routes.get(R"(/norvale/assets/v1/params)", [](const RestRequest &, const Node &node) {
        const AssetsModuleState &s = stateOf(node.state());
        return Json{{"params",
                     {{"nft_enabled", s.nftEnabled},
                      {"tokens_enabled", s.tokensEnabled},
                      {"class_fee", fees::coinJson(s.classFee)},
                      {"nft_mint_fee", fees::coinJson(s.nftMintFee)},
                      {"token_mint_fee", fees::coinJson(s.tokenMintFee)},
                      {"max_description_len", std::to_string(s.maxDescriptionLen)},
                      {"max_uri_len", std::to_string(s.maxUriLen)},
                      {"max_data_len", std::to_string(s.maxDataLen)}}}};
    });
    routes.get(R"(/norvale/assets/v1/tokens)", [](const RestRequest &req, const Node &node) {
        const AssetsModuleState &s = stateOf(node.state());
        const int limit = req.limit(100);
        Json list = Json::array();
        for (const auto &[denom, t] : s.tokens) {
            // The limit counts the entries taken into the reply, not those looked at, so filtered
            // ones do not use it up. The map is sorted by denom, which fixes which entries come
            // first.
            if (int(list.size()) == limit)
                break;
            if (listed(req, t.creator, t.hidden))
                list.push_back(tokenJson(t));
        }
        return Json{{"tokens", list}, {"pagination", pagination(list.size())}};
    });
    routes.get(R"(/norvale/assets/v1/token)", [](const RestRequest &req, const Node &node) {
        // The denom is a query parameter because it contains slashes, which a path segment matched
        // by [^/]+ could not hold. Missing and empty are treated alike.
        const QString denom = req.param(QStringLiteral("denom")).value_or(QString());
        if (denom.isEmpty())
            throw RestError::invalidArgument(QStringLiteral("denom is required"));
        const AssetsModuleState &s = stateOf(node.state());
        // Hidden tokens are found here without include_hidden; the reply carries the flag and the
        // reason.
        const auto it = s.tokens.find(denom);
        if (it == s.tokens.end())
            throw RestError::notFound(QStringLiteral("token %1 not found").arg(denom));
        return Json{{"token", tokenJson(it->second)},
                    {"metadata", metadataJson(it->second)},
                    {"supply", {{"denom", toStd(denom)}, {"amount", supplyOf(node.state(), denom).str()}}}};
    });
    routes.get(R"(/norvale/assets/v1/classes)", [](const RestRequest &req, const Node &node) {
        const AssetsModuleState &s = stateOf(node.state());
        const int limit = req.limit(100);
        Json list = Json::array();
        for (const auto &[id, c] : s.classes) {
            if (int(list.size()) == limit)
                break;
            // classJson walks the NFTs of the class to count them, so the filter runs first and
            // spares that work for classes left out.
            if (listed(req, c.creator, c.hidden))
                list.push_back(classJson(s, c));
        }
        return Json{{"classes", list}, {"pagination", pagination(list.size())}};
    });
    routes.get(R"(/norvale/assets/v1/class/([^/]+))", [](const RestRequest &req, const Node &node) {
        const AssetsModuleState &s = stateOf(node.state());
        // captures[0] is the first group of the pattern, the class id, and not the whole path.
        const auto it = s.classes.find(req.captures[0]);
        if (it == s.classes.end())
            throw RestError::notFound(QStringLiteral("class %1 not found").arg(req.captures[0]));
        return Json{{"class", classJson(s, it->second)}};
    });
    routes.get(R"(/norvale/assets/v1/nfts-owned/([^/]+))", [](const RestRequest &req, const Node &node) {
        const QString owner = requireRestAddress(req.captures[0]);
        const AssetsModuleState &s = stateOf(node.state());
        const int limit = req.limit(100);
        Json list = Json::array();
        // There is no index by owner, so the NFTs of all classes are walked until the limit is
        // reached. Results come sorted by class id, then by NFT id as text, which puts "10" before
        // "2". NFTs of hidden classes are listed too.
        for (const auto &[key, n] : s.nfts) {
            if (int(list.size()) == limit)
                break;
            if (n.owner == owner)
                list.push_back(nftJson(n));
        }
        return Json{{"nfts", list}, {"pagination", pagination(list.size())}};
    });
}

// Builds an assets section in the form initGenesis reads. The two accounts must differ: some
// tokens list both as holders, and the same address twice would be refused as listed twice.
Json demoAssetsGenesis(const QString &demoAccount, const QString &otherIssuer)
{
    const std::string demo = toStd(demoAccount);
    const std::string other = toStd(otherIssuer);
    // Amounts are in base units: 2500000 with 2 decimals is 25000 CRNV, and 250000500000 with 6
    // decimals is 250000.5 NORV. Tokens without "max_supply" have no cap. The hidden token gives
    // the include_hidden filter something to show. Each entry has to satisfy the same rules as any
    // other genesis, the length limits above it included.
    return Json{
        {"params",
         {{"nft_enabled", true},
          {"tokens_enabled", true},
          {"class_fee", "5000"},
          {"nft_mint_fee", "500"},
          {"token_mint_fee", "10000"},
          {"max_description_len", 512},
          {"max_uri_len", 256},
          {"max_data_len", 2048}}},
        {"tokens",
         Json::array({
             {{"creator", demo}, {"subdenom", "carnival-coin"}, {"name", "Carnival Coin"}, {"symbol", "CRNV"},
              {"decimals", 2}, {"description", "Spend it at the demo carnival stalls."}, {"max_supply", "100000000"},
              {"holders", Json::array({{{"address", demo}, {"amount", "2500000"}}})}},
             {{"creator", other}, {"subdenom", "cocoa-points"}, {"name", "Cocoa Points"}, {"symbol", "COCOA"},
              {"decimals", 0}, {"description", "Loyalty points of a demo cocoa estate."},
              {"holders", Json::array({{{"address", other}, {"amount", "100000"}}, {{"address", demo}, {"amount", "750"}}})}},
             {{"creator", demo}, {"subdenom", "norv"}, {"name", "Norv"}, {"symbol", "NORV"}, {"decimals", 6},
              {"description", "The demo account's own token."}, {"max_supply", "1000000000000000"},
              {"holders", Json::array({{{"address", demo}, {"amount", "250000500000"}}})}},
             {{"creator", other}, {"subdenom", "gold"}, {"name", "Gold Reserve"}, {"symbol", "GOLD"}, {"decimals", 2},
              {"description", "Grams of gold kept in the demo vault."},
              {"holders", Json::array({{{"address", other}, {"amount", "10000000"}}, {{"address", demo}, {"amount", "123450"}}})}},
             {{"creator", demo}, {"subdenom", "old-test-token"}, {"name", "Old Test Token"}, {"symbol", "OLDT"},
              {"decimals", 0}, {"hidden", true}, {"hidden_reason", "Replaced by Carnival Coin"},
              {"holders", Json::array({{{"address", demo}, {"amount", "10"}}})}},
         })},
        {"classes",
         Json::array({
             {{"id", "steelpan-tickets"}, {"creator", demo}, {"name", "Steelpan Festival Tickets"}, {"symbol", "PAN"},
              {"description", "Seats for the demo steelpan festival."}, {"max_supply", "100"},
              {"nfts", Json::array({{{"id", "1"}, {"owner", demo}, {"data", "{\"seat\":\"A1\"}"}},
                                    {{"id", "2"}, {"owner", demo}, {"data", "{\"seat\":\"A2\"}"}}})}},
         })},
    };
}

} // namespace qelt::devnet
