// What the home screen derives from the controller's state.

#include "screens/home/home_screen_model.h"

#include "platform/testing/memory_secure_store.h"
#include "support/controller_state.h"
#include "wallet/wallet_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qelt {
namespace {

// Checks how the wallet's state turns into the texts, rows and menu entries of the home screen.
// The first tests fill a HomeState by hand and pass it to `HomeView::derive` with a function that
// tells which screens exist, so they need no controller, window or network. The last two attach a
// HomeScreenModel to a real controller, put state in through WalletControllerTestAccess and count
// signals, because rebuilding lists without need would replace the items on screen.
const QString kOwn = QStringLiteral("cosmos1nq2u0tapva440rdhhtv3pxsplug07f0pxf3a6z");
// Differs from `kOwn`, so tokens with this creator count as issued by someone else.
const QString kOther = QStringLiteral("cosmos1a5l8ymvjt6u5862hau6up94l0km02a97l8lfyz");

// Says yes to any screen name, so that no entry is dropped or disabled for want of a screen.
bool allScreens(const QString &)
{
    return true;
}

// Derives with all screens present; tests about absent screens call `HomeView::derive` with their
// own function.
HomeView derive(const HomeState &state)
{
    return HomeView::derive(state, allScreens);
}

// `balance` is in the smallest unit and `decimals` places the point: 123450 with 2 decimals is
// 1,234.5. The name differs from the symbol, so a row that mixes up the two is caught.
TokenInfo token(const QString &symbol, const QString &creator, const QString &denom, int decimals,
                const BigInt &balance)
{
    TokenInfo t;
    t.symbol = symbol;
    t.name = symbol + QStringLiteral(" name");
    t.creator = creator;
    t.denom = denom;
    t.decimals = decimals;
    t.balance = balance;
    return t;
}

// Sets just the two ids. An id is unique only within its class, so "1" may occur in two
// collections.
Nft nft(const QString &classId, const QString &id)
{
    Nft n;
    n.classId = classId;
    n.id = id;
    return n;
}

// A `limit` of nullopt means that no limit applies, which is not the same as a limit of zero.
IdentityInfo identity(IdentityLevel level, bool revoked, std::optional<BigInt> limit)
{
    IdentityInfo info;
    info.level = level;
    info.revoked = revoked;
    info.transferLimit = limit;
    return info;
}

TEST(HomeModel, NetworkPillAndOfflineBannerFollowTheConnection)
{
    // The first fields are the input and those from `state` on the expected result; `tone` names a
    // colour role, not a colour.
    struct Case {
        const char *what;
        bool online;
        std::optional<QString> error;
        std::optional<QString> chainId;
        QString state;
        QString tone;
        QString label;
        bool banner;
    };
    const QString down = QStringLiteral("Can't reach the node at http://127.0.0.1:9.");
    // When not online, the error decides: without one the wallet is still connecting, with one it
    // is offline. A chain id serves as the label only while online, so the last case reads
    // "offline" although the id is known.
    const Case cases[] = {
        {"online with a chain id", true, std::nullopt, QStringLiteral("qelt-devnet-1"), "online",
         "success", "qelt-devnet-1", false},
        {"online, chain id unknown", true, std::nullopt, std::nullopt, "online", "success", "online", false},
        {"no refresh done yet", false, std::nullopt, std::nullopt, "connecting", "warning", "connecting", false},
        {"refresh failed, chain id from before", false, down, QStringLiteral("qelt-devnet-1"), "offline",
         "accent", "offline", true},
    };
    for (const Case &c : cases) {
        HomeState state;
        state.endpoint = QStringLiteral("http://127.0.0.1:9");
        state.online = c.online;
        state.error = c.error;
        state.chainId = c.chainId;
        const HomeView view = derive(state);
        EXPECT_EQ(view.pill.state, c.state) << c.what;
        EXPECT_EQ(view.pill.tone, c.tone) << c.what;
        EXPECT_EQ(view.pill.label, c.label) << c.what;
        EXPECT_EQ(view.pill.tooltip, state.endpoint) << c.what;
        EXPECT_EQ(view.offlineBanner, c.banner) << c.what;
        // The banner repeats the controller's error word for word, and its text is empty when
        // there is no banner.
        EXPECT_EQ(view.offlineText, c.banner ? down : QString()) << c.what;
    }
}

TEST(HomeModel, TokenRowsKeepTheControllersOrderAndNameTheirCreator)
{
    HomeState state;
    state.address = kOwn;
    const QString ownDenom = QStringLiteral("asset/%1/norv").arg(kOwn);
    const QString otherDenom = QStringLiteral("asset/%1/gold").arg(kOther);
    // NORV stands before GOLD on purpose: a derivation that sorted by symbol would fail. The
    // fourth token has no creator, so its subtitle falls back to the denom.
    state.tokens = {
        token(QStringLiteral("NORV"), kOwn, ownDenom, 6, BigInt(250000500000)),
        token(QStringLiteral("GOLD"), kOther, otherDenom, 2, BigInt(123450)),
        // 14 characters: short enough to stand whole.
        token(QStringLiteral("SHRT"), QStringLiteral("cosmos1abcdefg"), QStringLiteral("asset/x/s"), 0, 7),
        token(QStringLiteral("ZULU"), QString(), QStringLiteral("asset/cosmos1zz/zulu"), 0, 12),
    };
    const HomeView view = derive(state);
    // Must stop on a wrong size, since the loop uses the same index for the four expected rows.
    ASSERT_EQ(view.assets.size(), 4);
    struct Row {
        QString symbol, subtitle, value, denom;
    };
    // Worked values: 250000500000 with 6 decimals is 250,000.5, and with 0 decimals 7 stays "7".
    const Row rows[] = {
        {"NORV", "Created by you", "250,000.5", ownDenom},
        {"GOLD", "Issued by cosmos1a5…lfyz", "1,234.5", otherDenom},
        {"SHRT", "Issued by cosmos1abcdefg", "7", "asset/x/s"},
        {"ZULU", "asset/cosmos1zz/zulu", "12", "asset/cosmos1zz/zulu"},
    };
    for (qsizetype i = 0; i < view.assets.size(); ++i) {
        const AssetRow &row = view.assets[i];
        EXPECT_EQ(row.kind, AssetRow::Kind::token);
        EXPECT_EQ(row.symbol, rows[i].symbol);
        EXPECT_EQ(row.title, rows[i].symbol + QStringLiteral(" name"));
        EXPECT_EQ(row.subtitle, rows[i].subtitle) << i;
        EXPECT_EQ(row.value, rows[i].value) << i;
        EXPECT_EQ(row.unit, rows[i].symbol);
        EXPECT_EQ(row.denom, rows[i].denom);
    }
}

TEST(HomeModel, NftRowCountsItemsAndDistinctCollections)
{
    struct Case {
        QList<Nft> nfts;
        QString subtitle, value, unit;
    };
    // Singular and plural are chosen separately for items and collections. In the last case two
    // "tickets" and one "art" make three items in two collections, although the two classes share
    // the id "1".
    const Case cases[] = {
        {{nft("tickets", "1"), nft("tickets", "2")}, "In 1 collection", "2", "items"},
        {{nft("tickets", "1")}, "In 1 collection", "1", "item"},
        {{nft("tickets", "1"), nft("art", "1"), nft("tickets", "3")}, "In 2 collections", "3", "items"},
    };
    for (const Case &c : cases) {
        HomeState state;
        // One token beside the NFTs, so that the order of the two kinds can be checked: two rows,
        // with the NFT row last.
        state.tokens = {token(QStringLiteral("GOLD"), kOther, QStringLiteral("asset/g"), 2, 1)};
        state.nfts = c.nfts;
        const HomeView view = derive(state);
        ASSERT_EQ(view.assets.size(), 2);
        const AssetRow &row = view.assets.last();
        EXPECT_EQ(row.kind, AssetRow::Kind::nfts) << "the NFT row comes after the tokens";
        EXPECT_EQ(row.title, "NFTs");
        EXPECT_EQ(row.subtitle, c.subtitle);
        EXPECT_EQ(row.value, c.value);
        EXPECT_EQ(row.unit, c.unit);
        // The row stands for a group of NFTs and not for one token, so it carries no denom.
        EXPECT_TRUE(row.denom.isEmpty());
    }

    HomeState none;
    EXPECT_TRUE(derive(none).assets.isEmpty()) << "no tokens and no NFTs: no assets section";
    none.nfts = {nft("tickets", "1")};
    EXPECT_EQ(derive(none).assets.size(), 1) << "NFTs alone make a section";
}

TEST(HomeModel, RecentCountOnlyWithHistory)
{
    HomeState state;
    // With no history the text is empty, not "0 recent".
    EXPECT_EQ(derive(state).recentText, "");
    state.historyCount = 1;
    EXPECT_EQ(derive(state).recentText, "1 recent");
    state.historyCount = 37;
    EXPECT_EQ(derive(state).recentText, "37 recent");
}

TEST(HomeModel, MenuEntriesByRole)
{
    // The two roles are set apart from the verifier's name, because each affects the menu in its
    // own way. `keys` lists the expected entries in menu order.
    struct Case {
        const char *who;
        bool admin;
        bool canVerify;
        std::optional<QString> verifierName;
        QStringList keys;
        QString verifySubtitle;
    };
    // These three appear for an account of any role.
    const QStringList base{"create", "contracts", "verifyDocument"};
    // `canVerify` adds "verifyPerson" and `admin` adds "verifiers" after it. A verifier's name
    // adds no entry; it only changes the subtitle of "verifyPerson", also for an admin.
    const Case cases[] = {
        {"identity authority", true, true, std::nullopt, base + QStringList{"verifyPerson", "verifiers"},
         "Check an ID and mark it Verified"},
        {"authority that is also a named verifier", true, true, QStringLiteral("Port of Spain desk"),
         base + QStringList{"verifyPerson", "verifiers"}, "As Port of Spain desk"},
        {"verified verifier", false, true, QStringLiteral("Ana Ramdial"), base + QStringList{"verifyPerson"},
         "As Ana Ramdial"},
        {"plain account", false, false, std::nullopt, base, ""},
        // A verifier record without the verified level does not allow verifying.
        {"unverified verifier", false, false, QStringLiteral("Ana"), base, ""},
    };
    for (const Case &c : cases) {
        HomeState state;
        state.isIdentityAdmin = c.admin;
        state.canVerifyPeople = c.canVerify;
        if (c.verifierName)
            state.verifier = Verifier{kOwn, *c.verifierName, 12};
        const HomeView view = derive(state);
        QStringList keys;
        for (const MenuEntry &entry : view.menu)
            keys.append(entry.key);
        // Comparing the lists checks the order as well as the presence of the entries.
        EXPECT_EQ(keys, c.keys) << c.who;
        for (const MenuEntry &entry : view.menu) {
            // Cases without this entry have nothing to compare here; their absence is covered by
            // the key list above.
            if (entry.key == "verifyPerson") {
                EXPECT_EQ(entry.subtitle, c.verifySubtitle) << c.who;
                EXPECT_EQ(entry.screen, "VerifyPersonScreen");
            }
        }
    }

    // Entries lead only to screens that exist.
    HomeState admin;
    // Both roles are on, so all five entries would qualify and only the screen test can remove
    // some. It compares whole names, so "VerifyPersonScreen" is not let in by "VerifyScreen".
    admin.isIdentityAdmin = admin.canVerifyPeople = true;
    const HomeView some = HomeView::derive(admin, [](const QString &screen) {
        return screen == "VerifyScreen" || screen == "VerifiersScreen";
    });
    ASSERT_EQ(some.menu.size(), 2);
    EXPECT_EQ(some.menu[0].title, "Verify document");
    EXPECT_EQ(some.menu[0].subtitle, "Check a page signed on norvale");
    EXPECT_EQ(some.menu[1].title, "Verifiers");
    EXPECT_EQ(some.menu[1].subtitle, "Admin: who may verify people");
}

TEST(HomeModel, IdentityEntryByLevel)
{
    // `identity` without a value means that the level has not been learned yet, which `known`
    // reports. That differs from a known level of unregistered.
    struct Case {
        const char *what;
        std::optional<IdentityInfo> identity;
        bool online;
        bool known;
        QString tone;
        QString icon, word, subtitle, trailing;
        bool verified;
    };
    const QString amber = QStringLiteral("warning"), blue = QStringLiteral("info"), green = QStringLiteral("success");
    // The limit is shown in Qelt at 1,000 base units each: 1000000 reads "1,000" and 1 reads
    // "0.001". The text follows the limit and not the level, so a verified identity with a limit
    // still shows it. "register" is offered only to an unregistered identity that is not revoked.
    const Case cases[] = {
        {"unknown, online", std::nullopt, true, false, "accent", "badge", "",
         "Your identity level and limits", "chevron", false},
        {"unknown, not online", std::nullopt, false, false, "accent", "badge", "",
         "Connecting to the network…", "chevron", false},
        {"unregistered", identity(IdentityLevel::unregistered, false, BigInt(1000000)), true, true, amber,
         "personOutline", "Unregistered", "Send up to 1,000 Qelt per transaction", "register", false},
        {"unregistered and revoked", identity(IdentityLevel::unregistered, true, BigInt(1000000)), true, true,
         amber, "personOutline", "Unregistered", "Send up to 1,000 Qelt per transaction", "chevron", false},
        {"registered", identity(IdentityLevel::registered, false, BigInt(50000000)), true, true, blue, "badge",
         "Registered", "Send up to 50,000 Qelt per transaction", "chevron", false},
        {"verified, no limit", identity(IdentityLevel::verified, false, std::nullopt), false, true, green,
         "verified", "Verified", "No transfer limit", "chevron", true},
        {"verified but revoked", identity(IdentityLevel::verified, true, BigInt(1)), true, true, green,
         "verified", "Verified", "Send up to 0.001 Qelt per transaction", "chevron", true},
    };
    for (const Case &c : cases) {
        HomeState state;
        state.identity = c.identity;
        // Changes the text only while the identity is unknown; the verified case is offline and
        // still shows its level.
        state.online = c.online;
        const HomeView view = derive(state);
        const IdentityEntry &e = view.identity;
        EXPECT_EQ(e.known, c.known) << c.what;
        EXPECT_EQ(e.title, "Digital ID") << c.what;
        EXPECT_EQ(e.tone, c.tone) << c.what;
        EXPECT_EQ(e.icon, c.icon) << c.what;
        EXPECT_EQ(e.word, c.word) << c.what;
        EXPECT_EQ(e.subtitle, c.subtitle) << c.what;
        EXPECT_EQ(e.trailing, c.trailing) << c.what;
        EXPECT_EQ(e.screen, "IdentityScreen") << c.what;
        EXPECT_EQ(view.verified, c.verified) << c.what;

        // Without the identity screen the entry still shows, but leads nowhere.
        const IdentityEntry shown = HomeView::derive(state, [](const QString &) { return false; }).identity;
        EXPECT_EQ(shown.word, c.word) << c.what;
        EXPECT_EQ(shown.subtitle, c.subtitle) << c.what;
        EXPECT_EQ(shown.trailing, "") << c.what;
        EXPECT_EQ(shown.screen, "") << c.what;
    }
}

// Everything but the arguments is fixed, the time included, so two calls with equal arguments give
// equal records. `amount` is in the smallest unit of `denom`.
TxRecord sent(const QString &hash, const BigInt &amount, const QString &denom = QStringLiteral("qelm"))
{
    TxRecord record;
    record.txhash = hash;
    record.height = 40;
    record.timestamp = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    record.direction = TxDirection::sent;
    record.amount = amount;
    record.counterparty = kOther;
    record.fee = 5000;
    record.denom = denom;
    return record;
}

// The controller notifies after every poll; the lists that the screen builds items from
// signal only when what they hold differs.
TEST(HomeModel, ListsSignalOnlyWhenTheirContentChanges)
{
    using State = WalletControllerTestAccess;
    // Declared in order of dependence: locals are destroyed in reverse, so the model goes before
    // the controller it follows, and the controller before its store.
    MemorySecureStore store;
    WalletController controller(store);
    HomeScreenModel model;
    // Done before the spies exist, so signals raised while attaching are not counted.
    model.follow(&controller, allScreens);
    QSignalSpy changed(&model, &HomeScreenModel::changed);
    QSignalSpy history(&model, &HomeScreenModel::historyChanged);
    QSignalSpy assets(&model, &HomeScreenModel::assetRowsChanged);

    const QString goldDenom = QStringLiteral("asset/%1/gold").arg(kOther);
    const TokenInfo gold = token(QStringLiteral("GOLD"), kOther, goldDenom, 2, BigInt(123450));
    State::setTokens(controller, {gold});
    // Tokens and history signal separately: new tokens must leave the activity tiles alone, and
    // new history must leave the asset rows alone.
    EXPECT_EQ(assets.count(), 1);
    EXPECT_EQ(history.count(), 0);
    EXPECT_TRUE(model.history().isEmpty()) << "no activity before the first refresh";

    // The second record is in the gold token, which ties an activity tile to that token's
    // metadata; the last change below depends on it.
    const QList<TxRecord> records{sent(QStringLiteral("AA"), 1500), sent(QStringLiteral("BB"), 7, goldDenom)};
    State::setHistory(controller, records);
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(assets.count(), 1);
    ASSERT_EQ(model.history().size(), 2);
    EXPECT_EQ(model.history()[1].toMap().value("txhash").toString(), "BB");

    // Polls that bring nothing new, also as fresh lists of equal values.
    changed.clear();
    State::notify(controller);
    // Built anew from the same values instead of passing `gold`, so the lists must be compared by
    // content to be seen as equal.
    State::setTokens(controller, {token(QStringLiteral("GOLD"), kOther, goldDenom, 2, BigInt(123450))});
    State::setHistory(controller, QList<TxRecord>(records));
    // One for the plain notification and one for each setter. The two list spies were not cleared,
    // so their count of 1 still dates from the first fill.
    EXPECT_EQ(changed.count(), 3) << "the other values still follow every notification";
    EXPECT_EQ(history.count(), 1);
    EXPECT_EQ(assets.count(), 1);

    // `history` and `assets` are the numbers of signals expected from this one step.
    struct Change {
        const char *what;
        std::function<void()> apply;
        int history;
        int assets;
    };
    // Same denom, new symbol. It is copied from `gold`, so it also brings back the balance of
    // 123450 that the first change lowers by one.
    TokenInfo renamed = gold;
    renamed.symbol = QStringLiteral("GLD");
    // The hash stays the same and only the result code differs, so comparing records by hash alone
    // would miss the change.
    TxRecord failed = records[0];
    failed.code = 5;
    // The steps build on each other: each starts from the state the one before left, so their
    // order matters. The lambdas refer to the locals above instead of copying them.
    const Change changes[] = {
        {"a token's balance", [&] { State::setTokens(controller, {gold.withBalance(BigInt(123449))}); }, 0, 1},
        {"a record that failed", [&] { State::setHistory(controller, {failed, records[1]}); }, 1, 0},
        {"a new transaction",
         [&] { State::setHistory(controller, {sent(QStringLiteral("CC"), 1), failed, records[1]}); }, 1, 0},
        // The token tile's unit comes from the metadata; the balance row also shows it.
        {"a token's metadata", [&] { State::setTokens(controller, {renamed}); }, 1, 1},
    };
    for (const Change &change : changes) {
        // Cleared before each step, so the counts belong to that step alone.
        history.clear();
        assets.clear();
        change.apply();
        EXPECT_EQ(history.count(), change.history) << change.what;
        EXPECT_EQ(assets.count(), change.assets) << change.what;
    }
    // The order is now the new record, the failed one and the gold one, so index 1 is the record
    // with code 5.
    ASSERT_EQ(model.history().size(), 3);
    EXPECT_EQ(model.history()[1].toMap().value("code").toInt(), 5);
}

// The list the screen makes its rows from changes row by row, so that rows on screen stay
// when a refresh changes one token, and grows by one insertion from empty.
TEST(HomeModel, AssetListChangesRowByRow)
{
    using State = WalletControllerTestAccess;
    MemorySecureStore store;
    WalletController controller(store);
    HomeScreenModel model;
    // The list exists, empty, before the model follows a controller, so the tester and the spies
    // can watch it from the first row on.
    RecordListModel &list = *model.assetList();
    // Checks the rules of Qt's item models at each change, such as matching begin and end calls,
    // and aborts on a breach.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.follow(&controller, allScreens);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    // A reset would make a view throw away and rebuild its rows, which is what this test rules
    // out; the count must stay at 0.
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);

    QList<TokenInfo> tokens;
    // Symbols run from T000 to T499, padded so that their alphabetical order is also their numeric
    // order. Balances are one more than the index, so row 7 shows "8".
    for (int i = 0; i < 500; ++i) {
        const QString symbol = QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
        tokens.append(token(symbol, kOther, QStringLiteral("asset/%1/t%2").arg(kOther).arg(i), 0, BigInt(i + 1)));
    }
    State::setTokens(controller, tokens);
    EXPECT_EQ(list.rowCount(), 500);
    // A signal per row would mean 500 updates for whoever watches the list; one range covers them
    // all.
    EXPECT_EQ(inserted.count(), 1) << "one insertion for the first fill";
    EXPECT_EQ(list.data(list.index(7), Qt::UserRole + 4).toString(), "8") << "value";

    inserted.clear();
    // Changed at index 250 before the removal at 3. That removal moves the token up by one, so the
    // change is expected at row 249.
    tokens[250] = tokens[250].withBalance(BigInt(9000));
    tokens.removeAt(3);
    State::setTokens(controller, tokens);
    // An equal list must raise no row signal, so the counts below hold for both calls together.
    State::setTokens(controller, tokens); // nothing new
    EXPECT_EQ(list.rowCount(), 499);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    // One changed row gives one signal. The rows that merely moved up after the removal must not
    // be reported as changed.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 249);
    EXPECT_EQ(list.data(list.index(249), Qt::UserRole + 4).toString(), "9,000");
    EXPECT_EQ(reset.count(), 0);

    State::setTokens(controller, {});
    // Emptying goes through the same list, and `hasAssets` turns false with it, as for a wallet
    // that holds nothing.
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(model.hasAssets());
}

} // namespace
} // namespace qelt
