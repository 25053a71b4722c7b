#pragma once

// WalletController: the one state object of the application.
//
// How QML uses it
// ---------------
// The controller is a plain QObject in the `wallet` library (no QtQml dependency).
// The app registers the one instance as a QML singleton through a foreign type, e.g.
//
//     struct WalletForeign {
//         Q_GADGET
//         QML_FOREIGN(qelt::WalletController)
//         QML_NAMED_ELEMENT(Wallet)
//         QML_SINGLETON
//     public:
//         static qelt::WalletController *create(QQmlEngine *, QJSEngine *);  // the instance,
//     };                                                                  // CppOwnership
//
// Fields are read-only properties; every change ends with one `changed()` signal, so a
// binding such as `text: Wallet.endpoint` follows the controller. Values that may be
// absent read as "" (texts, amounts) or null (records). Amounts are decimal texts of base
// units; lists hold one JS object per record (see the record's `*ToVariant` below).
//
// Asynchronous operations are C++ coroutines (QCoro::Task). View models in C++ co_await
// them directly and word failures with describeError(). QML that has no view model uses
// the `start*` invokables: each starts the coroutine and ends with its own `*Finished`
// signal, which carries "" on success or the text to show on failure. The signal always
// comes from the event loop, never from inside the `start*` call itself:
//
//     Button { onClicked: Wallet.startSaveWallet(phrase.text) }
//     Connections {
//         target: Wallet
//         function onSaveWalletFinished(error) { if (error !== "") Toasts.showError(error) }
//     }
//
// Only the caller that started an operation should act on its signal (keep a "busy"
// flag on the screen). `refresh` and `reload` never fail; watch `refreshing` instead.

#include "core/assets.h"
#include "core/bigint.h"
#include "core/history.h"
#include "core/identity.h"
#include "core/keys.h"
#include "core/tx.h"
#include "wallet/pending_transactions.h"
#include "wallet/record_variants.h"

#include <QHash>
#include <functional>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace qelt {

class CosmosClient;
class SecureStore;

// What start-up found: still reading the store, no wallet here, a wallet unlocked.
// `locked`: a wallet is kept under the app lock's passphrase and no key is in memory.
enum class WalletStatus { loading, empty, ready, locked };

// Progress of a submission, reported in this order.
enum class SendStage { signing, broadcasting, confirming };
// The stage callback of a submission, tied to the object that asked for it: once that
// object is gone the callback is dropped, so a screen closed while its transaction is
// still on the way is never called back. An empty callback reports nothing.
class StageCallback {
public:
    StageCallback() = default;
    template <typename F>
    StageCallback(const QObject *context, F &&fn)
        : m_context(context), m_fn(std::forward<F>(fn)), m_bound(context != nullptr) {}

    explicit operator bool() const { return bool(m_fn) && (!m_bound || !m_context.isNull()); }
    void operator()(SendStage stage) const
    {
        if (*this)
            m_fn(stage);
    }

private:
    QPointer<const QObject> m_context;
    std::function<void(SendStage)> m_fn;
    bool m_bound = false;
};
// What a screen shows on its action button while a submission is at `stage`.
QString stageText(SendStage stage);

// The text a screen shows for a failure. `endpoint` names the node in network failures.
QString describeError(std::exception_ptr error, const QString &endpoint);
QString describeError(const std::exception &error, const QString &endpoint);

// What the controller needs from the WalletConnect session service. The service itself
// lives beside the controller (wallet/); until it is attached the controller has none
// started and nothing to disconnect.
class WalletConnectHandle {
public:
    virtual ~WalletConnectHandle() = default;
    virtual bool isStarted() const = 0;
    // Starts the service; the controller does not wait for it.
    virtual void start() = 0;
    virtual QCoro::Task<> disconnectAll() = 0;
};

// What the controller needs from the sealed store of original pages.
class OriginalsHandle {
public:
    virtual ~OriginalsHandle() = default;
    // Deletes the sealed original of one signed page.
    virtual QCoro::Task<> remove(QString address, QString hash) = 0;
};

class WalletController : public QObject {
    Q_OBJECT

    // QML view of the fields. C++ callers use the typed accessors further down.
    Q_PROPERTY(QString status READ statusName NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString endpoint READ endpoint NOTIFY changed)
    Q_PROPERTY(QString chainId READ chainIdText NOTIFY changed)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString balance READ balanceText NOTIFY changed)
    Q_PROPERTY(QVariantList tokens READ tokensVariant NOTIFY changed)
    Q_PROPERTY(QVariantList nfts READ nftsVariant NOTIFY changed)
    Q_PROPERTY(QVariantMap nftClasses READ nftClassesVariant NOTIFY changed)
    Q_PROPERTY(QVariantList history READ historyVariant NOTIFY changed)
    Q_PROPERTY(QVariant identity READ identityVariant NOTIFY changed)
    Q_PROPERTY(QVariant identityParams READ identityParamsVariant NOTIFY changed)
    Q_PROPERTY(QVariant verifier READ verifierVariant NOTIFY changed)
    Q_PROPERTY(QVariant identityDetails READ identityDetailsVariant NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayNameText NOTIFY changed)
    Q_PROPERTY(bool isIdentityAdmin READ isIdentityAdmin NOTIFY changed)
    Q_PROPERTY(bool canVerifyPeople READ canVerifyPeople NOTIFY changed)
    Q_PROPERTY(QString registerFee READ registerFeeText NOTIFY changed)
    // The account's transactions of unknown outcome, and those found never sent, newest
    // first: {hash, summary, amountText, recipient, time, state ("pending" / "notSent"),
    // reason}.
    Q_PROPERTY(QVariantList pending READ pendingVariant NOTIFY changed)
    // What a confirmation that moves money says while a transaction is pending ("" when
    // none is): "A payment of 12.5 Qelt to cosmos1…f3a6z from 14:02 is still pending.
    // Sending again may pay twice."
    Q_PROPERTY(QString pendingWarning READ pendingWarning NOTIFY changed)
    // The last refresh failed on a reply the wallet could not read (the node is up but
    // says nothing usable): `error` says so and the last good data stay.
    Q_PROPERTY(bool replyUnreadable READ replyUnreadable NOTIFY changed)

public:
    // `storage` must outlive the controller. Reads nothing; call init().
    explicit WalletController(SecureStore &storage, QObject *parent = nullptr);
    ~WalletController() override;

    // ---- fields -------------------------------------------------------------------
    SecureStore &storage() const { return m_storage; }
    CosmosClient &client() const { return *m_client; }
    const std::optional<WalletKey> &key() const { return m_key; }
    WalletStatus status() const { return m_status; }
    QString address() const;
    const QString &endpoint() const { return m_endpoint; }
    const std::optional<QString> &chainId() const { return m_chainId; }
    bool refreshing() const { return m_refreshing; }
    bool loaded() const { return m_loaded; }
    bool online() const { return m_online; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<BigInt> &balance() const { return m_balance; }
    const QList<TokenInfo> &tokens() const { return m_tokens; }
    const QList<Nft> &nfts() const { return m_nfts; }
    const QMap<QString, NftClass> &nftClasses() const { return m_nftClasses; }
    const QList<TxRecord> &history() const { return m_history; }
    const std::optional<IdentityInfo> &identity() const { return m_identity; }
    const std::optional<IdentityParams> &identityParams() const { return m_identityParams; }
    const std::optional<Verifier> &verifier() const { return m_verifier; }
    const std::optional<IdentityDetails> &identityDetails() const { return m_identityDetails; }
    const QMap<QString, TokenInfo> &tokenMeta() const { return m_tokenMeta; }
    const QMap<QString, NftClass> &classMeta() const { return m_classMeta; }
    // The refresh timer runs (from init or saveWallet until removeWallet).
    bool isPolling() const { return m_pollTimer != nullptr; }

    // The registered name of the account, none when there is none.
    std::optional<QString> displayName() const;
    // The cached metadata of an asset denomination, none when not cached.
    std::optional<TokenInfo> tokenFor(const QString &denom) const;
    bool isIdentityAdmin() const;
    bool canVerifyPeople() const;
    // The identity module's registration fee in qelm, 0 without parameters.
    BigInt registerFee() const;

    // ---- lifecycle ----------------------------------------------------------------
    // Reads the endpoint and the phrase and unlocks. Never fails; failures end in `error`.
    // Each read of the store has storeReadLimit() to answer; a store that stays silent
    // leaves the status `loading` with the "Could not read secure storage" error, so that
    // no new wallet is offered over one the store may still hold.
    QCoro::Task<> init();
    // Stores a new or imported wallet and makes it current.
    // FormatError "That recovery phrase is not valid. Check the words and their order."
    QCoro::Task<> saveWallet(QString phrase);
    // Forgets the wallet and everything kept for it (endpoint and document types stay).
    QCoro::Task<> removeWallet();
    // The stored recovery phrase, or none. For C++ only: the phrase never goes to QML (the
    // backup screen's model reads it and keeps it in a buffer it wipes).
    QCoro::Task<std::optional<QString>> readMnemonic();

    // ---- the app lock -------------------------------------------------------------
    // The keychain key of the phrase sealed under the lock's passphrase.
    static QString sealedMnemonicKey();
    // Locks an open wallet: the refresh stops, the key is wiped, the status is `locked`.
    void lock();
    // Opens a locked wallet with its phrase (unsealed by the app lock) and refreshes.
    QCoro::Task<> openLocked(QString phrase);
    // While the lock is on, "Show recovery phrase" reads the phrase from here: the lock
    // hands it over once, after its passphrase was given.
    void setSealedPhraseSource(std::function<std::optional<QString>()> source);

    // ---- chain state --------------------------------------------------------------
    // The chain state that a successful refresh stores in one step.
    struct ChainData {
        std::optional<BigInt> balance;
        QList<TokenInfo> tokens;
        QList<Nft> nfts;
        QMap<QString, NftClass> nftClasses;
        QList<TxRecord> history;
        std::optional<IdentityInfo> identity;
        std::optional<IdentityParams> identityParams;
        std::optional<Verifier> verifier;
    };
    ChainData chainData() const;
    // Stores `data` as a successful refresh does (loaded, online, no error) and notifies.
    // refresh() ends here; a caller without a node (a screen's test) puts state in place.
    void storeChainData(ChainData data);
    // Makes `key` the open wallet's key without reading or writing the store and without
    // starting the refresh: an account put in place by a caller without a node.
    void adoptKey(WalletKey key);
    // Adds looked-up metadata to the caches, as the refresh's look-ups do.
    void cacheMetadata(const QMap<QString, TokenInfo> &tokens, const QMap<QString, NftClass> &classes);

    // Updates the chain state and notifies. Never fails.
    QCoro::Task<> refresh();
    // Empties the metadata caches and the waits of failed look-ups, then refreshes.
    QCoro::Task<> reload();
    // Loads the metadata of the asset denominations not cached yet, so that tokenFor()
    // knows them; failed lookups stay unknown (and wait, as the refresh's do). Notifies
    // when any was added. Never fails.
    QCoro::Task<> loadTokenMetadata(QList<QString> denoms);
    // Everything the assets screen shows. Fails when a query fails; a held token that the
    // node does not know (token spam) stands as unknown instead of failing the whole.
    QCoro::Task<AssetsOverview> loadAssets();

    // Signs, broadcasts and confirms one transaction; gives its hash (computed on the
    // device before broadcasting). The transaction carries a timeout height (the latest
    // height plus timeoutBlocks()), so that its outcome becomes certain in bounded time.
    // Before any byte leaves it is kept as a pending record. Fails before anything is
    // sent (no account; the node's own refusal of this transaction, NodeRefusal; no
    // connection made, ConnectFailed), and the record goes. Once the bytes may have left
    // (any other failure of the broadcast, including an error status and the refusals
    // of a second copy) it is looked for by its hash: it fails only with the included
    // transaction's own failure ("code {code}" without a log) or with
    // CosmosClient::notConfirmedText(), and then the record stays for refresh() to resolve.
    QCoro::Task<QString> submit(QList<EncodedMsg> messages, StageCallback onStage = {},
                                quint64 gasLimit = 200000, QString memo = QString());

    // ---- transactions of unknown outcome -----------------------------------------------
    // The open account's records, newest first.
    QList<PendingTx> pendingTransactions() const;
    QString pendingWarning() const;
    // Broadcasts a pending record's own signed bytes again (never a new signature, so it
    // can never pay twice) and waits for it as submit() does; gives its hash. Fails with
    // notConfirmedText() while it is not seen (the record stays), with the included
    // transaction's failure, or with StateError when there is no such pending record.
    QCoro::Task<QString> retryPending(QString hash);
    // Forgets a record found "Not sent".
    void dismissPending(const QString &hash);
    // Where the records are kept; none (memory only) until set.
    void setPendingFile(const QString &file);
    bool replyUnreadable() const { return m_replyUnreadable; }
    // The network state after a reply that could not be read.
    static QString unreadableReplyText();
    // A record becomes "Not sent" only after the evidence (its sequence used by another
    // transaction, or its timeout height passed, while its hash stays unknown) has held
    // for this long, so that a node whose index of transactions lags behind its blocks
    // cannot make the wallet say "Not sent" of one that landed.
    static constexpr std::chrono::seconds kNotSentGrace{90};
    void setNotSentGrace(std::chrono::milliseconds grace) { m_notSentGrace = grace; }
    // Blocks that a transaction stays valid past the latest height (kTimeoutBlocks unless
    // a test on a fast devnet changes it).
    quint64 timeoutBlocks() const { return m_timeoutBlocks; }
    void setTimeoutBlocks(quint64 blocks) { m_timeoutBlocks = blocks; }

    // ---- transfers ----------------------------------------------------------------------
    // Sends `amount` base units of `denom` from the wallet's address to the trimmed
    // recipient in one bank message, with the trimmed memo and the default gas limit.
    // Gives the transaction hash; failures of submit() pass through unchanged.
    QCoro::Task<QString> send(BigInt amount, QString denom, QString memo, StageCallback onStage,
                              QString recipient);

    // ---- node ---------------------------------------------------------------------
    // Switches to the node at `url`, stores it and refreshes.
    QCoro::Task<> setEndpoint(QString url);
    // "{chainId}, block {height}" of the node at `url`, or ChainException with the
    // worded failure. Touches nothing of the controller.
    QCoro::Task<QString> testEndpoint(QString url);

    // ---- identity details ----------------------------------------------------------------
    // The secure-store key of an account's identity details ("qelt.identity.{address}").
    static QString identityStoreKey(const QString &address) { return kIdentity(address); }
    // The own details after a registration (IdentityService); notifies.
    void setIdentityDetails(std::optional<IdentityDetails> details);

    // ---- services beside the controller ------------------------------------------------
    void setWalletConnect(WalletConnectHandle *service) { m_wc = service; }
    void setOriginals(OriginalsHandle *originals) { m_originals = originals; }
    // The chain client of the moment, shared: a service's query keeps it alive while the
    // endpoint changes.
    std::shared_ptr<CosmosClient> sharedClient() const { return m_client; }

    // ---- the signed-page store's keys (the attest service keeps the records) -----------------
    // "qelt.attest.{address}": the index of document hashes, newest first.
    static QString kAttestIndex(const QString &address);
    // "qelt.attest.{address}.{hash}": one signed page.
    static QString kAttestPage(const QString &address, const QString &hash);
    // The index of the open wallet; empty without a wallet or a readable index.
    QCoro::Task<QList<QString>> attestIndex();

    // Applied to every chain client the controller creates (tests shorten its timings).
    void setClientSetup(std::function<void(CosmosClient &)> setup);
    // How long start-up waits for each read of the store; 20 s unless a test shortens it.
    void setStoreReadLimit(std::chrono::milliseconds limit) { m_storeLimit = limit; }
    std::chrono::milliseconds storeReadLimit() const { return m_storeLimit; }
    // Interval of the refresh timer; 6 s unless a test shortens it.
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }

    // Metadata look-ups (tokens and NFT classes) run at most this many at once.
    static constexpr int kMetadataLookupsInFlight = 4;
    // A denomination or class whose look-up failed is not asked again before this has
    // passed (5 min), or before reload(): a wallet full of unknown tokens would otherwise
    // ask for every one of them at each refresh.
    static constexpr std::chrono::minutes kMetadataRetryAfter{5};
    // The clock of those waits; steady_clock unless a test moves time on by itself.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // ---- QML entry points (see the note at the top) -----------------------------------
    Q_INVOKABLE void startInit();
    Q_INVOKABLE void startSaveWallet(const QString &phrase);
    Q_INVOKABLE void startRemoveWallet();
    Q_INVOKABLE void startReload();
    Q_INVOKABLE void startSetEndpoint(const QString &url);
    Q_INVOKABLE void startTestEndpoint(const QString &url);
    // "Try again" on a pending record: ends with retryPendingFinished.
    Q_INVOKABLE void startRetryPending(const QString &hash);
    Q_INVOKABLE void startDismissPending(const QString &hash) { dismissPending(hash); }
    // The cached metadata of a denomination as a JS object, null when not cached.
    Q_INVOKABLE QVariant tokenInfo(const QString &denom) const;

    // QML forms of the fields.
    QString statusName() const;
    QString chainIdText() const { return m_chainId.value_or(QString()); }
    QString errorText() const { return m_error.value_or(QString()); }
    QString balanceText() const;
    QVariantList tokensVariant() const;
    QVariantList nftsVariant() const;
    QVariantMap nftClassesVariant() const;
    QVariantList historyVariant() const;
    QVariant identityVariant() const;
    QVariant identityParamsVariant() const;
    QVariant verifierVariant() const;
    QVariant identityDetailsVariant() const;
    QString displayNameText() const { return displayName().value_or(QString()); }
    QString registerFeeText() const;
    QVariantList pendingVariant() const;

Q_SIGNALS:
    // Every change of a field ends with exactly one of these.
    void changed();

    void initFinished();
    void saveWalletFinished(const QString &error);
    void removeWalletFinished(const QString &error);
    void reloadFinished();
    void setEndpointFinished(const QString &error);
    // ok: `text` is the node's description; otherwise the failure text.
    void testEndpointFinished(bool ok, const QString &text);
    // A pending record resolved: included, failed in its block, or found never sent.
    void pendingResolved(const QString &message);
    void retryPendingFinished(const QString &hash, const QString &error);

private:
    QCoro::Task<> unlock(QString phrase);
    QCoro::Task<std::optional<QString>> readAtStart(QString key);
    void resetData();
    void startPolling();
    void stopPolling();
    // Waits while the wallet is locked (a submission started before the lock).
    QCoro::Task<> waitWhileLocked();
    std::function<std::optional<QString>()> m_sealedPhraseSource;
    QCoro::Task<> loadMetadata(std::shared_ptr<CosmosClient> client, QList<QString> denoms,
                               QList<QString> classIds);
    std::shared_ptr<CosmosClient> makeClient(const QString &endpoint) const;
    void notify() { Q_EMIT changed(); }
    // Settles the account's pending records against the node; changes nothing when the
    // node cannot say (any failure leaves them as they were).
    QCoro::Task<> resolvePending(std::shared_ptr<CosmosClient> client, QString address);
    // The record of a transaction about to be broadcast.
    PendingTx pendingRecord(const QList<EncodedMsg> &messages, const SignedTx &tx, const BigInt &sequence,
                            const BigInt &timeoutHeight) const;
    // Waits for a transaction that may be on its way; the record goes once it is found.
    // Static: the controller may go while it waits.
    static QCoro::Task<QString> confirm(QPointer<WalletController> self, std::shared_ptr<CosmosClient> client,
                                        QString hash);

    static QString kIdentity(const QString &address);

    SecureStore &m_storage;
    std::shared_ptr<CosmosClient> m_client;
    std::function<void(CosmosClient &)> m_clientSetup;
    std::optional<WalletKey> m_key;
    QTimer *m_pollTimer = nullptr;
    std::chrono::milliseconds m_pollInterval{6000};
    std::chrono::milliseconds m_storeLimit{20000};
    bool m_refreshing = false;
    QMap<QString, TokenInfo> m_tokenMeta;
    QMap<QString, NftClass> m_classMeta;
    // Failed look-ups and when they may be asked again.
    QHash<QString, std::chrono::steady_clock::time_point> m_tokenRetryAt;
    QHash<QString, std::chrono::steady_clock::time_point> m_classRetryAt;
    Clock m_clock = [] { return std::chrono::steady_clock::now(); };
    WalletStatus m_status = WalletStatus::loading;
    QString m_endpoint;
    std::optional<QString> m_chainId;
    std::optional<BigInt> m_balance;
    QList<TokenInfo> m_tokens;
    QList<Nft> m_nfts;
    QMap<QString, NftClass> m_nftClasses;
    QList<TxRecord> m_history;
    std::optional<IdentityInfo> m_identity;
    std::optional<IdentityParams> m_identityParams;
    std::optional<Verifier> m_verifier;
    std::optional<IdentityDetails> m_identityDetails;
    bool m_loaded = false;
    bool m_online = false;
    std::optional<QString> m_error;
    WalletConnectHandle *m_wc = nullptr;
    OriginalsHandle *m_originals = nullptr;
    PendingTransactions m_pendingTxs;
    quint64 m_timeoutBlocks = kTimeoutBlocks;
    std::chrono::milliseconds m_notSentGrace = kNotSentGrace;
    bool m_replyUnreadable = false;
};

} // namespace qelt
