#pragma once

#include "core/assets.h"
#include "elements/record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class AssetService;
class WalletController;
struct AssetFormSetup;

// State of the Create screen: one load of the assets overview at a time, and what its
// NFT and token tabs show, as lists that follow each new load row by row.
class AssetsScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // "loading", "failed" or "ready".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    // The node's own words behind errorText when it is worded plainly, else "".
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY changed)
    Q_PROPERTY(bool nftEnabled READ nftEnabled NOTIFY changed)
    Q_PROPERTY(bool tokensEnabled READ tokensEnabled NOTIFY changed)
    Q_PROPERTY(QVariantList nftFacts READ nftFacts NOTIFY changed)
    Q_PROPERTY(QVariantList tokenFacts READ tokenFacts NOTIFY changed)
    Q_PROPERTY(qelt::RecordListModel *collections READ collections CONSTANT)
    Q_PROPERTY(qelt::RecordListModel *heldNfts READ heldNfts CONSTANT)
    Q_PROPERTY(qelt::RecordListModel *createdTokens READ createdTokens CONSTANT)
    // The first `otherTokensShown` of the other tokens held (a wallet sent token spam
    // holds thousands), and how many there are in all.
    Q_PROPERTY(qelt::RecordListModel *otherTokens READ otherTokens CONSTANT)
    Q_PROPERTY(int otherTokensTotal READ otherTokensTotal NOTIFY changed)

public:
    explicit AssetsScreenModel(QObject *parent = nullptr);
    ~AssetsScreenModel() override;

    // The controller, and the service whose submissions make the screen reload. QML
    // models find them in their engine's wallet scope; the first load starts here.
    void attach(WalletController &controller, AssetService *service);
    void classBegin() override {}
    void componentComplete() override;

    QString state() const;
    const QString &errorText() const { return m_error; }
    const QString &errorDetail() const { return m_errorDetail; }
    const std::optional<AssetsOverview> &overview() const { return m_overview; }
    bool nftEnabled() const { return m_overview && m_overview->params.nftEnabled; }
    bool tokensEnabled() const { return m_overview && m_overview->params.tokensEnabled; }
    QVariantList nftFacts() const;
    QVariantList tokenFacts() const;
    RecordListModel *collections() const { return m_collections; }
    RecordListModel *heldNfts() const { return m_heldNfts; }
    RecordListModel *createdTokens() const { return m_createdTokens; }
    RecordListModel *otherTokens() const { return m_otherTokens; }
    int otherTokensTotal() const { return int(m_allOtherTokens.size()); }
    // How many other tokens the list shows at first, and how many more each time.
    static constexpr int kOtherTokensPage = 50;

    // Starts a new load of the overview, which replaces the one that runs.
    Q_INVOKABLE void reload();
    // Shows the next kOtherTokensPage of the other tokens held.
    Q_INVOKABLE void showMoreOtherTokens();

    // What the forms opened from the tabs are given (AssetFormSetup in a QVariant), from
    // the overview shown now; null when the record is not in it.
    Q_INVOKABLE QVariant createCollectionSetup() const;
    Q_INVOKABLE QVariant createTokenSetup() const;
    Q_INVOKABLE QVariant mintNftSetup(const QString &classId) const;
    Q_INVOKABLE QVariant mintTokensSetup(const QString &denom) const;
    // The details sheet of a held NFT, by its key in `heldNfts`.
    Q_INVOKABLE QVariant nftDetails(const QString &key) const;
    Q_INVOKABLE QVariant sendNftSetup(const QString &key) const;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load();
    void show();
    std::optional<NftClass> classOf(const QString &classId) const;
    void showHeldNfts();
    // The parameters, balance and address of the overview shown now (there must be one).
    AssetFormSetup baseSetup() const;

    QPointer<WalletController> m_controller;
    std::optional<AssetsOverview> m_overview;
    bool m_loading = false;
    quint64 m_generation = 0;
    QString m_error;
    QString m_errorDetail;
    RecordListModel *m_collections;
    RecordListModel *m_heldNfts;
    RecordListModel *m_createdTokens;
    RecordListModel *m_otherTokens;
    QList<QVariantMap> m_allOtherTokens;
    int m_otherTokensShown = kOtherTokensPage;
};

// State of "Your NFTs": the controller's held NFTs grouped by collection, following every
// refresh. Rows carry their group (`section`, `sectionTitle`, `sectionCount`) and where
// they sit in it (`first`, `last`).
class NftsScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(qelt::RecordListModel *nfts READ nfts CONSTANT)

public:
    explicit NftsScreenModel(QObject *parent = nullptr);
    void attach(WalletController &controller);
    void classBegin() override {}
    void componentComplete() override;

    RecordListModel *nfts() const { return m_nfts; }
    Q_INVOKABLE QVariant nftDetails(const QString &key) const;
    Q_INVOKABLE QVariant sendNftSetup(const QString &key) const;

private:
    void show();

    QPointer<WalletController> m_controller;
    RecordListModel *m_nfts;
};

// What the send form is given for a held NFT: the controller's current balance and
// address, the NFT and its collection record when known. Null when the NFT is unknown.
QVariant sendNftSetupFor(const WalletController &controller, const Nft &nft,
                         const std::optional<NftClass> &nftClass, const AssetParams &params = {});

} // namespace qelt
