#pragma once

#include "core/assets.h"
#include "core/history.h"
#include "core/identity.h"
#include "screens/assets/record_list_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qelt {

class WalletController;

// What the home screen reads from the controller.
struct HomeState {
    QString address;
    QString endpoint;
    bool online = false;
    std::optional<QString> error;
    std::optional<QString> chainId;
    QList<TokenInfo> tokens;
    QList<Nft> nfts;
    qsizetype historyCount = 0;
    // The last refresh failed on a reply that could not be read (the node is up).
    bool replyUnreadable = false;
    std::optional<IdentityInfo> identity;
    std::optional<Verifier> verifier;
    bool isIdentityAdmin = false;
    bool canVerifyPeople = false;

    static HomeState of(const WalletController &controller);
};

// The network pill of the title bar: "online", "connecting", "offline", or "unreadable"
// (amber: the node answers, but with replies the wallet cannot read).
struct NetworkPill {
    QString state;
    QString tone; // a colour name that Theme.tone() resolves
    QString label;
    QString tooltip;
};

// One row of the assets panel: a held token, or the NFT summary at the end.
struct AssetRow {
    enum class Kind { token, nfts };
    Kind kind = Kind::token;
    QString symbol; // the token badge's symbol; "" for the NFT row
    QString title;
    QString subtitle;
    QString value;
    QString unit;
    QString denom; // the token to send; "" for the NFT row

    bool operator==(const AssetRow &) const = default;
};

// A navigation entry of the side menu.
struct MenuEntry {
    QString key;
    QString icon; // a glyph name of Icons
    QString title;
    QString subtitle;
    QString screen;
};

// The identity entry at the end of the side menu: a plain navigation tile while the
// identity is unknown, the identity tile (level, limit) once it is known.
struct IdentityEntry {
    bool known = false;
    QString tone; // a colour name that Theme.tone() resolves
    QString icon;
    QString title;
    QString word; // the level word; "" while unknown
    QString subtitle;
    // "register", "chevron" or "" when the entry leads nowhere.
    QString trailing;
    // The screen a tap opens; "" when it opens none.
    QString screen;
};

// Everything the home screen derives from the controller.
struct HomeView {
    NetworkPill pill;
    bool offlineBanner = false;
    QString offlineText;
    QList<AssetRow> assets;
    QString recentText;
    QList<MenuEntry> menu;
    IdentityEntry identity;
    bool verified = false;

    // `has` tells whether a screen type exists; entries leading to absent screens are left out.
    static HomeView derive(const HomeState &state, const std::function<bool(const QString &)> &has);
};

// One tile of the activity list: the record and the amount it shows, which also depends
// on the token metadata cached when the tile was made.
struct ActivityEntry {
    TxRecord record;
    QString amountText;
    QString amountUnit;

    bool operator==(const ActivityEntry &) const = default;
};

// The view model of the home screen: follows the controller of its engine's wallet scope
// and gives the screen its derived values. QML reads the values as JS objects.
//
// The controller notifies after every poll, changed or not. The lists that QML builds
// items from (`history`, `assetList`) have signals of their own, emitted only when their
// content differs, so that a poll that brings nothing new leaves the tiles and rows as
// they are. `history` stays empty until the controller's first refresh.
class HomeScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString pillState READ pillState NOTIFY changed)
    Q_PROPERTY(QString pillTone READ pillTone NOTIFY changed)
    Q_PROPERTY(QString pillLabel READ pillLabel NOTIFY changed)
    Q_PROPERTY(QString pillTooltip READ pillTooltip NOTIFY changed)
    Q_PROPERTY(bool offlineBanner READ offlineBanner NOTIFY changed)
    Q_PROPERTY(QString offlineText READ offlineText NOTIFY changed)
    // One row per held token, then the NFT summary: {kind, symbol, title, subtitle,
    // value, unit, denom}, edited in place as the controller's lists change.
    Q_PROPERTY(qelt::RecordListModel *assetList READ assetList CONSTANT)
    Q_PROPERTY(bool hasAssets READ hasAssets NOTIFY assetRowsChanged)
    Q_PROPERTY(QVariantList history READ history NOTIFY historyChanged)
    Q_PROPERTY(QString recentText READ recentText NOTIFY changed)
    Q_PROPERTY(QVariantList menuEntries READ menuEntries NOTIFY changed)
    Q_PROPERTY(QVariantMap identityEntry READ identityEntry NOTIFY changed)
    Q_PROPERTY(bool verified READ verified NOTIFY changed)
    // Whether these screens exist yet: the title bar's buttons, the banner's action and
    // the NFT row's target.
    Q_PROPERTY(bool canConnectDapp READ canConnectDapp NOTIFY changed)
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings NOTIFY changed)
    Q_PROPERTY(bool canOpenNfts READ canOpenNfts NOTIFY changed)

public:
    explicit HomeScreenModel(QObject *parent = nullptr);

    // Follows `controller` with `has` for the screens that exist (tests; QML uses the scope).
    void follow(WalletController *controller, std::function<bool(const QString &)> has);

    const HomeView &view() const { return m_view; }

    QString pillState() const { return m_view.pill.state; }
    QString pillTone() const { return m_view.pill.tone; }
    QString pillLabel() const { return m_view.pill.label; }
    QString pillTooltip() const { return m_view.pill.tooltip; }
    bool offlineBanner() const { return m_view.offlineBanner; }
    QString offlineText() const { return m_view.offlineText; }
    RecordListModel *assetList() const { return m_assetList; }
    QVariantList history() const { return m_historyVariant; }
    bool hasAssets() const { return !m_view.assets.isEmpty(); }
    QString recentText() const { return m_view.recentText; }
    QVariantList menuEntries() const;
    QVariantMap identityEntry() const;
    bool verified() const { return m_view.verified; }
    bool canConnectDapp() const { return m_has && m_has(QStringLiteral("ConnectDappScreen")); }
    bool canOpenSettings() const { return m_has && m_has(QStringLiteral("SettingsScreen")); }
    bool canOpenNfts() const { return m_has && m_has(QStringLiteral("NftsScreen")); }

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void assetRowsChanged();
    void historyChanged();

private:
    void update();
    void updateHistory();
    void followScope();

    QPointer<WalletController> m_controller;
    std::function<bool(const QString &)> m_has;
    HomeView m_view;
    QList<ActivityEntry> m_history;
    RecordListModel *m_assetList;
    QVariantList m_historyVariant;
};

} // namespace qelt
