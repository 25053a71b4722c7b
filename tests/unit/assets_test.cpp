#include "core/assets.h"
#include "core/errors.h"

#include "support/table_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace qelt;
using namespace qelt::testing;

namespace {

// ---- rules -------------------------------------------------------------------------

TEST(AssetRules, IdentifiersAndSymbols)
{
    // A rule answers with its whole requirement, not with the part that failed, so one text serves
    // the rows that are too short, too long or hold a wrong character. The comparison is exact:
    // rewording a message in the rules means rewording it here.
    const std::string symbolPattern = "3 to 12 capital letters or digits, starting with a letter";
    const std::string idPattern = "3 to 32 lowercase letters, digits or \"-\", starting with a letter";
    const std::string nftPattern = "Letters, digits, \".\", \"_\" or \"-\" (up to 64)";
    // The rule is a plain function pointer, which lets four rules share one table. A rule added
    // here must take a const QString & and return an optional message.
    struct Case {
        std::optional<QString> (*rule)(const QString &);
        QString input;
        std::string expected;
    };
    // Empty input passes the symbol, class ID and NFT ID rules, so a caller that requires a value
    // has to check for that itself. Limits are tried on both sides: 12 symbol characters pass and
    // 13 fail, 32 and 33 for a class ID, 64 and 65 for an NFT ID. The rows ending in "\n" catch a
    // pattern whose end anchor also matches just before a final newline. Reserved words are
    // matched whole and without regard to case, so "QeLm" is refused while "QELTS" passes.
    const Case cases[] = {
        {AssetRules::symbolError, "", "<none>"},
        {AssetRules::symbolError, "GLD", "<none>"},
        {AssetRules::symbolError, "G0LD2027", "<none>"},
        {AssetRules::symbolError, "ABCDEFGHIJKL", "<none>"},
        {AssetRules::symbolError, "ABCDEFGHIJKLM", symbolPattern},
        {AssetRules::symbolError, "AB", symbolPattern},
        {AssetRules::symbolError, "1AB", symbolPattern},
        {AssetRules::symbolError, "gld", symbolPattern},
        {AssetRules::symbolError, "GLD\n", symbolPattern},
        {AssetRules::symbolError, "GL D", symbolPattern},
        // The reserved words come first and repeat the symbol as typed.
        {AssetRules::symbolError, "QELT", "QELT is reserved for the network currency"},
        {AssetRules::symbolError, "qelt", "qelt is reserved for the network currency"},
        {AssetRules::symbolError, "QeLm", "QeLm is reserved for the network currency"},
        {AssetRules::symbolError, "QELTS", "<none>"},

        {AssetRules::classIdError, "", "<none>"},
        {AssetRules::classIdError, "abc", "<none>"},
        {AssetRules::classIdError, "a-1", "<none>"},
        {AssetRules::classIdError, "carnival-tickets-2027", "<none>"},
        {AssetRules::classIdError, QString(32, u'a'), "<none>"},
        {AssetRules::classIdError, QString(33, u'a'), idPattern},
        {AssetRules::classIdError, "ab", idPattern},
        {AssetRules::classIdError, "1abc", idPattern},
        {AssetRules::classIdError, "-abc", idPattern},
        {AssetRules::classIdError, "Abc", idPattern},
        {AssetRules::classIdError, "ab_c", idPattern},
        {AssetRules::classIdError, "abc\n", idPattern},

        {AssetRules::subdenomError, "gold", "<none>"},
        {AssetRules::subdenomError, "Gold", idPattern},

        {AssetRules::nftIdError, "", "<none>"},
        {AssetRules::nftIdError, "7", "<none>"},
        {AssetRules::nftIdError, "Seat_A.1-b", "<none>"},
        {AssetRules::nftIdError, QString(64, u'x'), "<none>"},
        {AssetRules::nftIdError, QString(65, u'x'), nftPattern},
        {AssetRules::nftIdError, "seat 1", nftPattern},
        {AssetRules::nftIdError, "seat/1", nftPattern},
        {AssetRules::nftIdError, QStringLiteral("s\u00e9at"), nftPattern},
    };
    // The input goes into the failure output because many rows expect the same text, which alone
    // would not tell them apart.
    for (const auto &c : cases)
        EXPECT_EQ(opt(c.rule(c.input)), c.expected) << s(c.input);
}

// Limits count UTF-8 bytes, not letters or UTF-16 units, so non-ASCII text reaches them sooner
// than its visible length suggests. The JSON rule judges only whether the text parses, not what
// kind of value it holds.
TEST(AssetRules, ByteLengthsAndJson)
{
    const QString twoByte = QStringLiteral("\u00e9");
    EXPECT_EQ(opt(AssetRules::nameError(QString(64, u'a'))), "<none>");
    EXPECT_EQ(opt(AssetRules::nameError(QString(65, u'a'))), "At most 64 characters");
    EXPECT_EQ(opt(AssetRules::nameError(twoByte.repeated(32))), "<none>");          // 64 bytes
    EXPECT_EQ(opt(AssetRules::nameError(twoByte.repeated(33))), "At most 64 characters"); // 66 bytes
    // One space, 63 letters and one space make 65 bytes. If the rule trimmed first, it would count
    // 63 and accept the name.
    EXPECT_EQ(opt(AssetRules::nameError(QStringLiteral(" ") + QString(63, u'a') + " ")),
              "At most 64 characters"); // not trimmed
    EXPECT_EQ(opt(AssetRules::nameError("")), "<none>");

    EXPECT_EQ(opt(AssetRules::lengthError("abc", 3)), "<none>");
    EXPECT_EQ(opt(AssetRules::lengthError("abcd", 3)), "At most 3 characters");
    // This single character takes four bytes in UTF-8 but two units in a QString. Counting with
    // size() would give 2 and let it pass a limit of 3; counting bytes refuses it at 3 and accepts
    // it at 4.
    EXPECT_EQ(opt(AssetRules::lengthError(QStringLiteral("\U0001F600"), 3)), "At most 3 characters");
    EXPECT_EQ(opt(AssetRules::lengthError(QStringLiteral("\U0001F600"), 4)), "<none>");

    const std::string jsonMessage = "Must be valid JSON, e.g. {\"seat\": \"A1\"}";
    struct Case {
        const char *text;
        std::string expected;
    };
    // Blank text means no data and passes. Numbers, strings, arrays and null are accepted just
    // like objects. The whole text must be one value, so a complete object followed by " x" fails,
    // and so does an object with single-quoted keys.
    const Case cases[] = {
        {"", "<none>"},
        {"    ", "<none>"},
        {"{\"seat\": \"A1\"}", "<none>"},
        {" [1, 2] ", "<none>"},
        {"42", "<none>"},
        {"\"text\"", "<none>"},
        {"null", "<none>"},
        {"{", jsonMessage},
        {"seat A1", jsonMessage},
        {"{\"a\": 1} x", jsonMessage},
        {"{'a': 1}", jsonMessage},
    };
    for (const auto &c : cases)
        EXPECT_EQ(opt(AssetRules::jsonError(QString::fromUtf8(c.text))), c.expected) << c.text;

    // The 1 has to be a BigInt before the shift, because shifting a built-in integer by 200 places
    // is undefined.
    EXPECT_EQ(AssetRules::maxAmount, BigInt(1) << 200);
}

// A slug starts at the first letter, in line with the ID pattern, so digits and hyphens before it
// are dropped and a name without letters gives an empty slug. Callers have to cope with that empty
// result.
TEST(AssetRules, Slugify)
{
    struct Case {
        QString name;
        const char *slug;
    };
    // Each run of other characters becomes a single hyphen, and none is left at either end. In "--
    // 12 - 3 abc 4" everything before the "a" goes, while the digit after the letters stays,
    // giving "abc-4". Accented letters are not turned into plain ones but act as separators: "Café
    // Crème" gives "caf-cr-me".
    const Case cases[] = {
        {"2027 Carnival Tickets!", "carnival-tickets"},
        {"!!! ??? ...", ""},
        {"", ""},
        {"2027", ""},
        {"Gold", "gold"},
        {"  Port   of  Spain  ", "port-of-spain"},
        {"Caf\u00e9 Cr\u00e8me", "caf-cr-me"},
        {"-- 12 - 3 abc 4", "abc-4"},
        {QString(40, u'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        // Cut at 32, then the hyphen left at the end goes.
        {QString(31, u'a') + " bcd", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(slugify(c.name)), c.slug) << s(c.name);
}

// This is a prefix test and not a check of the whole denomination, so "asset/" with nothing after
// it passes. Case matters, and the prefix has to stand at the very start.
TEST(AssetDenoms, IsAssetDenom)
{
    EXPECT_TRUE(isAssetDenom("asset/cosmos1abc/gold"));
    EXPECT_TRUE(isAssetDenom("asset/"));
    EXPECT_FALSE(isAssetDenom("qelm"));
    EXPECT_FALSE(isAssetDenom("Asset/cosmos1abc/gold"));
    EXPECT_FALSE(isAssetDenom("ibc/asset/x"));
}

// ---- records -------------------------------------------------------------------------

TEST(TokenInfo, FromReply)
{
    // The record is put together from three parts of the reply: "token" gives the creator, admin,
    // minted amount, cap and hidden state, "metadata" the names and units, "supply" the current
    // amount. The balance is not in the reply and comes in as the second argument. Amounts are
    // accepted both as text ("1500") and as JSON numbers (1000000).
    const auto t = TokenInfo::fromJson(parse(R"({
        "token": {"denom": "asset/cosmos1c/gold", "creator": "cosmos1c", "admin": "cosmos1a",
                  "minted": "1500", "max_supply": 1000000, "hidden": true, "hidden_reason": "spam"},
        "metadata": {"name": "Gold", "symbol": "GLD", "description": "Shiny", "display": "gold",
                     "denom_units": [{"denom": "asset/cosmos1c/gold", "exponent": 0},
                                     {"denom": "gold", "exponent": "2"}]},
        "supply": {"denom": "asset/cosmos1c/gold", "amount": "1200"}})"),
                                       BigInt(300));
    EXPECT_EQ(s(t.denom), "asset/cosmos1c/gold");
    EXPECT_EQ(s(t.creator), "cosmos1c");
    EXPECT_EQ(s(t.admin), "cosmos1a");
    EXPECT_EQ(s(t.name), "Gold");
    EXPECT_EQ(s(t.symbol), "GLD");
    EXPECT_EQ(s(t.description), "Shiny");
    // The exponent is taken from the unit named by "display", here "gold" with "2", and not from
    // the first unit listed, which has 0.
    EXPECT_EQ(t.decimals, 2);
    EXPECT_EQ(t.minted, 1500);
    EXPECT_EQ(t.maxSupply, 1000000);
    EXPECT_EQ(t.supply, 1200);
    EXPECT_EQ(t.balance, 300);
    EXPECT_TRUE(t.hidden);
    EXPECT_EQ(s(t.hiddenReason), "spam");
    // What remains is the cap less the amount minted: 1000000 - 1500 = 998500. Using the supply of
    // 1200 instead would give 998800, so the differing numbers show which one is used.
    EXPECT_EQ(t.remaining(), BigInt(998500));
    // The argument counts smallest units. With two decimals, 123456 becomes 1234.56, shown with a
    // comma between thousands.
    EXPECT_EQ(s(t.format(123456)), "1,234.56");

    // withBalance returns a changed copy. The original must keep its 300, and the other fields
    // must carry over.
    const TokenInfo other = t.withBalance(7);
    EXPECT_EQ(other.balance, 7);
    EXPECT_EQ(t.balance, 300);
    EXPECT_EQ(s(other.symbol), "GLD");

    // An empty object is a valid reply: texts are empty, numbers 0 and flags false. The balance
    // argument may be left out and is then 0. A cap of 0 means no cap, so remaining() has no value
    // at all instead of answering 0.
    const auto empty = TokenInfo::fromJson(parse("{}"));
    EXPECT_TRUE(empty.denom.isEmpty() && empty.name.isEmpty());
    EXPECT_EQ(empty.decimals, 0);
    EXPECT_EQ(empty.supply, 0);
    EXPECT_EQ(empty.balance, 0);
    EXPECT_FALSE(empty.hidden);
    EXPECT_FALSE(empty.remaining()); // no cap
}

// The decimals are the exponent of the unit whose denomination equals "display". If no unit
// matches, or the exponent is missing, fractional, negative, not a number or too large, the result
// is 0 and nothing is thrown.
TEST(TokenInfo, DecimalsFromMetadata)
{
    struct Case {
        const char *metadata;
        int decimals;
    };
    // When a unit is listed twice, the last listing counts even if it has no exponent: 6 followed
    // by a missing value gives 0, not 6. An entry that is not an object, such as the 5 in the last
    // row, is skipped and the search goes on.
    const Case cases[] = {
        {R"({"display":"gold","denom_units":[{"denom":"gold","exponent":6}]})", 6},
        {R"({"display":"gold","denom_units":[{"denom":"gold","exponent":"6"}]})", 6},
        // The display unit listed twice: the last listing wins.
        {R"({"display":"gold","denom_units":[{"denom":"gold","exponent":6},{"denom":"gold","exponent":2}]})", 2},
        {R"({"display":"gold","denom_units":[{"denom":"gold","exponent":6},{"denom":"gold"}]})", 0},
        {R"({"display":"gold","denom_units":[{"denom":"ugold","exponent":6}]})", 0},
        {R"({"display":"gold","denom_units":[{"denom":"gold","exponent":"x"}]})", 0},
        {R"({"display":"gold","denom_units":[{"denom":"gold","exponent":1.5}]})", 0},
        {R"({"display":"gold","denom_units":[{"denom":"gold","exponent":-3}]})", 0},
        {R"({"display":"gold","denom_units":[{"denom":"gold","exponent":4000000000}]})", 0},
        {R"({"denom_units":[{"denom":"gold","exponent":6}]})", 0},
        {R"({"denom_units":[{"denom":"","exponent":6}]})", 6}, // no display: matches the unit named ""
        {R"({"denom_units":[{"exponent":6}]})", 0},             // a unit without a denomination
        {R"({"display":"gold"})", 0},
        {R"({"display":"gold","denom_units":[5,{"denom":"gold","exponent":3}]})", 3},
    };
    for (const auto &c : cases) {
        // Only the metadata is set. The absent token and supply parts take their defaults, so a
        // failure here points to the units.
        Json reply = Json::object();
        reply["metadata"] = parse(c.metadata);
        EXPECT_EQ(TokenInfo::fromJson(reply).decimals, c.decimals) << c.metadata;
    }
}

// Two kinds of bad input are kept apart. A number or flag that cannot be read falls back to 0 or
// false, while a text field or a container of the wrong JSON type throws FormatError.
TEST(TokenInfo, NumbersAndWrongTypes)
{
    // "12x" is not cut down to 12, and the negative cap is not kept. "true" in quotes is text, not
    // a JSON boolean, so it does not set the flag. The amount is 2^128, written as a bare number
    // without quotes.
    const auto t = TokenInfo::fromJson(parse(R"({
        "token": {"minted": "12x", "max_supply": "-5", "hidden": "true"},
        "supply": {"amount": 340282366920938463463374607431768211456}})"));
    EXPECT_EQ(t.minted, 0);
    EXPECT_EQ(t.maxSupply, 0);
    EXPECT_FALSE(t.hidden);
    // A number too large for a machine integer is not read as a wrong value.
    EXPECT_EQ(t.supply, 0);

    // Leading zeros are decimal, never octal.
    const auto zeros = TokenInfo::fromJson(parse(R"({"token": {"minted": "0749", "max_supply": "010"},
                                                     "supply": {"amount": "000"}})"));
    // Read as octal, "010" would give 8, and "0749" would not be a number at all because 9 is no
    // octal digit. The value "000" has to come out as plain zero.
    EXPECT_EQ(zeros.minted, 749);
    EXPECT_EQ(zeros.maxSupply, 10);
    EXPECT_EQ(zeros.supply, 0);

    // A missing key is fine, but a key that is present must have the right type. That goes for the
    // containers too: an array for "token", a text for "metadata" or an object for "denom_units"
    // is refused, not treated as absent.
    const char *bad[] = {
        R"({"token": {"denom": 5}})",
        R"({"metadata": {"name": ["Gold"]}})",
        R"({"metadata": {"display": 1}})",
        R"({"token": []})",
        R"({"metadata": "Gold"})",
        R"({"metadata": {"denom_units": {}}})",
    };
    for (const char *reply : bad)
        EXPECT_THROW(TokenInfo::fromJson(parse(reply)), FormatError) << reply;
}

TEST(NftRecords, ClassesAndNfts)
{
    // The key "mutable" is read into mutableNfts, since mutable is a C++ keyword and cannot name a
    // field. The unknown key "description" does no harm, so extra keys in a reply do not break
    // decoding.
    const auto c = NftClass::fromJson(parse(R"({
        "id": "tickets", "creator": "cosmos1c", "name": "Tickets", "symbol": "TIX", "soulbound": true,
        "mutable": false, "max_supply": "100", "minted": 40, "hidden": true, "hidden_reason": "x",
        "description": "ignored"})"));
    EXPECT_EQ(s(c.id), "tickets");
    EXPECT_EQ(s(c.creator), "cosmos1c");
    EXPECT_EQ(s(c.name), "Tickets");
    EXPECT_EQ(s(c.symbol), "TIX");
    EXPECT_TRUE(c.soulbound);
    EXPECT_FALSE(c.mutableNfts);
    EXPECT_EQ(c.maxSupply, 100);
    EXPECT_EQ(c.minted, 40);
    EXPECT_TRUE(c.hidden);
    EXPECT_EQ(s(c.hiddenReason), "x");
    EXPECT_THROW(NftClass::fromJson(parse(R"({"name": 1})")), FormatError);

    struct SoldOut {
        int maxSupply;
        int minted;
        bool soldOut;
    };
    // A cap of 0 means no limit, so 1000 minted against 0 is not sold out. With a cap, the class
    // is sold out as soon as the count reaches it (5 of 5) and stays so beyond it (6 of 5), which
    // an equality test would miss.
    const SoldOut soldOut[] = {{0, 0, false}, {0, 1000, false}, {5, 4, false}, {5, 5, true}, {5, 6, true}};
    for (const auto &so : soldOut) {
        NftClass k;
        k.maxSupply = so.maxSupply;
        k.minted = so.minted;
        EXPECT_EQ(k.soldOut(), so.soldOut) << so.maxSupply << "/" << so.minted;
    }

    // The data is JSON text held inside a JSON string and is kept as text, not parsed. An object
    // in its place, as in the FormatError check below, is a wrong type.
    const auto n = Nft::fromJson(parse(R"({"class_id":"tickets","id":"7","uri":"https://x/7.png",
                                          "data":"{\"seat\":\"A1\"}","owner":"cosmos1o"})"));
    EXPECT_EQ(s(n.classId), "tickets");
    EXPECT_EQ(s(n.id), "7");
    EXPECT_EQ(s(n.uri), "https://x/7.png");
    EXPECT_EQ(s(n.data), "{\"seat\":\"A1\"}");
    EXPECT_TRUE(Nft::fromJson(parse("{}")).id.isEmpty());
    EXPECT_THROW(Nft::fromJson(parse(R"({"data": {"seat": "A1"}})")), FormatError);

    AssetsOverview overview;
    // The initialiser gives the class ID first and the NFT ID second. nftsIn picks by class ID and
    // keeps the stored order, so "7" and "8" of "tickets" come back and the NFT of "other" is left
    // out.
    overview.nfts = {n, Nft{"other", "1", "", ""}, Nft{"tickets", "8", "", ""}};
    const auto held = overview.nftsIn(c);
    // ASSERT stops the test here on a wrong size, because the indexing below would otherwise run
    // past the end.
    ASSERT_EQ(held.size(), 2);
    EXPECT_EQ(s(held[0].id), "7");
    EXPECT_EQ(s(held[1].id), "8");
}

TEST(AssetParams, FromParamsWithDefaults)
{
    // A fee is the "amount" inside a coin object and a limit is a plain value; both may be text or
    // a number. A limit that cannot be read falls back to its own default without disturbing the
    // others: "lots" leaves 2048 while the URI limit stays 128.
    const auto p = AssetParams::fromJson(parse(R"({
        "nft_enabled": true, "tokens_enabled": true,
        "class_fee": {"denom": "qelm", "amount": "5000"}, "nft_mint_fee": {"denom": "qelm", "amount": 250},
        "token_mint_fee": {"denom": "qelm", "amount": "1000"},
        "max_description_len": "300", "max_uri_len": 128, "max_data_len": "lots"})"));
    EXPECT_TRUE(p.nftEnabled);
    EXPECT_TRUE(p.tokensEnabled);
    EXPECT_EQ(p.classFee, 5000);
    EXPECT_EQ(p.nftMintFee, 250);
    EXPECT_EQ(p.tokenMintFee, 1000);
    EXPECT_EQ(p.maxDescriptionLen, 300);
    EXPECT_EQ(p.maxUriLen, 128);
    EXPECT_EQ(p.maxDataLen, 2048); // unreadable: the default

    // Flags need a real JSON boolean, so "true" in quotes leaves the feature off. A fee given as
    // bare text counts as 0 and does not throw. The limits that are left out take 512, 256 and
    // 2048.
    const auto d = AssetParams::fromJson(parse(R"({"nft_enabled": "true", "class_fee": "5000"})"));
    EXPECT_FALSE(d.nftEnabled);
    EXPECT_FALSE(d.tokensEnabled);
    EXPECT_EQ(d.classFee, 0); // a fee is a coin object
    EXPECT_EQ(d.maxDescriptionLen, 512);
    EXPECT_EQ(d.maxUriLen, 256);
    EXPECT_EQ(d.maxDataLen, 2048);
}

TEST(AssetReplies, ListsAndClass)
{
    // The order of the reply is kept: "asset/c/b" stays ahead of "asset/c/a", so a caller that
    // wants sorted names must sort them.
    const auto denoms = tokenDenomsFromReply(parse(R"({"tokens":[{"denom":"asset/c/b"},{"denom":"asset/c/a"}]})"));
    EXPECT_EQ(denoms, QStringList({"asset/c/b", "asset/c/a"}));
    const auto classes = classesFromReply(parse(R"({"classes":[{"id":"one"},{"id":"two","soulbound":true}]})"));
    ASSERT_EQ(classes.size(), 2);
    EXPECT_TRUE(classes[1].soulbound);
    const auto nfts = nftsFromReply(parse(R"({"nfts":[{"class_id":"one","id":"1"}]})"));
    ASSERT_EQ(nfts.size(), 1);
    EXPECT_EQ(s(nfts[0].classId), "one");
    EXPECT_EQ(s(classFromReply(parse(R"({"class":{"id":"one","max_supply":"3"}})")).id), "one");
    EXPECT_EQ(assetParamsFromReply(parse(R"({"params":{"max_uri_len":"99"}})")).maxUriLen, 99);
    // A reply without "params" decodes to the defaults, just as missing single values do.
    EXPECT_EQ(assetParamsFromReply(parse("{}")).maxUriLen, 256);

    // Missing lists are empty lists.
    EXPECT_TRUE(tokenDenomsFromReply(parse("{}")).isEmpty());
    // An explicit null stands for an empty list in the same way as a missing key.
    EXPECT_TRUE(classesFromReply(parse(R"({"classes":null})")).isEmpty());
    EXPECT_TRUE(nftsFromReply(parse("{}")).isEmpty());

    // The decoders return different types, so one function pointer cannot hold them all. The
    // number selects the call in the switch below.
    struct Bad {
        const char *reply;
        int decoder;
    };
    // One bad entry refuses the whole list: a good token followed by {} throws instead of giving a
    // list of one. An entry without "denom" is an error here, although TokenInfo::fromJson accepts
    // a missing one. Unlike a list, a single class must be present, so {} throws for decoder 2.
    const Bad bad[] = {
        {R"({"tokens":[{"denom":"asset/c/a"},{}]})", 0},
        {R"({"tokens":[{"denom":5}]})", 0},
        {R"({"tokens":["asset/c/a"]})", 0},
        {R"({"tokens":{"denom":"asset/c/a"}})", 0},
        {R"({"classes":[[]]})", 1},
        {R"({"classes":[{"id":1}]})", 1},
        {"{}", 2},
        {R"({"class":[]})", 2},
        {R"({"class":"one"})", 2},
        {R"({"nfts":[null]})", 3},
        {R"({"params":[]})", 4},
    };
    for (const auto &b : bad) {
        // Parsing stays outside EXPECT_THROW, so that only an exception from the decoder can
        // satisfy the check and a typing mistake in the table cannot.
        const Json reply = parse(b.reply);
        EXPECT_THROW(
            {
                switch (b.decoder) {
                case 0: tokenDenomsFromReply(reply); break;
                case 1: classesFromReply(reply); break;
                case 2: classFromReply(reply); break;
                case 3: nftsFromReply(reply); break;
                // Number 4 and any number not listed above end up here, so a new decoder needs its
                // own case or its rows would test this one.
                default: assetParamsFromReply(reply); break;
                }
            },
            FormatError)
            << b.reply;
    }
}

// ---- messages ------------------------------------------------------------------------

// Coin{"qelm", amount}: 0a 04 "qelm" 12 len digits.
constexpr const char *kCoin0 = "0a0471656c6d" "120130";

// The bytes follow the protobuf wire format: a tag of field number times 8 plus wire type, then
// the value. "0a026d65" is field 1, length 2, "me". The hex is split into one literal per field,
// which helps to find a difference. Unset texts and false flags are left out, but the fee coin is
// written even at zero, except for MsgSendNFT, which has none.
TEST(AssetMessages, ByteExactEncodings)
{
    struct Case {
        EncodedMsg msg;
        const char *typeUrl;
        std::string hex;
    };
    // A class cap is a varint: 300 is "ac02", the low seven bits 44 with the continuation bit set,
    // then 2, as 2 * 128 + 44 = 300. Token caps and amounts are decimal text, so 250 is
    // "03323530". The length before a coin grows with its digits: 6 bytes of denomination plus 3
    // for "0" make 09, plus 6 for "1000" make 0c.
    const Case cases[] = {
        // Only the creator, ID, name, the soulbound flag and the (zero) fee coin.
        {msgCreateClass({.creator = "me", .id = "cls", .name = "N", .soulbound = true}),
         "/norvale.assets.MsgCreateClass",
         std::string("0a026d65" "1203636c73" "1a014e" "5001" "6a09") + kCoin0},
        {msgCreateClass({.creator = "me", .id = "cls", .name = "N", .symbol = "SYM", .description = "d",
                         .uri = "u", .mutableNfts = true, .maxSupply = BigInt(300), .fee = 1000}),
         "/norvale.assets.MsgCreateClass",
         "0a026d65" "1203636c73" "1a014e" "220353594d" "2a0164" "320175" "5801" "60ac02"
         "6a0c" "0a0471656c6d" "120431303030"},
        // A cap of 0 is "no cap" and is left out like none.
        {msgCreateClass({.creator = "me", .id = "cls", .maxSupply = BigInt(0)}),
         "/norvale.assets.MsgCreateClass", std::string("0a026d65" "1203636c73" "6a09") + kCoin0},

        {msgMintNft({.minter = "me", .classId = "cls"}), "/norvale.assets.MsgMintNFT",
         std::string("0a026d65" "1203636c73" "4209") + kCoin0},
        {msgMintNft({.minter = "me", .classId = "cls", .id = "7", .recipient = "you", .uri = "u",
                     .data = "{}", .fee = 5}),
         "/norvale.assets.MsgMintNFT",
         "0a026d65" "1203636c73" "1a0137" "2203796f75" "2a0175" "3a027b7d" "4209" "0a0471656c6d" "120135"},

        // No cap and no starting supply still write fields 9 and 10 as "0".
        {msgCreateToken({.creator = "me", .subdenom = "gold", .name = "Gold", .symbol = "GLD"}),
         "/norvale.assets.MsgCreateToken",
         std::string("0a026d65" "1204676f6c64" "1a04476f6c64" "2203474c44" "4a0130" "520130" "6209") + kCoin0},
        {msgCreateToken({.creator = "me", .subdenom = "gold", .name = "Gold", .symbol = "GLD", .decimals = 6,
                         .description = "d", .uri = "u", .maxSupply = BigInt(1000000), .initialSupply = 250,
                         .fee = 100}),
         "/norvale.assets.MsgCreateToken",
         "0a026d65" "1204676f6c64" "1a04476f6c64" "2203474c44" "2806" "320164" "3a0175"
         "4a0731303030303030" "5203323530" "620b" "0a0471656c6d" "1203313030"},

        {msgMintTokens({.sender = "me", .denom = "asset/me/gold", .amount = 42}),
         "/norvale.assets.MsgMintTokens",
         std::string("0a026d65" "120d61737365742f6d652f676f6c64" "1a023432" "2a09") + kCoin0},
        {msgMintTokens({.sender = "me", .denom = "asset/me/gold", .amount = 42, .recipient = "you", .fee = 5}),
         "/norvale.assets.MsgMintTokens",
         "0a026d65" "120d61737365742f6d652f676f6c64" "1a023432" "2203796f75" "2a09" "0a0471656c6d" "120135"},

        {msgSendNft({.sender = "me", .classId = "cls", .id = "7", .recipient = "you"}),
         "/norvale.assets.MsgSendNFT", "0a026d65" "1203636c73" "1a0137" "2203796f75"},
    };
    // The hex covers only the message body. The type URL is held beside it and needs its own
    // comparison.
    for (const auto &c : cases) {
        EXPECT_EQ(s(c.msg.typeUrl), c.typeUrl);
        EXPECT_EQ(hex(c.msg), c.hex) << c.typeUrl;
    }
}

TEST(AssetMessages, LargeAmountsAreDecimalText)
{
    // 2^64 does not fit a uint64 but is a valid starting supply in text.
    const BigInt big = BigInt(1) << 64;
    // Name, symbol and decimals are left unset to keep the expected bytes short; they do not
    // appear in the output. The cap is unset too, yet field 9 is still written as "0".
    const EncodedMsg msg = msgCreateToken({.creator = "me", .subdenom = "gold", .initialSupply = big});
    // The number has 20 digits, which is the length byte 14 in hex after the tag 52.
    const std::string digits = QByteArray("18446744073709551616").toHex().toStdString();
    EXPECT_EQ(hex(msg), std::string("0a026d65" "1204676f6c64" "4a0130" "5214") + digits + "6209" + kCoin0);

    // A class cap is a varint of at most 64 bits, so 2^64 has to be refused. Cut to 64 bits it
    // would become 0, and a cap of 0 means no limit.
    EXPECT_THROW(msgCreateClass({.creator = "me", .maxSupply = big}), ArgumentError);
}

} // namespace
