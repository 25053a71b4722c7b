/*
 * Turns the wallet controller's state into the values the home screen shows. Each controller
 * notification runs update(), which copies the state into a HomeState, derives a complete HomeView
 * from it and replaces the old view. The free functions at the top build the parts of that view
 * from the snapshot alone, without touching the controller. Asset rows and history are compared
 * with their previous content before their own signals go out, while the general signal follows
 * each update. A model gets its controller either from follow() or, inside a QML engine, from the
 * wallet scope.
 */
#include "screens/home/home_screen_model.h"

#include "core/amounts.h"
#include "core/format.h"
#include "elements/navigation.h"
#include "elements/tx_presentation.h"
#include "elements/wallet_scope.h"
#include "wallet/record_variants.h"
#include "wallet/wallet_controller.h"

#include <QQmlEngine>
#include <QSet>

namespace qelt {

namespace {

// Tones that Theme.tone() turns into colours.
const QString kSuccess = QStringLiteral("success");
const QString kWarning = QStringLiteral("warning");
const QString kAccent = QStringLiteral("accent");

// Serves both as the name looked up among the existing screens and as the target of the identity
// entry, so the two can't drift apart.
const QString kIdentityScreen = QStringLiteral("IdentityScreen");

// The order of the tests decides. Being online wins over a leftover error, and being offline
// without an error means that no attempt has failed yet, hence "connecting". Only with an error
// present does an unreadable reply get told apart from an unreachable node.
NetworkPill networkPill(const HomeState &state)
{
    if (state.online)
        return {QStringLiteral("online"), kSuccess, state.chainId.value_or(QStringLiteral("online")),
                state.endpoint};
    if (!state.error)
        return {QStringLiteral("connecting"), kWarning, QStringLiteral("connecting"), state.endpoint};
    if (state.replyUnreadable)
        return {QStringLiteral("unreadable"), kWarning, QStringLiteral("unreadable"), state.endpoint};
    return {QStringLiteral("offline"), kAccent, QStringLiteral("offline"), state.endpoint};
}

QString tokenSubtitle(const TokenInfo &token, const QString &address)
{
    // The creator must be non-empty as well as equal, or a token without a creator would count as
    // the user's own while the wallet address is empty. Such a token falls through to its
    // denomination.
    if (!token.creator.isEmpty() && token.creator == address)
        return QStringLiteral("Created by you");
    if (!token.creator.isEmpty())
        return QStringLiteral("Issued by ") + shortAddress(token.creator, 9, 4);
    return token.denom;
}

// Sums up all NFTs in one row, counting distinct classes as collections. Three NFTs of classes a,
// a and b give "In 2 collections" with the value 3 and the unit "items"; a single NFT gives "In 1
// collection" and "item".
AssetRow nftRow(const QList<Nft> &nfts)
{
    QSet<QString> classes;
    for (const Nft &nft : nfts)
        classes.insert(nft.classId);
    const qsizetype k = classes.size();
    AssetRow row;
    row.kind = AssetRow::Kind::nfts;
    row.title = QStringLiteral("NFTs");
    row.subtitle = QStringLiteral("In %1 collection%2").arg(k).arg(k == 1 ? QString() : QStringLiteral("s"));
    row.value = QString::number(nfts.size());
    row.unit = nfts.size() == 1 ? QStringLiteral("item") : QStringLiteral("items");
    return row;
}

QString levelIcon(IdentityLevel level)
{
    // The switch has no default, so a compiler that checks enum switches can point out a newly
    // added level. Unregistered leaves the switch for the outline icon below.
    switch (level) {
    case IdentityLevel::registered: return QStringLiteral("badge");
    case IdentityLevel::verified: return QStringLiteral("verified");
    case IdentityLevel::unregistered: break;
    }
    return QStringLiteral("personOutline");
}

IdentityEntry identityEntry(const HomeState &state, bool screenExists)
{
    IdentityEntry entry;
    entry.title = QStringLiteral("Digital ID");
    entry.screen = screenExists ? kIdentityScreen : QString();
    // Without identity data the entry stays a plain tile: known remains false and the level word
    // empty. The subtitle depends on whether the node has been reached.
    if (!state.identity) {
        entry.tone = kAccent;
        entry.icon = QStringLiteral("badge");
        entry.subtitle = state.online ? QStringLiteral("Your identity level and limits")
                                      : QStringLiteral("Connecting to the network…");
        entry.trailing = screenExists ? QStringLiteral("chevron") : QString();
        return entry;
    }
    const IdentityInfo &identity = *state.identity;
    entry.known = true;
    entry.tone = identityLevelTone(identity.level);
    entry.icon = levelIcon(identity.level);
    entry.word = identityLevelLabel(identity.level);
    entry.subtitle = limitText(identity.transferLimit);
    // Registration is offered only to an unregistered identity that isn't revoked; a revoked one
    // gets the chevron. If the screen is absent, trailing stays empty, matching the empty screen
    // name set above.
    if (screenExists)
        entry.trailing = identity.level == IdentityLevel::unregistered && !identity.revoked
                             ? QStringLiteral("register")
                             : QStringLiteral("chevron");
    return entry;
}

// Lists the candidates in display order, with the role-dependent ones last. Whether their screens
// exist isn't checked here; HomeView::derive() filters the result.
QList<MenuEntry> menuEntries(const HomeState &state)
{
    QList<MenuEntry> entries{
        {QStringLiteral("create"), QStringLiteral("sparkles"), QStringLiteral("Create"),
         QStringLiteral("NFTs, tokens and signed documents"), QStringLiteral("AssetsScreen")},
        {QStringLiteral("contracts"), QStringLiteral("handshake"), QStringLiteral("Contracts"),
         QStringLiteral("Escrow: money held until you both agree"), QStringLiteral("ContractsScreen")},
        {QStringLiteral("verifyDocument"), QStringLiteral("checklist"), QStringLiteral("Verify document"),
         QStringLiteral("Check a page signed on norvale"), QStringLiteral("VerifyScreen")},
    };
    if (state.canVerifyPeople) {
        // The verifier record can be absent or nameless even when verifying is allowed, so the
        // subtitle has a general text to fall back on.
        const bool named = state.verifier && !state.verifier->name.isEmpty();
        entries.append({QStringLiteral("verifyPerson"), QStringLiteral("personCheck"),
                        QStringLiteral("Verify a person"),
                        named ? QStringLiteral("As ") + state.verifier->name
                              : QStringLiteral("Check an ID and mark it Verified"),
                        QStringLiteral("VerifyPersonScreen")});
    }
    if (state.isIdentityAdmin)
        entries.append({QStringLiteral("verifiers"), QStringLiteral("adminShield"), QStringLiteral("Verifiers"),
                        QStringLiteral("Admin: who may verify people"), QStringLiteral("VerifiersScreen")});
    return entries;
}

// The row as the list gives it to QML, keyed by its denomination ("nfts" for the NFT row).
QVariantMap assetRowMap(const AssetRow &row)
{
    const bool nfts = row.kind == AssetRow::Kind::nfts;
    // Apart from "key", the names here must match the field list given to RecordListModel in the
    // constructor. The key identifies a row between updates, so it must be unique: one row per
    // denomination, plus the single NFT row.
    return {
        {QStringLiteral("key"), nfts ? QStringLiteral("nfts") : row.denom},
        {QStringLiteral("kind"), nfts ? QStringLiteral("nfts") : QStringLiteral("token")},
        {QStringLiteral("symbol"), row.symbol},
        {QStringLiteral("title"), row.title},
        {QStringLiteral("subtitle"), row.subtitle},
        {QStringLiteral("value"), row.value},
        {QStringLiteral("unit"), row.unit},
        {QStringLiteral("denom"), row.denom},
    };
}

} // namespace

// Copies what the view needs, so that derive() works on plain data and can be run without a
// controller. Of the history only the size is taken; updateHistory() reads the records themselves.
HomeState HomeState::of(const WalletController &controller)
{
    HomeState state;
    state.address = controller.address();
    state.endpoint = controller.endpoint();
    state.online = controller.online();
    state.error = controller.error();
    state.chainId = controller.chainId();
    state.tokens = controller.tokens();
    state.nfts = controller.nfts();
    state.historyCount = controller.history().size();
    state.replyUnreadable = controller.replyUnreadable();
    state.identity = controller.identity();
    state.verifier = controller.verifier();
    state.isIdentityAdmin = controller.isIdentityAdmin();
    state.canVerifyPeople = controller.canVerifyPeople();
    return state;
}

HomeView HomeView::derive(const HomeState &state, const std::function<bool(const QString &)> &has)
{
    HomeView view;
    view.pill = networkPill(state);
    // An error that remains while the node is online raises no banner. The condition also
    // guarantees that the error has a value when the next line dereferences it.
    view.offlineBanner = !state.online && state.error.has_value();
    view.offlineText = view.offlineBanner ? *state.error : QString();

    for (const TokenInfo &token : state.tokens) {
        AssetRow row;
        row.symbol = token.symbol;
        row.title = token.name;
        row.subtitle = tokenSubtitle(token, state.address);
        row.value = formatUnits(token.balance, token.decimals);
        row.unit = token.symbol;
        row.denom = token.denom;
        view.assets.append(row);
    }
    // Appended after the tokens, and left out entirely when no NFT is held, so an empty asset list
    // means that the wallet has neither.
    if (!state.nfts.isEmpty())
        view.assets.append(nftRow(state.nfts));

    if (state.historyCount > 0)
        view.recentText = QStringLiteral("%1 recent").arg(state.historyCount);

    for (const MenuEntry &entry : menuEntries(state)) {
        // An empty function counts as "no screen exists", so the menu is then empty and the
        // identity entry leads nowhere.
        if (has && has(entry.screen))
            view.menu.append(entry);
    }
    view.identity = identityEntry(state, has && has(kIdentityScreen));
    view.verified = state.identity && state.identity->level == IdentityLevel::verified;
    return view;
}

// The list object is created once and handed to QML as a constant property. Later changes go
// through its rows, never through a new list.
HomeScreenModel::HomeScreenModel(QObject *parent)
    : QObject(parent)
    , m_assetList(new RecordListModel({QStringLiteral("kind"), QStringLiteral("symbol"), QStringLiteral("title"),
                                       QStringLiteral("subtitle"), QStringLiteral("value"), QStringLiteral("unit"),
                                       QStringLiteral("denom")},
                                      QStringLiteral("key"), this))
{
}

void HomeScreenModel::follow(WalletController *controller, std::function<bool(const QString &)> has)
{
    // Without this, a model switched to another controller would still update on signals from the
    // former one.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    m_has = std::move(has);
    if (m_controller)
        connect(m_controller, &WalletController::changed, this, &HomeScreenModel::update);
    // Fills the view at once instead of waiting for the next notification. With a null controller
    // this resets it to the defaults. The screen lookup must already be stored, because derive()
    // uses it.
    update();
}

void HomeScreenModel::followScope()
{
    // Called from both parser hooks: once a controller is set, the second call changes nothing,
    // and a controller given through follow() is kept. An object made outside a QML engine has no
    // scope to read.
    if (m_controller || !qmlEngine(this))
        return;
    WalletScope &scope = WalletScope::read(this);
    const Navigation *navigation = &scope.navigation;
    // The lambda keeps a bare pointer to the scope's navigation, which therefore has to outlive
    // the use of this lookup.
    follow(&scope.controller, [navigation](const QString &screen) { return navigation->has(screen); });
}

void HomeScreenModel::classBegin()
{
    // Read before the screen's bindings first evaluate, so that they start from the
    // controller's values.
    followScope();
}

void HomeScreenModel::componentComplete()
{
    // Covers the case where classBegin() found no engine yet.
    followScope();
}

void HomeScreenModel::update()
{
    HomeView view = m_controller ? HomeView::derive(HomeState::of(*m_controller), m_has) : HomeView();
    // Must be compared before the move below, which overwrites the old rows and empties the new
    // view.
    const bool assetsChanged = view.assets != m_view.assets;
    // Stored before any signal is emitted, so that bindings reading the getters in response see
    // the new values.
    m_view = std::move(view);
    updateHistory();
    if (assetsChanged) {
        QList<QVariantMap> rows;
        rows.reserve(m_view.assets.size());
        for (const AssetRow &row : std::as_const(m_view.assets))
            rows.append(assetRowMap(row));
        // The rows are in place before the signal, so hasAssets and the list agree when QML
        // reacts.
        m_assetList->setRows(std::move(rows));
        Q_EMIT assetRowsChanged();
    }
    Q_EMIT changed();
}

void HomeScreenModel::updateHistory()
{
    QList<ActivityEntry> entries;
    // Until the first load the entries stay empty, so the list doesn't show a history that hasn't
    // been read.
    if (m_controller && m_controller->loaded()) {
        const WalletController *controller = m_controller;
        const TokenLookup tokenFor = [controller](const QString &denom) { return controller->tokenFor(denom); };
        for (const TxRecord &record : m_controller->history()) {
            const TxAmount amount = txAmount(record, tokenFor);
            entries.append({record, amount.text, amount.unit});
        }
    }
    // The comparison covers the amount text and unit too. If a token's symbol becomes known later,
    // the same record yields a different entry and the tiles are rebuilt; otherwise the unchanged
    // list stops here.
    if (entries == m_history)
        return;
    m_history = std::move(entries);
    // Rebuilt together with m_history and in the same order, so history() can return the converted
    // list without converting on each read.
    m_historyVariant.clear();
    for (const ActivityEntry &entry : std::as_const(m_history))
        m_historyVariant.append(txRecordToVariant(entry.record));
    Q_EMIT historyChanged();
}

// Converts the already filtered menu of the current view, so QML receives only entries whose
// screens exist.
QVariantList HomeScreenModel::menuEntries() const
{
    QVariantList entries;
    for (const MenuEntry &entry : m_view.menu) {
        entries.append(QVariantMap{
            {QStringLiteral("key"), entry.key},
            {QStringLiteral("icon"), entry.icon},
            {QStringLiteral("title"), entry.title},
            {QStringLiteral("subtitle"), entry.subtitle},
            {QStringLiteral("screen"), entry.screen},
        });
    }
    return entries;
}

QVariantMap HomeScreenModel::identityEntry() const
{
    const IdentityEntry &entry = m_view.identity;
    return {
        {QStringLiteral("known"), entry.known},
        {QStringLiteral("tone"), entry.tone},
        {QStringLiteral("icon"), entry.icon},
        {QStringLiteral("title"), entry.title},
        {QStringLiteral("word"), entry.word},
        {QStringLiteral("subtitle"), entry.subtitle},
        {QStringLiteral("trailing"), entry.trailing},
        {QStringLiteral("screen"), entry.screen},
    };
}

} // namespace qelt
