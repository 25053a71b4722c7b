/*
 * Checks how the JSON reply for a transaction is condensed into a record seen from one account,
 * how coin lists are summed, and how several lists of replies are merged. The builders feed each
 * other: coins makes the amount for msgSend, messages go into response, and the reply goes to
 * TxRecord::fromJson together with the account's address. A table of cases covers direction,
 * amount and other party. Separate tests cover the top-level members, timestamps, malformed shapes
 * and contract calls, where the events add what the message does not say.
 */
#include "core/history.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace qelt;

namespace {

// The records in these tests are read from this account's side, so the same transfer counts as
// sent or received depending on whether this address stands in its from or its to field.
const QString kMe = QStringLiteral("cosmos1me");
const QString kBob = QStringLiteral("cosmos1bob");
const QString kCarol = QStringLiteral("cosmos1carol");
// A denomination with slashes and a digit inside. It is a plain C string because coins takes its
// denominations as const char pointers.
const char *kToken = "asset/cosmos1issuer/gold";

// The amount is a Json value, so a case can give it as text or as number. Order and repeated
// denominations survive because the result is an array of objects and not a map keyed by
// denomination.
Json coins(std::initializer_list<std::pair<const char *, Json>> list)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json out = Json::array();
    for (const auto &[denom, amount] : list)
        out.push_back({{"denom", denom}, {"amount", amount}});
    return out;
}

// The amount is expected in the array form that coins builds; it is taken by value and moved into
// the message.
Json msgSend(const QString &from, const QString &to, Json amount)
{
    return {{"@type", "/cosmos.bank.v1beta1.MsgSend"},
            {"from_address", from.toStdString()},
            {"to_address", to.toStdString()},
            {"amount", std::move(amount)}};
}

// Wraps messages into the reply of a successful transaction with a fee of 250 qelm. Members of
// extra replace those of the same name at the top level as a whole, with no merging below: passing
// a "tx" would drop the messages. A nested value such as the memo is therefore set on the finished
// reply.
Json response(Json messages, Json extra = Json::object())
{
    // Height and gas limit are texts while the code is a number, so reading the height includes
    // turning text into an integer.
    Json r = {{"height", "120"},
              {"txhash", "ABC"},
              {"code", 0},
              {"raw_log", ""},
              {"timestamp", "2024-03-05T10:20:30Z"},
              {"tx",
               {{"body", {{"messages", std::move(messages)}, {"memo", ""}}},
                {"auth_info", {{"fee", {{"amount", coins({{"qelm", "250"}})}, {"gas_limit", "200000"}}}}}}}};
    // Runs after the defaults are in place, so that a value given by the caller wins over them.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r[it.key()] = it.value();
    return r;
}

// One row of the table: the messages of a transaction and what the record must say about them. The
// name also becomes part of the test's name, so it has to differ from those of the other rows.
struct RecordCase {
    const char *name;
    Json messages;
    // Follows from the net amount: 1000 out and 400 in gives sent, 100 out and 400 in gives
    // received. It is self when both ends of the transfer are the account, and other when no money
    // moves.
    TxDirection direction;
    // Carries no sign, the direction tells the side. In a multi-send the account's own part
    // counts: 900 from its input when it pays, but 200 of the 500 when it is one of two outputs.
    int amount;
    // Empty when the account deals with itself or the messages name nobody else. Several outputs
    // of a multi-send give a count, "3 recipients", in place of an address.
    QString counterparty;
    // Stays qelm when nothing moved, so the rows for NFTs and attestations expect it too.
    QString denom;
    // The message type without its path and "Msg": /norvale.attest.MsgAttest gives Attest. Bank
    // transfers leave it empty, and an NFT that reaches the account from someone else gives
    // ReceiveNFT, whether it was minted or sent.
    QString action;
    // Class and id joined as "art #7", or the class alone when the message has no id.
    QString nftLabel;
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter. Without
// it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const RecordCase &c, std::ostream *os) { *os << c.name; }

class TxRecordCases : public ::testing::TestWithParam<RecordCase> {};

// Runs once per row. The messages are wrapped by response without extras, so the rows differ in
// nothing but their messages.
TEST_P(TxRecordCases, condensesTheMessagesFromTheAccountsSide)
{
    const RecordCase &c = GetParam();
    const TxRecord r = TxRecord::fromJson(response(c.messages), kMe);
    EXPECT_EQ(r.direction, c.direction);
    EXPECT_EQ(r.amount, c.amount);
    EXPECT_EQ(r.counterparty, c.counterparty);
    EXPECT_EQ(r.denom, c.denom);
    // Has no column of its own: the expected value follows from the row's denomination.
    EXPECT_EQ(r.isToken(), c.denom != QLatin1String("qelm"));
    EXPECT_EQ(r.action, c.action);
    EXPECT_EQ(r.nftLabel, c.nftLabel);
}

// Used by two rows. The account is the creator, yet no coins move, so the direction stays other
// and the counterparty empty.
const Json kAttest = {{"@type", "/norvale.attest.MsgAttest"}, {"creator", "cosmos1me"}};

// The rows go from single transfers to messages without money and then to several transfers in one
// transaction. Nets are worked out over the messages together: 1000 out and 400 in leaves 600
// sent. The counterparty is not worked out again with the net: in "received more than sent" the
// account gains 300 through kCarol's payment, but kBob stays because his message came first.
INSTANTIATE_TEST_SUITE_P(
    Transactions, TxRecordCases,
    ::testing::Values(
        RecordCase{"sent", Json::array({msgSend(kMe, kBob, coins({{"qelm", "1000"}}))}),
                   TxDirection::sent, 1000, kBob, "qelm", "", ""},
        RecordCase{"received", Json::array({msgSend(kBob, kMe, coins({{"qelm", "700"}}))}),
                   TxDirection::received, 700, kBob, "qelm", "", ""},
        RecordCase{"self", Json::array({msgSend(kMe, kMe, coins({{"qelm", "300"}}))}),
                   TxDirection::self, 300, "", "qelm", "", ""},
        // Amounts given as JSON numbers count like texts; other denominations do not add to qelm.
        RecordCase{"qelm beside a token",
                   Json::array({msgSend(kMe, kBob, coins({{"qelm", 40}, {kToken, "9"}}))}),
                   TxDirection::sent, 40, kBob, "qelm", "", ""},
        RecordCase{"token sent", Json::array({msgSend(kMe, kBob, coins({{kToken, "5"}}))}),
                   TxDirection::sent, 5, kBob, kToken, "", ""},
        RecordCase{"token received", Json::array({msgSend(kCarol, kMe, coins({{kToken, "8"}}))}),
                   TxDirection::received, 8, kCarol, kToken, "", ""},
        // The first denomination sent wins over one received; the counterparty of a
        // token transfer is taken only when no qelm moved.
        RecordCase{"tokens both ways",
                   Json::array({msgSend(kCarol, kMe, coins({{"asset/x/b", "3"}})),
                                msgSend(kMe, kBob, coins({{kToken, "5"}}))}),
                   TxDirection::sent, 5, kCarol, kToken, "", ""},
        RecordCase{"attest only", Json::array({kAttest}), TxDirection::other, 0, "", "qelm", "Attest", ""},
        RecordCase{"first action wins",
                   Json::array({Json{{"@type", "/norvale.identity.MsgRegister"}}, kAttest}),
                   TxDirection::other, 0, "", "qelm", "Register", ""},
        RecordCase{"nft minted by someone else",
                   Json::array({Json{{"@type", "/norvale.assets.MsgMintNFT"},
                                     {"minter", "cosmos1carol"},
                                     {"recipient", "cosmos1me"},
                                     {"class_id", "art"},
                                     {"id", "7"}}}),
                   TxDirection::other, 0, kCarol, "qelm", "ReceiveNFT", "art #7"},
        RecordCase{"nft minted for someone else without id",
                   Json::array({Json{{"@type", "/norvale.assets.MsgMintNFT"},
                                     {"minter", "cosmos1me"},
                                     {"recipient", "cosmos1bob"},
                                     {"class_id", "art"}}}),
                   TxDirection::other, 0, kBob, "qelm", "MintNFT", "art"},
        RecordCase{"nft minted to self",
                   Json::array({Json{{"@type", "/norvale.assets.MsgMintNFT"},
                                     {"minter", "cosmos1me"},
                                     {"class_id", "art"},
                                     {"id", "1"}}}),
                   TxDirection::other, 0, "", "qelm", "MintNFT", "art #1"},
        RecordCase{"nft received",
                   Json::array({Json{{"@type", "/norvale.assets.MsgSendNFT"},
                                     {"sender", "cosmos1bob"},
                                     {"recipient", "cosmos1me"},
                                     {"class_id", "art"},
                                     {"id", "2"}}}),
                   TxDirection::other, 0, kBob, "qelm", "ReceiveNFT", "art #2"},
        RecordCase{"nft sent",
                   Json::array({Json{{"@type", "/norvale.assets.MsgSendNFT"},
                                     {"sender", "cosmos1me"},
                                     {"recipient", "cosmos1carol"},
                                     {"class_id", "art"},
                                     {"id", "3"}}}),
                   TxDirection::other, 0, kCarol, "qelm", "SendNFT", "art #3"},
        RecordCase{"multi-send from the account",
                   Json::array({Json{{"@type", "/cosmos.bank.v1beta1.MsgMultiSend"},
                                     {"inputs", Json::array({{{"address", "cosmos1me"}, {"coins", coins({{"qelm", "900"}})}}})},
                                     {"outputs", Json::array({{{"address", "cosmos1a"}, {"coins", coins({{"qelm", "300"}})}},
                                                              {{"address", "cosmos1b"}, {"coins", coins({{"qelm", "300"}})}},
                                                              {{"address", "cosmos1c"}, {"coins", coins({{"qelm", "300"}})}}})}}}),
                   TxDirection::sent, 900, "3 recipients", "qelm", "", ""},
        RecordCase{"multi-send to the account",
                   Json::array({Json{{"@type", "/cosmos.bank.v1beta1.MsgMultiSend"},
                                     {"inputs", Json::array({{{"address", "cosmos1carol"}, {"coins", coins({{"qelm", "500"}})}}})},
                                     {"outputs", Json::array({{{"address", "cosmos1me"}, {"coins", coins({{"qelm", "200"}})}},
                                                              {{"address", "cosmos1b"}, {"coins", coins({{"qelm", "300"}})}}})}}}),
                   TxDirection::received, 200, kCarol, "qelm", "", ""},
        // Money that goes out and partly comes back nets out; the first counterparty stays.
        RecordCase{"net of two transfers",
                   Json::array({msgSend(kMe, kBob, coins({{"qelm", "1000"}})),
                                msgSend(kCarol, kMe, coins({{"qelm", "400"}}))}),
                   TxDirection::sent, 600, kBob, "qelm", "", ""},
        RecordCase{"received more than sent",
                   Json::array({msgSend(kMe, kBob, coins({{"qelm", "100"}})),
                                msgSend(kCarol, kMe, coins({{"qelm", "400"}}))}),
                   TxDirection::received, 300, kBob, "qelm", "", ""},
        RecordCase{"no messages", Json::array(), TxDirection::other, 0, "", "qelm", "", ""}),
    [](const ::testing::TestParamInfo<RecordCase> &info) {
        // GoogleTest allows letters, digits and underscores in the name of a parameterised test,
        // and the names must be unique. "qelm beside a token" becomes qelm_beside_a_token, so two
        // names that differ in punctuation alone would clash.
        std::string name = info.param.name;
        for (char &ch : name) {
            // The cast matters because isalnum is undefined for negative values other than EOF,
            // and a plain char can be negative.
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

TEST(TxRecord, readsTheResponseMembers)
{
    Json r = response(Json::array({msgSend(kMe, kBob, coins({{"qelm", "1000"}}))}),
                      {{"txhash", "0FA1"}, {"height", "98765"}, {"code", 11}, {"raw_log", "out of gas"}});
    // Memo and fee lie below the top level, where extra cannot reach them without replacing the
    // whole tx and its messages.
    r["tx"]["body"]["memo"] = "rent";
    // The two qelm coins add up to the fee of 500 expected below; the 99 of the token stay out of
    // it.
    r["tx"]["auth_info"]["fee"]["amount"] = coins({{"qelm", "250"}, {"qelm", "250"}, {kToken, "99"}});
    const TxRecord rec = TxRecord::fromJson(r, kMe);
    EXPECT_EQ(rec.txhash, "0FA1");
    EXPECT_EQ(rec.height, 98765);
    // A failed transaction keeps its code and log; its amounts come from its messages.
    EXPECT_EQ(rec.code, 11);
    EXPECT_EQ(rec.rawLog, "out of gas");
    EXPECT_EQ(rec.direction, TxDirection::sent);
    EXPECT_EQ(rec.amount, 1000);
    EXPECT_EQ(rec.fee, 500);
    EXPECT_EQ(rec.memo, "rent");
    // Stops the test here when there is no timestamp, since the next lines dereference it.
    ASSERT_TRUE(rec.timestamp.has_value());
    // The record holds local time. The comparison that follows goes back to UTC, which keeps the
    // test independent of the machine's time zone.
    EXPECT_EQ(rec.timestamp->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(rec.timestamp->toUTC(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), QTimeZone::utc()));
}

TEST(TxRecord, parsesTimestampsOfTheNodesShapes)
{
    const QDateTime utc(QDate(2024, 3, 5), QTime(10, 20, 30, 123), QTimeZone::utc());
    // The first three rows name the same moment: 12:20:30 at +02:00 is 10:20:30 in UTC, and nine
    // fractional digits are cut to 123 milliseconds. The row without a fraction is 123
    // milliseconds earlier. Unreadable and empty texts give no timestamp.
    const struct {
        const char *text;
        std::optional<QDateTime> expected;
    } cases[] = {
        {"2024-03-05T10:20:30.123Z", utc},
        {"2024-03-05T10:20:30.123456789Z", utc},
        {"2024-03-05T12:20:30.123+02:00", utc},
        {"2024-03-05T10:20:30Z", utc.addMSecs(-123)},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        const TxRecord rec = TxRecord::fromJson(response(Json::array(), {{"timestamp", c.text}}), kMe);
        // Presence is compared first, because the comparison of the values needs both sides to
        // hold one.
        ASSERT_EQ(rec.timestamp.has_value(), c.expected.has_value()) << c.text;
        if (c.expected)
            EXPECT_EQ(rec.timestamp->toUTC(), *c.expected) << c.text;
    }
}

// Replies of unexpected shapes give a record with defaults, never an exception.
TEST(TxRecord, toleratesAnyShape)
{
    // The faults go from the outside in: the reply itself, its top-level members, the tx tree,
    // single messages, and at last the fields inside messages of a known type.
    const Json shapes[] = {
        Json(),
        Json::array({1, 2}),
        Json("text"),
        Json{{"height", "12x"}, {"code", Json::array()}, {"txhash", 5}, {"timestamp", 17}},
        Json{{"tx", "nope"}},
        Json{{"tx", {{"body", {{"messages", "nope"}}}, {"auth_info", {{"fee", {{"amount", {{"denom", "qelm"}}}}}}}}}},
        Json{{"tx", {{"body", {{"messages", Json::array({1, Json::array(), Json(), Json::object()})}}}}}},
        response(Json::array({Json{{"@type", "/cosmos.bank.v1beta1.MsgSend"},
                                   {"from_address", 1},
                                   {"to_address", Json::array()},
                                   {"amount", Json::array({1, "x", Json{{"denom", 3}, {"amount", -4}}})}},
                              Json{{"@type", "/cosmos.bank.v1beta1.MsgMultiSend"}, {"inputs", 1}, {"outputs", Json::array({7})}},
                              Json{{"@type", "/norvale.assets.MsgSendNFT"}, {"class_id", Json::object()}}})),
    };
    for (const Json &shape : shapes) {
        // Declared outside the macro so that the record can still be looked at after the statement
        // that must not throw.
        TxRecord rec;
        ASSERT_NO_THROW(rec = TxRecord::fromJson(shape, kMe)) << shape.dump();
        // One shape holds a coin with the amount -4; whatever is read from such input, the
        // record's amount does not go below zero.
        EXPECT_GE(rec.amount, 0);
    }
    // "12x" is not read as 12: a height that is not wholly a number gives 0. A hash given as a
    // number is kept as its text, "5".
    const TxRecord defaults = TxRecord::fromJson(Json{{"height", "12x"}, {"txhash", 5}}, kMe);
    EXPECT_EQ(defaults.height, 0);
    EXPECT_EQ(defaults.txhash, "5");
    EXPECT_EQ(defaults.direction, TxDirection::other);
    EXPECT_FALSE(defaults.timestamp.has_value());
}

TEST(SumDenom, addsOnlyReadableQelmAmounts)
{
    // An unreadable coin is skipped without ending the sum, so 12 remains beside "1.5", "-3" and
    // "abc". Leading zeros do not mean octal: "010" and "09" count as 10 and 9, which gives 19. A
    // coin without a denomination adds nothing, and neither does a lone coin object that is not
    // inside an array.
    const struct {
        Json coins;
        int expected;
    } cases[] = {
        {coins({{"qelm", "250"}, {"qelm", 750}}), 1000},
        {coins({{"qelm", "12"}, {"qelm", "1.5"}, {"qelm", "-3"}, {"qelm", "abc"}, {"uatom", "99"}}), 12},
        {coins({{"qelm", "010"}, {"qelm", "09"}, {"qelm", "0"}, {"qelm", "000"}}), 19},
        {Json::array({Json{{"amount", "5"}}, Json(3)}), 0},
        {Json(), 0},
        {Json{{"denom", "qelm"}, {"amount", "5"}}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sumDenom(c.coins), c.expected) << c.coins.dump();
}

TEST(SumDenom, refusesAmountsLongerThanAnyChainInteger)
{
    // The largest unsigned 256-bit value, 2^256 - 1, with 78 digits. It must come through exactly,
    // which no built-in integer or double could do.
    const std::string max256 = "115792089237316195423570985008687907853269984665640564039457584007913129639935";
    EXPECT_EQ(sumDenom(coins({{"qelm", max256}})), BigInt(max256));
    // A text of 100000 digits is left out like an unreadable amount; it is neither shortened nor
    // reported as an error.
    EXPECT_EQ(sumDenom(coins({{"qelm", std::string(100000, '9')}})), 0);
}

TEST(MergeTxRecords, keepsOneRecordPerHashNewestFirstAtMostThirty)
{
    // Builds a reply that differs in height, hash and, where wanted, messages. The height is
    // passed as text, as in response.
    const auto at = [](int height, const char *hash, Json messages = Json::array()) {
        return response(std::move(messages), {{"height", std::to_string(height)}, {"txhash", hash}});
    };
    // Hash A stands in this list and in the next one, as happens when the same transaction is
    // found by its sender and by its recipient.
    const Json bySender = Json::array({at(5, "A", Json::array({msgSend(kMe, kBob, coins({{"qelm", "10"}}))})), at(9, "B")});
    const Json byRecipient = Json::array({at(5, "A", Json::array({msgSend(kMe, kBob, coins({{"qelm", "10"}}))})), at(7, "C")});
    // The third entry is a text in place of a list. It adds no records and does not disturb the
    // other two.
    const QList<TxRecord> merged = mergeTxRecords({bySender, byRecipient, Json("not a list")}, kMe);
    ASSERT_EQ(merged.size(), 3);
    // The order follows the heights 9, 7 and 5 across both lists, not the order in which the lists
    // were given.
    EXPECT_EQ(merged[0].txhash, "B");
    EXPECT_EQ(merged[1].txhash, "C");
    EXPECT_EQ(merged[2].txhash, "A");
    // Still 10 and not 20: the second copy of A is dropped, its amount is not added.
    EXPECT_EQ(merged[2].amount, 10);

    // The heights rise from 1 to 45, so the oldest come first. The limit has to be applied after
    // sorting: the 30 highest are 45 down to 16, while cutting first would leave 1 to 30.
    Json many = Json::array();
    for (int h = 1; h <= 45; ++h)
        many.push_back(at(h, std::to_string(h).c_str()));
    const QList<TxRecord> capped = mergeTxRecords({many}, kMe);
    ASSERT_EQ(capped.size(), 30);
    EXPECT_EQ(capped.front().height, 45);
    EXPECT_EQ(capped.back().height, 16);
}

// Calls of a contract: the escrow they concern, the funds sent, what the contract paid
// back to the account, and the other party.
TEST(TxRecordContracts, EscrowCallsCarryTheirEscrowFundsAndParty)
{
    // Taken from the configuration because the reader has to recognise this address as the escrow.
    // It is also the sender of the payouts in the transfer events.
    const QString escrow = ChainConfig::escrowContract();
    // An empty contract argument stands for the escrow, and a call without funds carries an empty
    // array. The lambda holds escrow by reference, so it must not outlive this test.
    const auto execute = [&](const QString &sender, Json msg, Json funds = Json::array(), const QString &contract = {}) {
        return Json{{"@type", "/cosmwasm.wasm.v1.MsgExecuteContract"},
                    {"sender", sender.toStdString()},
                    {"contract", (contract.isEmpty() ? escrow : contract).toStdString()},
                    {"msg", std::move(msg)},
                    {"funds", std::move(funds)}};
    };
    // Attributes become a list of key and value objects, so their order is kept and a key could
    // occur twice.
    const auto event = [](const char *type, std::initializer_list<std::pair<const char *, QString>> attributes) {
        Json list = Json::array();
        for (const auto &[key, value] : attributes)
            list.push_back({{"key", key}, {"value", value.toStdString()}});
        return Json{{"type", type}, {"attributes", std::move(list)}};
    };

    // Opening: 4.25 Qelt leave for the receiver; the id comes from the contract's event.
    const TxRecord opened = TxRecord::fromJson(
        response(Json::array({execute(kMe, {{"create", {{"receiver", kBob.toStdString()}, {"description", "Laptop"}}}},
                                      coins({{"qelm", "4250"}}))}),
                 {{"events", Json::array({event("wasm", {{"_contract_address", escrow}, {"action", "create"},
                                                         {"escrow_id", "12"}, {"sender", kMe}})})}}),
        kMe);
    // The action names the message type, while contractCall is the key inside msg, here "create".
    EXPECT_EQ(opened.action, "ExecuteContract");
    EXPECT_EQ(opened.contract, escrow);
    EXPECT_EQ(opened.contractCall, "create");
    EXPECT_EQ(opened.escrowId, 12);
    EXPECT_EQ(opened.direction, TxDirection::sent);
    EXPECT_EQ(opened.amount, 4250);
    // The receiver named in the call, not the contract, although the contract is where the funds
    // went.
    EXPECT_EQ(opened.counterparty, kBob);
    // No settle event in this reply, so the escrow has no outcome yet.
    EXPECT_EQ(opened.escrowOutcome, "");

    // The sender's approval settles it: the contract pays the receiver, who sees it come in.
    const TxRecord released = TxRecord::fromJson(
        response(Json::array({execute(kBob, {{"approve_release", {{"id", 12}}}})}),
                 {{"events", Json::array({
                      event("wasm", {{"_contract_address", escrow}, {"action", "approve_release"},
                                     {"escrow_id", "12"}, {"sender", kBob}}),
                      event("transfer", {{"recipient", kMe}, {"sender", escrow}, {"amount", "4250qelm"}}),
                      event("wasm", {{"_contract_address", escrow}, {"action", "settle"}, {"escrow_id", "12"},
                                     {"status", "released"}, {"settled_by", "parties"}}),
                  })}}),
        kMe);
    EXPECT_EQ(released.escrowId, 12);
    EXPECT_EQ(released.escrowOutcome, "released");
    // The account appears in no field of the message itself. Direction and amount come from the
    // transfer event, whose "4250qelm" is split into number and denomination.
    EXPECT_EQ(released.direction, TxDirection::received);
    EXPECT_EQ(released.amount, 4250);
    // The one who executed the call, although the coins were paid out by the contract.
    EXPECT_EQ(released.counterparty, kBob);

    // A token refund to the account that cancelled last: the funds and the contract.
    const TxRecord refunded = TxRecord::fromJson(
        response(Json::array({execute(kMe, {{"approve_cancel", {{"id", 3}}}})}),
                 {{"events", Json::array({
                      event("transfer", {{"recipient", kMe}, {"sender", escrow}, {"amount", QStringLiteral("5") + QLatin1String(kToken)}}),
                      event("wasm", {{"_contract_address", escrow}, {"action", "settle"}, {"escrow_id", "3"},
                                     {"status", "cancelled"}}),
                  })}}),
        kMe);
    // Read from the status of the settle event, not from the name of the call, which is
    // approve_cancel.
    EXPECT_EQ(refunded.escrowOutcome, "cancelled");
    EXPECT_EQ(refunded.direction, TxDirection::received);
    // The event's amount is "5asset/cosmos1issuer/gold". The number ends at the first character
    // that is not a digit, so the 1 further on stays in the denomination.
    EXPECT_EQ(refunded.denom, kToken);
    EXPECT_EQ(refunded.amount, 5);
    // The account made the call itself and the message names nobody else, which leaves the
    // contract as the other party.
    EXPECT_EQ(refunded.counterparty, escrow);

    // Any other contract: its address and the funds sent to it.
    const QString other = QStringLiteral("cosmos1othercontract");
    const TxRecord call = TxRecord::fromJson(
        response(Json::array({execute(kMe, {{"mint", Json::object()}}, coins({{"qelm", "1000"}}), other)})), kMe);
    EXPECT_EQ(call.contract, other);
    EXPECT_EQ(call.contractCall, "mint");
    // -1 means that the call concerns no escrow.
    EXPECT_EQ(call.escrowId, -1);
    EXPECT_EQ(call.direction, TxDirection::sent);
    EXPECT_EQ(call.amount, 1000);
    EXPECT_EQ(call.counterparty, other);
}

} // namespace
