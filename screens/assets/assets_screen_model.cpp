/*
 * Turns wallet data into list rows for two QML screens and into setups for the forms they open.
 * The Create screen awaits an overview from the controller, keeps it in m_overview, and fills its
 * four lists from it; a submission reported by the service starts a new load. The screen of held
 * NFTs loads nothing itself and regroups the controller's list whenever the controller changes. In
 * both, QML passes back a row's key, class ID or denom, and the record is looked up again in the
 * current data, so an outdated one yields null.
 */
#include "screens/assets/assets_screen_model.h"

#include "core/amounts.h"
#include "core/errors.h"
#include "elements/wallet_scope.h"
#include "screens/assets/asset_form_model.h"
#include "screens/assets/asset_rows.h"
#include "wallet/asset_service.h"
#include "wallet/wallet_controller.h"

namespace qelt {

namespace {

// Role names match the keys of the row maps built for these lists, so a new key in a row needs its
// role here as well.
const QStringList kCollectionRoles{"key", "badge", "name", "classId", "chips", "reason", "canMint"};
const QStringList kTokenRoles{"key",     "denom",       "symbol",  "name",    "issuer",   "balanceText",
                              "chips",   "tokenIdText", "hasMint", "canMint", "mintLabel"};
// Both screens use these roles, but only NftsScreenModel::show() fills those from "section" on.
const QStringList kNftRoles{"key",     "classId", "nftId", "title", "subtitle", "soulbound",
                            "section", "sectionTitle", "sectionCount", "first", "last"};

QVariantMap fact(const QString &label, const QString &value)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
}

// The controller's record of a held NFT's collection, none when it has none.
std::optional<NftClass> knownClass(const WalletController *controller, const QString &classId)
{
    if (!controller)
        return std::nullopt;
    const auto known = controller->nftClasses().constFind(classId);
    // The record is returned as a copy, so it stays valid when the controller replaces its map.
    return known != controller->nftClasses().cend() ? std::optional<NftClass>(*known) : std::nullopt;
}

// Compares keys made by nftKey(), the same form as the rows carry, and gives the first match.
std::optional<Nft> findNft(const QList<Nft> &nfts, const QString &key)
{
    for (const Nft &nft : nfts) {
        if (nftKey(nft) == key)
            return nft;
    }
    return std::nullopt;
}

} // namespace

QVariant sendNftSetupFor(const WalletController &controller, const Nft &nft,
                         const std::optional<NftClass> &nftClass, const AssetParams &params)
{
    AssetFormSetup setup;
    setup.params = params;
    // A balance not yet known becomes 0, which the form treats as too little for any total above
    // 0.
    setup.balance = controller.balance().value_or(0);
    setup.address = controller.address();
    setup.nft = nft;
    setup.nftClass = nftClass;
    return QVariant::fromValue(setup);
}

// ---- the Create screen ----------------------------------------------------------------

AssetsScreenModel::AssetsScreenModel(QObject *parent)
    : QObject(parent),
      m_collections(new RecordListModel(kCollectionRoles, QStringLiteral("key"), this)),
      m_heldNfts(new RecordListModel(kNftRoles, QStringLiteral("key"), this)),
      m_createdTokens(new RecordListModel(kTokenRoles, QStringLiteral("key"), this)),
      m_otherTokens(new RecordListModel(kTokenRoles, QStringLiteral("key"), this))
{
}

AssetsScreenModel::~AssetsScreenModel() = default;

void AssetsScreenModel::attach(WalletController &controller, AssetService *service)
{
    m_controller = &controller;
    // Without a service the screen still loads, but no submission makes it reload.
    if (service)
        connect(service, &AssetService::submitted, this, &AssetsScreenModel::reload);
    // The collection records of held NFTs arrive with the controller's refreshes.
    connect(&controller, &WalletController::changed, this, &AssetsScreenModel::showHeldNfts);
    reload();
}

void AssetsScreenModel::componentComplete()
{
    if (m_controller)
        return;
    WalletScope &scope = WalletScope::read(this);
    attach(scope.controller, scope.assets);
}

QString AssetsScreenModel::state() const
{
    // Loading outranks the rest, so a reload hides an earlier error. "ready" needs both an
    // overview and no error: after a failed reload the state is "failed" although the old overview
    // is kept.
    if (m_loading)
        return QStringLiteral("loading");
    return m_error.isEmpty() && m_overview ? QStringLiteral("ready") : QStringLiteral("failed");
}

QVariantList AssetsScreenModel::nftFacts() const
{
    // Until an overview has arrived the fees come from default-constructed parameters.
    const AssetParams params = m_overview ? m_overview->params : AssetParams();
    return {fact(QStringLiteral("New collection"), AssetFormModel::qelt(params.classFee)),
            fact(QStringLiteral("Each NFT"), AssetFormModel::qelt(params.nftMintFee))};
}

QVariantList AssetsScreenModel::tokenFacts() const
{
    const AssetParams params = m_overview ? m_overview->params : AssetParams();
    return {fact(QStringLiteral("Create, or each mint"), AssetFormModel::qelt(params.tokenMintFee)),
            fact(QStringLiteral("Amount per mint"), QStringLiteral("Any"))};
}

void AssetsScreenModel::reload()
{
    if (m_controller)
        load();
}

// Loads may overlap; a newer one does not stop the older, whose result is dropped by its number.
// If load 1 is suspended when reload() starts load 2, m_generation becomes 2; load 1 then resumes
// with 1, sees the difference and leaves, and m_loading stays true for load 2.
QCoro::Task<> AssetsScreenModel::load()
{
    const QPointer<AssetsScreenModel> self(this);
    const QPointer<WalletController> controller = m_controller;
    const quint64 generation = ++m_generation;
    m_loading = true;
    Q_EMIT changed();
    std::optional<AssetsOverview> overview;
    QString error;
    QString detail;
    try {
        overview = co_await controller->loadAssets();
    } catch (...) {
        // The controller may have gone during the wait, so it is checked again before its endpoint
        // is read.
        error = describeError(std::current_exception(), controller ? controller->endpoint() : QString());
        detail = nodeTextBehind(std::current_exception());
    }
    // Gone, or replaced by a later load.
    if (!self || generation != m_generation)
        co_return;
    m_loading = false;
    m_error = error;
    m_errorDetail = detail;
    // A failed load leaves the last overview in place, and the lists and form setups go on using
    // it.
    if (overview)
        m_overview = std::move(overview);
    // The lists are rebuilt before changed() goes out, because otherTokensTotal is read from what
    // show() stores.
    show();
    Q_EMIT changed();
}

std::optional<NftClass> AssetsScreenModel::classOf(const QString &classId) const
{
    // The overview's own collections come first; the controller's map serves for those that it
    // lacks.
    if (m_overview) {
        for (const NftClass &c : m_overview->classes) {
            if (c.id == classId)
                return c;
        }
    }
    return knownClass(m_controller, classId);
}

void AssetsScreenModel::show()
{
    if (!m_overview)
        return;
    const AssetsOverview &o = *m_overview;
    const QString address = m_controller ? m_controller->address() : QString();

    QList<QVariantMap> collections;
    for (const NftClass &c : o.classes)
        collections.append(collectionRow(c, int(o.nftsIn(c).size()), canMintInto(o.params, c)));
    m_collections->setRows(collections);

    showHeldNfts();

    QList<QVariantMap> created;
    QList<QVariantMap> others;
    for (const TokenInfo &t : o.tokens) {
        // The check for an empty address keeps a token with an empty creator out of the created
        // list when no address is known.
        if (!address.isEmpty() && t.creator == address)
            created.append(tokenRow(t, address, true, canMintToken(o.params, t, address)));
        else
            others.append(tokenRow(t, address, false, false));
    }
    m_createdTokens->setRows(created);
    // The full list is kept so that more rows can be shown without a load. m_otherTokensShown is
    // not reset here, so a list the user has extended stays extended after a reload.
    m_allOtherTokens = std::move(others);
    m_otherTokens->setRows(m_allOtherTokens.mid(0, m_otherTokensShown));
}

void AssetsScreenModel::showHeldNfts()
{
    // The controller can signal a change before the first overview has arrived, and then there is
    // nothing to show.
    if (!m_overview)
        return;
    QList<QVariantMap> held;
    // The collection records of held NFTs come from the controller's map.
    for (const Nft &nft : m_overview->nfts)
        held.append(nftRow(nft, knownClass(m_controller, nft.classId)));
    m_heldNfts->setRows(held);
}

// Raises the limit by one page and cuts the list anew. With 120 other tokens the limit goes 50,
// 100, 150; at 150 mid() gives all 120, and a further call returns at once as 150 >= 120.
void AssetsScreenModel::showMoreOtherTokens()
{
    if (m_otherTokensShown >= m_allOtherTokens.size())
        return;
    m_otherTokensShown += kOtherTokensPage;
    m_otherTokens->setRows(m_allOtherTokens.mid(0, m_otherTokensShown));
    Q_EMIT changed();
}

QVariant AssetsScreenModel::createCollectionSetup() const
{
    // A QVariant holding nullptr reaches QML as null, while an empty QVariant would arrive as
    // undefined.
    if (!m_overview)
        return QVariant::fromValue(nullptr);
    AssetFormSetup setup = baseSetup();
    for (const NftClass &c : m_overview->classes)
        setup.ownClassIds.insert(c.id);
    return QVariant::fromValue(setup);
}

AssetFormSetup AssetsScreenModel::baseSetup() const
{
    AssetFormSetup setup;
    setup.params = m_overview->params;
    // The balance is the one loaded with the overview, unlike sendNftSetupFor(), which asks the
    // controller for its current one.
    setup.balance = m_overview->nativeBalance;
    setup.address = m_controller ? m_controller->address() : QString();
    return setup;
}

QVariant AssetsScreenModel::createTokenSetup() const
{
    if (!m_overview)
        return QVariant::fromValue(nullptr);
    return QVariant::fromValue(baseSetup());
}

QVariant AssetsScreenModel::mintNftSetup(const QString &classId) const
{
    if (!m_overview)
        return QVariant::fromValue(nullptr);
    // Finding the collection is the sole condition here; whether minting is allowed was worked out
    // for the row's canMint in show().
    for (const NftClass &c : m_overview->classes) {
        if (c.id == classId) {
            AssetFormSetup setup = baseSetup();
            setup.nftClass = c;
            return QVariant::fromValue(setup);
        }
    }
    return QVariant::fromValue(nullptr);
}

QVariant AssetsScreenModel::mintTokensSetup(const QString &denom) const
{
    if (!m_overview)
        return QVariant::fromValue(nullptr);
    for (const TokenInfo &t : m_overview->tokens) {
        if (t.denom == denom) {
            AssetFormSetup setup = baseSetup();
            setup.token = t;
            return QVariant::fromValue(setup);
        }
    }
    return QVariant::fromValue(nullptr);
}

QVariant AssetsScreenModel::nftDetails(const QString &key) const
{
    const std::optional<Nft> nft = m_overview ? findNft(m_overview->nfts, key) : std::nullopt;
    if (!nft)
        return QVariant::fromValue(nullptr);
    // The qualified name is needed: inside the class, nftDetails alone would find this method and
    // not the free function.
    return qelt::nftDetails(*nft, knownClass(m_controller, nft->classId));
}

QVariant AssetsScreenModel::sendNftSetup(const QString &key) const
{
    const std::optional<Nft> nft = m_overview ? findNft(m_overview->nfts, key) : std::nullopt;
    if (!nft || !m_controller)
        return QVariant::fromValue(nullptr);
    // Uses classOf() and not just the controller's map, so a collection known only from the
    // overview still reaches the form.
    return sendNftSetupFor(*m_controller, *nft, classOf(nft->classId), m_overview->params);
}

// ---- Your NFTs ------------------------------------------------------------------------

NftsScreenModel::NftsScreenModel(QObject *parent)
    : QObject(parent), m_nfts(new RecordListModel(kNftRoles, QStringLiteral("key"), this))
{
}

void NftsScreenModel::attach(WalletController &controller)
{
    // Cuts the earlier controller's signals, so that only the new one drives the list.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = &controller;
    connect(&controller, &WalletController::changed, this, &NftsScreenModel::show);
    // Fills the list now, as the signal comes only with the controller's next change.
    show();
}

void NftsScreenModel::componentComplete()
{
    if (!m_controller)
        attach(WalletScope::read(this).controller);
}

void NftsScreenModel::show()
{
    if (!m_controller)
        return;
    const QList<Nft> &nfts = m_controller->nfts();
    // Groups in the order of their first NFT.
    QStringList order;
    // The map sorts by class ID, so `order` has to remember which group came first. NFTs of
    // classes b, a, b give section b with two rows and then section a with one.
    QMap<QString, QList<Nft>> groups;
    for (const Nft &nft : nfts) {
        // This test must come before the append below, because operator[] creates the missing
        // group and the class would then never enter `order`.
        if (!groups.contains(nft.classId))
            order.append(nft.classId);
        groups[nft.classId].append(nft);
    }
    QList<QVariantMap> rows;
    for (const QString &classId : order) {
        const std::optional<NftClass> c = knownClass(m_controller, classId);
        const QList<Nft> &members = groups[classId];
        for (qsizetype i = 0; i < members.size(); ++i) {
            QVariantMap row = nftRow(members[i], c);
            row.insert(QStringLiteral("section"), classId);
            // Without a collection record the class ID serves as the title.
            row.insert(QStringLiteral("sectionTitle"), c ? c->name : classId);
            row.insert(QStringLiteral("sectionCount"), QString::number(members.size()));
            row.insert(QStringLiteral("first"), i == 0);
            // An NFT alone in its group is both first and last.
            row.insert(QStringLiteral("last"), i == members.size() - 1);
            rows.append(row);
        }
    }
    m_nfts->setRows(rows);
}

QVariant NftsScreenModel::nftDetails(const QString &key) const
{
    const std::optional<Nft> nft = m_controller ? findNft(m_controller->nfts(), key) : std::nullopt;
    if (!nft)
        return QVariant::fromValue(nullptr);
    return qelt::nftDetails(*nft, knownClass(m_controller, nft->classId));
}

QVariant NftsScreenModel::sendNftSetup(const QString &key) const
{
    const std::optional<Nft> nft = m_controller ? findNft(m_controller->nfts(), key) : std::nullopt;
    if (!nft)
        return QVariant::fromValue(nullptr);
    // No parameters are passed, so the setup carries default ones; the Create screen passes those
    // of its overview.
    return sendNftSetupFor(*m_controller, *nft, knownClass(m_controller, nft->classId));
}

} // namespace qelt
