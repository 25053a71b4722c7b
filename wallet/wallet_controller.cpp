#include "wallet/wallet_controller.h"

#include "core/amounts.h"
#include "core/client.h"
#include "core/documents/attest.h"
#include "core/errors.h"
#include "core/format.h"
#include "core/json.h"
#include "core/proto.h"
#include "core/secure.h"
#include "platform/secure_store.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <algorithm>
#include <coroutine>
#include <type_traits>
#include <utility>
#include <vector>

namespace qelt {

using namespace std::chrono_literals;

namespace {

const QString kMnemonicKey = QStringLiteral("qelt.mnemonic");
const QString kSealedMnemonicKey = QStringLiteral("qelt.mnemonic.locked");
const QString kEndpointKey = QStringLiteral("qelt.endpoint");
const QString kNativeDenom = ChainConfig::native();

// The end of one of several queries started together: its value or its failure.
template <class T>
struct Settled {
    std::optional<T> value;
    std::exception_ptr error;

    T take()
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

// Waits for a query that is already running and keeps its failure instead of throwing,
// so that queries started together are all awaited before any failure is acted on.
template <class T>
QCoro::Task<Settled<T>> settle(QCoro::Task<T> task)
{
    Settled<T> out;
    try {
        out.value = co_await std::move(task);
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

void sortBySymbol(QList<TokenInfo> &tokens)
{
    // QString's ordering compares UTF-16 code units: upper case before lower case.
    std::stable_sort(tokens.begin(), tokens.end(),
                     [](const TokenInfo &a, const TokenInfo &b) { return a.symbol < b.symbol; });
}

// The end of a wait that a time limit may cut short.
template <class T>
struct Bounded {
    std::optional<T> value;
    std::exception_ptr error;
    bool ended = false;
    std::coroutine_handle<> waiter;

    ~Bounded()
    {
        // A phrase that answered too late is wiped with the rest.
        if constexpr (std::is_same_v<T, std::optional<QString>>) {
            if (value && *value)
                secureWipe(**value);
        }
    }

    // Resumes the waiter from the event loop, once.
    void wake()
    {
        if (const std::coroutine_handle<> handle = std::exchange(waiter, nullptr))
            QTimer::singleShot(0, [handle] { handle.resume(); });
    }
};

template <class T>
QCoro::Task<> runBounded(QCoro::Task<T> task, std::shared_ptr<Bounded<T>> state)
{
    try {
        state->value = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->ended = true;
    state->wake();
}

template <class T>
struct BoundedWait {
    std::shared_ptr<Bounded<T>> state;
    bool await_ready() const noexcept { return state->ended; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    void await_resume() const noexcept {}
};

// Waits for `task` at most `limit`: its value or failure, or TimeoutError(`late`) when it
// has not ended by then. A task cut short goes on by itself and its end is dropped.
template <class T>
QCoro::Task<T> withinLimit(QCoro::Task<T> task, std::chrono::milliseconds limit, QString late)
{
    auto state = std::make_shared<Bounded<T>>();
    runBounded(std::move(task), state);
    if (!state->ended) {
        // The timer lives and dies with this wait.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [state] { state->wake(); });
        deadline.start(limit);
        co_await BoundedWait<T>{state};
    }
    if (!state->ended)
        throw TimeoutError(late);
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(*state->value);
}

// Wipes a text that held a secret when the scope ends, also on failure.
struct WipeOnExit {
    QString &text;
    ~WipeOnExit() { secureWipe(text); }
};

} // namespace

// ---- describeError ------------------------------------------------------------------

QString describeError(const std::exception &error, const QString &endpoint)
{
    if (const auto *e = dynamic_cast<const ChainException *>(&error))
        return e->message();
    if (const auto *e = dynamic_cast<const FormatError *>(&error))
        return e->message();
    if (dynamic_cast<const TimeoutError *>(&error))
        return QStringLiteral("The node at %1 is not responding.").arg(endpoint);
    if (dynamic_cast<const TransportError *>(&error))
        return QStringLiteral("Can't reach the node at %1.").arg(endpoint);
    return errorText(error);
}

QString describeError(std::exception_ptr error, const QString &endpoint)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return describeError(e, endpoint);
    } catch (...) {
    }
    return errorText(error);
}

// ---- construction and fields ----------------------------------------------------------

WalletController::WalletController(SecureStore &storage, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_endpoint(ChainConfig::defaultEndpoint())
{
    m_client = makeClient(m_endpoint);
}

// Coroutines still waiting hold their own reference to the client and end by themselves.
WalletController::~WalletController() = default;

std::shared_ptr<CosmosClient> WalletController::makeClient(const QString &endpoint) const
{
    // Coroutines that use a client hold a reference to it, so a replaced client lives
    // until the last of them has ended; it is deleted from the event loop after that.
    std::shared_ptr<CosmosClient> client(new CosmosClient(endpoint),
                                         [](CosmosClient *c) { c->deleteLater(); });
    if (m_clientSetup)
        m_clientSetup(*client);
    return client;
}

void WalletController::setClientSetup(std::function<void(CosmosClient &)> setup)
{
    m_clientSetup = std::move(setup);
    if (m_clientSetup && m_client)
        m_clientSetup(*m_client);
}

QString WalletController::address() const
{
    return m_key ? m_key->address() : QString();
}

std::optional<QString> WalletController::displayName() const
{
    return registeredName(m_identity, m_identityDetails);
}

std::optional<TokenInfo> WalletController::tokenFor(const QString &denom) const
{
    const auto it = m_tokenMeta.constFind(denom);
    if (it == m_tokenMeta.cend())
        return std::nullopt;
    return *it;
}

bool WalletController::isIdentityAdmin() const
{
    return m_identityParams && !m_identityParams->authority.isEmpty() && m_key
        && m_identityParams->authority == m_key->address();
}

bool WalletController::canVerifyPeople() const
{
    if (isIdentityAdmin())
        return true;
    return m_verifier && m_identity && m_identity->level == IdentityLevel::verified
        && !m_identity->revoked;
}

BigInt WalletController::registerFee() const
{
    return m_identityParams ? m_identityParams->registerFee : BigInt(0);
}

QString WalletController::kIdentity(const QString &address)
{
    return QStringLiteral("qelt.identity.") + address;
}

void WalletController::setIdentityDetails(std::optional<IdentityDetails> details)
{
    m_identityDetails = std::move(details);
    notify();
}

QString WalletController::kAttestIndex(const QString &address)
{
    return QStringLiteral("qelt.attest.") + address;
}

QString WalletController::kAttestPage(const QString &address, const QString &hash)
{
    return QStringLiteral("qelt.attest.%1.%2").arg(address, hash);
}

// ---- lifecycle ------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> WalletController::readAtStart(QString key)
{
    return withinLimit(m_storage.read(key), m_storeLimit,
                       QStringLiteral("The keychain did not answer in time."));
}

QCoro::Task<> WalletController::init()
{
    const QPointer<WalletController> self(this);
    std::exception_ptr failure;
    bool unanswered = false;
    try {
        const std::optional<QString> saved = co_await readAtStart(kEndpointKey);
        if (!self)
            co_return;
        if (saved) {
            m_endpoint = *saved;
            std::exchange(m_client, makeClient(m_endpoint))->close();
        }
        // The document types are loaded by the attest service beside this start-up.
        std::optional<QString> phrase = co_await readAtStart(kMnemonicKey);
        if (!self)
            co_return;
        if (phrase) {
            WipeOnExit wipe{*phrase};
            co_await unlock(*phrase);
            if (!self)
                co_return;
        } else if (co_await readAtStart(kSealedMnemonicKey)) {
            if (!self)
                co_return;
            // Kept under the app lock: the lock screen asks for its passphrase.
            m_status = WalletStatus::locked;
            notify();
            co_return;
        }
    } catch (const TimeoutError &) {
        unanswered = true;
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        m_error = QStringLiteral("Could not read secure storage: ") + qelt::errorText(failure);
    if (unanswered && !m_key) {
        // A keychain that never answered may still hold a wallet: offering to create one
        // could replace it, so start-up stays on the splash with the failure.
        notify();
        co_return;
    }
    m_status = m_key ? WalletStatus::ready : WalletStatus::empty;
    notify();
    if (m_key)
        startPolling();
}

QCoro::Task<> WalletController::unlock(QString phrase)
{
    WipeOnExit wipe{phrase};
    const QPointer<WalletController> self(this);
    co_await QCoro::sleepFor(32ms);
    if (!self)
        co_return;
    m_key = WalletKey::fromMnemonic(phrase);
    m_identityDetails.reset();
    const QString address = m_key->address();
    try {
        const std::optional<QString> stored = co_await readAtStart(kIdentity(address));
        if (!self || !stored)
            co_return;
        const Json json = Json::parse(stored->toStdString());
        if (!json.is_object())
            co_return;
        if (m_key && m_key->address() == address)
            m_identityDetails = IdentityDetails::fromJson(json);
    } catch (...) {
        // Details that cannot be read or decoded are as good as none.
    }
}

QCoro::Task<> WalletController::saveWallet(QString phrase)
{
    WipeOnExit wipeGiven{phrase};
    QString normalized = WalletKey::normalizeMnemonic(phrase);
    WipeOnExit wipeNormalized{normalized};
    if (!WalletKey::isValidMnemonic(normalized))
        throw FormatError(
            QStringLiteral("That recovery phrase is not valid. Check the words and their order."));

    const QPointer<WalletController> self(this);
    co_await unlock(normalized);
    if (!self)
        co_return;
    co_await m_storage.write(kMnemonicKey, normalized);
    if (!self)
        co_return;
    resetData();
    m_status = WalletStatus::ready;
    notify();
    startPolling();
}

QCoro::Task<> WalletController::removeWallet()
{
    const QPointer<WalletController> self(this);
    stopPolling();
    std::exception_ptr failure;
    try {
        if (m_wc && m_wc->isStarted())
            co_await m_wc->disconnectAll();
        if (!self)
            co_return;
        co_await m_storage.remove(kMnemonicKey);
        if (!self)
            co_return;
        co_await m_storage.remove(kSealedMnemonicKey);
        if (!self)
            co_return;
        if (m_key) {
            const QString address = m_key->address();
            co_await m_storage.remove(kIdentity(address));
            if (!self)
                co_return;
            const QList<QString> hashes = co_await attestIndex();
            if (!self)
                co_return;
            for (const QString &hash : hashes) {
                co_await m_storage.remove(kAttestPage(address, hash));
                if (!self)
                    co_return;
                if (m_originals) {
                    try {
                        co_await m_originals->remove(address, hash);
                    } catch (...) {
                        // A sealed original that cannot be deleted does not stop the removal.
                    }
                    if (!self)
                        co_return;
                }
            }
            co_await m_storage.remove(kAttestIndex(address));
            if (!self)
                co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // The wallet stays as it was, and so does its refresh.
        if (m_key)
            startPolling();
        std::rethrow_exception(failure);
    }
    if (m_key)
        m_pendingTxs.removeAccount(m_key->address());
    m_key.reset();
    m_identityDetails.reset();
    resetData();
    m_status = WalletStatus::empty;
    notify();
}

void WalletController::resetData()
{
    m_balance.reset();
    m_tokens = {};
    m_nfts = {};
    m_history = {};
    m_nftClasses = {};
    m_identity.reset();
    m_identityParams.reset();
    m_verifier.reset();
    m_loaded = false;
    m_error.reset();
    m_replyUnreadable = false;
}

QCoro::Task<std::optional<QString>> WalletController::readMnemonic()
{
    const QPointer<WalletController> self(this);
    std::optional<QString> phrase = co_await m_storage.read(kMnemonicKey);
    if (!phrase && self && self->m_sealedPhraseSource)
        phrase = self->m_sealedPhraseSource();
    co_return phrase;
}

QString WalletController::sealedMnemonicKey()
{
    return kSealedMnemonicKey;
}

void WalletController::setSealedPhraseSource(std::function<std::optional<QString>()> source)
{
    m_sealedPhraseSource = std::move(source);
}

void WalletController::lock()
{
    if (m_status != WalletStatus::ready)
        return;
    stopPolling();
    // WalletKey wipes its secret when it goes.
    m_key.reset();
    m_identityDetails.reset();
    m_status = WalletStatus::locked;
    notify();
}

QCoro::Task<> WalletController::openLocked(QString phrase)
{
    WipeOnExit wipe{phrase};
    if (m_status != WalletStatus::locked)
        co_return;
    const QPointer<WalletController> self(this);
    co_await unlock(phrase);
    if (!self || !m_key)
        co_return;
    m_status = WalletStatus::ready;
    notify();
    startPolling();
}

QCoro::Task<> WalletController::waitWhileLocked()
{
    const QPointer<WalletController> self(this);
    while (self && self->m_status == WalletStatus::locked)
        co_await qCoro(self.data(), &WalletController::changed);
}

QCoro::Task<QList<QString>> WalletController::attestIndex()
{
    if (!m_key)
        co_return QList<QString>();
    const std::optional<QString> stored = co_await m_storage.read(kAttestIndex(m_key->address()));
    co_return stored ? attestIndexFromText(*stored) : QList<QString>();
}

// ---- polling and refresh ------------------------------------------------------------

void WalletController::startPolling()
{
    stopPolling();
    m_pollTimer = new QTimer(this);
    m_pollTimer->setInterval(m_pollInterval);
    connect(m_pollTimer, &QTimer::timeout, this, [this] { refresh(); });
    m_pollTimer->start();
    refresh();
}

void WalletController::stopPolling()
{
    delete m_pollTimer;
    m_pollTimer = nullptr;
}

QCoro::Task<> WalletController::refresh()
{
    if (!m_key || m_refreshing)
        co_return;
    m_refreshing = true;
    const QString address = m_key->address();
    const std::shared_ptr<CosmosClient> client = m_client;
    const QPointer<WalletController> self(this);
    // Results belong to the wallet and the node of the moment the refresh began; a
    // removed or replaced wallet, or a node switched meanwhile, gets none of them.
    const auto current = [&] {
        return self && self->m_key && self->m_key->address() == address && self->m_client == client;
    };
    try {
        if (!m_chainId) {
            const QString id = co_await client->chainId();
            if (!self)
                co_return;
            if (current())
                m_chainId = id;
        }
        if (m_wc && !m_wc->isStarted())
            m_wc->start();
        // Pending records first, so that the history read below shows any found included.
        co_await resolvePending(client, address);
        if (!self)
            co_return;

        auto balancesTask = settle(client->balances(address));
        auto historyTask = settle(client->history(address));
        auto nftsTask = settle(client->nftsOwned(address));
        auto identityTask = settle(client->identity(address));
        auto paramsTask = settle(client->identityParams());
        auto verifierTask = settle(client->verifier(address));
        auto balances = co_await std::move(balancesTask);
        auto history = co_await std::move(historyTask);
        auto nfts = co_await std::move(nftsTask);
        auto identity = co_await std::move(identityTask);
        auto params = co_await std::move(paramsTask);
        auto verifier = co_await std::move(verifierTask);
        if (!self)
            co_return;
        if (!current()) {
            m_refreshing = false;
            notify();
            co_return;
        }
        const QMap<QString, BigInt> amounts = balances.take();
        QList<TxRecord> records = history.take();
        const QList<Nft> owned = nfts.error ? QList<Nft>() : *nfts.value;

        QList<QString> denoms;
        for (auto it = amounts.cbegin(); it != amounts.cend(); ++it) {
            if (isAssetDenom(it.key()))
                denoms.append(it.key());
        }
        QList<QString> classIds;
        for (const Nft &nft : owned)
            classIds.append(nft.classId);
        co_await loadMetadata(client, denoms, classIds);
        if (!self)
            co_return;
        if (!current()) {
            m_refreshing = false;
            notify();
            co_return;
        }

        ChainData data;
        data.balance = amounts.value(kNativeDenom, BigInt(0));
        QList<TokenInfo> tokens;
        for (auto it = amounts.cbegin(); it != amounts.cend(); ++it) {
            if (!isAssetDenom(it.key()) || it.value() <= 0)
                continue;
            const auto cached = m_tokenMeta.constFind(it.key());
            const TokenInfo info = cached != m_tokenMeta.cend() ? *cached : TokenInfo::unknown(it.key());
            tokens.append(info.withBalance(it.value()));
        }
        sortBySymbol(tokens);
        data.tokens = tokens;
        data.nfts = owned;
        for (const Nft &nft : owned) {
            const auto cached = m_classMeta.constFind(nft.classId);
            if (cached != m_classMeta.cend())
                data.nftClasses.insert(nft.classId, *cached);
        }
        data.history = records;
        data.identity = identity.error ? std::nullopt : identity.value;
        data.identityParams = params.error ? m_identityParams : params.value;
        data.verifier = verifier.error ? std::nullopt : *verifier.value;
        m_refreshing = false;
        storeChainData(std::move(data));
    } catch (...) {
        if (!self)
            co_return;
        if (current()) {
            m_online = false;
            bool unreadable = false;
            try {
                throw;
            } catch (const MalformedReply &) {
                unreadable = true;
            } catch (const FormatError &) {
                unreadable = true;
            } catch (...) {
            }
            m_replyUnreadable = unreadable;
            m_error = unreadable ? unreadableReplyText() : describeError(std::current_exception(), m_endpoint);
        }
        m_refreshing = false;
        notify();
    }
}

QCoro::Task<> WalletController::reload()
{
    m_tokenMeta.clear();
    m_classMeta.clear();
    // An explicit reload asks again for what failed before, without waiting.
    m_tokenRetryAt.clear();
    m_classRetryAt.clear();
    co_await refresh();
}

namespace {

// One round of metadata look-ups, shared by the workers that run them: each worker takes
// the next look-up when its last one has ended, so no more than the workers are in flight.
struct MetadataLookups {
    QList<QString> denoms;
    QList<QString> classIds;
    qsizetype next = 0;
    QMap<QString, TokenInfo> tokens;
    QMap<QString, NftClass> classes;
    QList<QString> failedDenoms;
    QList<QString> failedClasses;
    QMap<QString, std::exception_ptr> failures; // by denomination
};

// Works only on the round's own state and the client it was given, never on the
// controller, which may go while a look-up waits.
QCoro::Task<> runLookups(std::shared_ptr<CosmosClient> client, std::shared_ptr<MetadataLookups> round)
{
    for (;;) {
        const qsizetype at = round->next++;
        if (at < round->denoms.size()) {
            const QString denom = round->denoms[at];
            try {
                round->tokens.insert(denom, co_await client->token(denom));
            } catch (...) {
                round->failedDenoms.append(denom);
                round->failures.insert(denom, std::current_exception());
            }
        } else if (at - round->denoms.size() < round->classIds.size()) {
            const QString id = round->classIds[at - round->denoms.size()];
            try {
                round->classes.insert(id, co_await client->classById(id));
            } catch (...) {
                round->failedClasses.append(id);
            }
        } else {
            co_return;
        }
    }
}

// The distinct entries of `wanted` that are neither cached nor waiting after a failure.
template <class Meta>
QList<QString> toLookUp(const QList<QString> &wanted, const QMap<QString, Meta> &cached,
                        const QHash<QString, std::chrono::steady_clock::time_point> &retryAt,
                        std::chrono::steady_clock::time_point now)
{
    QList<QString> out;
    QSet<QString> seen;
    for (const QString &key : wanted) {
        if (cached.contains(key) || seen.contains(key))
            continue;
        seen.insert(key);
        const auto waiting = retryAt.constFind(key);
        if (waiting == retryAt.cend() || *waiting <= now)
            out.append(key);
    }
    return out;
}

} // namespace

QCoro::Task<> WalletController::loadMetadata(std::shared_ptr<CosmosClient> client,
                                             QList<QString> denoms, QList<QString> classIds)
{
    auto round = std::make_shared<MetadataLookups>();
    const auto now = m_clock();
    round->denoms = toLookUp(denoms, m_tokenMeta, m_tokenRetryAt, now);
    round->classIds = toLookUp(classIds, m_classMeta, m_classRetryAt, now);
    const qsizetype total = round->denoms.size() + round->classIds.size();
    if (total == 0)
        co_return;

    std::vector<QCoro::Task<>> workers;
    for (qsizetype i = 0; i < std::min<qsizetype>(total, kMetadataLookupsInFlight); ++i)
        workers.push_back(runLookups(client, round));
    const QPointer<WalletController> self(this);
    for (auto &worker : workers)
        co_await std::move(worker);
    // The caches belong to the controller, which may have gone during the waits.
    if (!self)
        co_return;

    // A failed look-up stays uncached and waits before it is asked again.
    const auto retryAt = m_clock() + kMetadataRetryAfter;
    for (const QString &denom : std::as_const(round->failedDenoms))
        m_tokenRetryAt.insert(denom, retryAt);
    for (const QString &id : std::as_const(round->failedClasses))
        m_classRetryAt.insert(id, retryAt);
    cacheMetadata(round->tokens, round->classes);
}

void WalletController::adoptKey(WalletKey key)
{
    m_key = std::move(key);
    notify();
}

WalletController::ChainData WalletController::chainData() const
{
    return ChainData{m_balance, m_tokens,   m_nfts,           m_nftClasses,
                     m_history, m_identity, m_identityParams, m_verifier};
}

void WalletController::storeChainData(ChainData data)
{
    m_balance = std::move(data.balance);
    m_tokens = std::move(data.tokens);
    m_nfts = std::move(data.nfts);
    m_nftClasses = std::move(data.nftClasses);
    m_history = std::move(data.history);
    m_identity = std::move(data.identity);
    m_identityParams = std::move(data.identityParams);
    m_verifier = std::move(data.verifier);
    m_loaded = true;
    m_online = true;
    m_error.reset();
    m_replyUnreadable = false;
    notify();
}

void WalletController::cacheMetadata(const QMap<QString, TokenInfo> &tokens,
                                     const QMap<QString, NftClass> &classes)
{
    m_tokenMeta.insert(tokens);
    m_classMeta.insert(classes);
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it)
        m_tokenRetryAt.remove(it.key());
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        m_classRetryAt.remove(it.key());
}

QCoro::Task<> WalletController::loadTokenMetadata(QList<QString> denoms)
{
    const QPointer<WalletController> self(this);
    const qsizetype before = m_tokenMeta.size();
    co_await loadMetadata(m_client, denoms, {});
    if (self && m_tokenMeta.size() != before)
        notify();
}

QCoro::Task<AssetsOverview> WalletController::loadAssets()
{
    if (!m_key)
        throw StateError(QStringLiteral("No wallet is open."));
    const QString address = m_key->address();
    const std::shared_ptr<CosmosClient> client = m_client;

    auto paramsTask = settle(client->assetParams());
    auto classesTask = settle(client->classesBy(address));
    auto nftsTask = settle(client->nftsOwned(address));
    auto createdTask = settle(client->tokenDenomsBy(address));
    auto balancesTask = settle(client->balances(address));
    auto params = co_await std::move(paramsTask);
    auto classes = co_await std::move(classesTask);
    auto nfts = co_await std::move(nftsTask);
    auto created = co_await std::move(createdTask);
    auto balances = co_await std::move(balancesTask);

    AssetsOverview overview;
    overview.params = params.take();
    overview.classes = classes.take();
    overview.nfts = nfts.take();
    const QStringList createdDenoms = created.take();
    const QMap<QString, BigInt> amounts = balances.take();

    QList<QString> denoms;
    for (const QString &denom : createdDenoms) {
        if (!denoms.contains(denom))
            denoms.append(denom);
    }
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it) {
        if (isAssetDenom(it.key()) && !denoms.contains(it.key()))
            denoms.append(it.key());
    }

    // A few look-ups at a time. A token the account created must be found; one it only
    // holds (anyone can send tokens to anyone) stands as unknown when it is not.
    auto round = std::make_shared<MetadataLookups>();
    round->denoms = denoms;
    std::vector<QCoro::Task<>> workers;
    for (qsizetype i = 0; i < std::min<qsizetype>(denoms.size(), kMetadataLookupsInFlight); ++i)
        workers.push_back(runLookups(client, round));
    for (auto &worker : workers)
        co_await std::move(worker);
    QList<TokenInfo> tokens;
    for (const QString &denom : std::as_const(denoms)) {
        const BigInt held = amounts.value(denom, BigInt(0));
        const auto found = round->tokens.constFind(denom);
        if (found != round->tokens.cend())
            tokens.append(found->withBalance(held));
        else if (createdDenoms.contains(denom))
            std::rethrow_exception(round->failures.value(denom));
        else
            tokens.append(TokenInfo::unknown(denom).withBalance(held));
    }
    sortBySymbol(tokens);
    overview.tokens = tokens;
    overview.nativeBalance = amounts.value(kNativeDenom, BigInt(0));
    co_return overview;
}

// ---- submission -----------------------------------------------------------------------

QCoro::Task<QString> WalletController::submit(QList<EncodedMsg> messages, StageCallback onStage,
                                              quint64 gasLimit, QString memo)
{
    if (m_status == WalletStatus::locked) {
        // A submission that reaches the wallet while it is locked waits for the unlock.
        const QPointer<WalletController> waiting(this);
        co_await waitWhileLocked();
        if (!waiting)
            throw StateError(QStringLiteral("No wallet is open."));
    }
    if (!m_key)
        throw StateError(QStringLiteral("No wallet is open."));
    const WalletKey key = *m_key;
    const std::shared_ptr<CosmosClient> client = m_client;
    const QPointer<WalletController> self(this);

    onStage(SendStage::signing);
    QString chainId;
    if (m_chainId) {
        chainId = *m_chainId;
    } else {
        chainId = co_await client->chainId();
        if (self && self->m_client == client)
            self->m_chainId = chainId;
    }
    const std::optional<AccountInfo> account = co_await client->account(key.address());
    if (!account)
        throw ChainException(QStringLiteral("This wallet has no Qelt yet. Receive some first."));
    const BigInt height = co_await client->latestHeight();
    if (!self)
        throw StateError(QStringLiteral("No wallet is open."));

    TxArgs args;
    args.accountNumber = account->accountNumber;
    args.chainId = chainId;
    args.gasLimit = gasLimit;
    args.memo = memo;
    args.messages = messages;
    args.sequence = account->sequence;
    args.timeoutHeight = height + m_timeoutBlocks;
    const SignedTx tx = buildTx(args, key);
    // Known before anything leaves the device, so that a lost reply loses nothing.
    const QString hash = txHash(tx.txBytes);
    // Kept before the first byte leaves: whatever happens next, even the end of the
    // program, the wallet remembers that this transaction may be on its way.
    m_pendingTxs.put(pendingRecord(messages, tx, account->sequence, args.timeoutHeight));
    notify();

    onStage(SendStage::broadcasting);
    try {
        co_await client->broadcast(tx.txBytes);
    } catch (const NodeRefusal &) {
        // The node's own check refused this transaction: nothing was sent, and the caller
        // may try again.
        if (self) {
            self->m_pendingTxs.remove(hash);
            self->notify();
        }
        throw;
    } catch (const ConnectFailed &) {
        if (self) {
            self->m_pendingTxs.remove(hash);
            self->notify();
        }
        throw;
    } catch (const std::exception &) {
        // A timeout, a lost connection, an error status, a reply that says nothing, or a
        // refusal that a copy already taken gets: the node may have the transaction all
        // the same, so it is looked for like an accepted one.
    }

    // From here on the transaction may be on its way: a failure is its own failure or
    // "not confirmed", never one that reads as if nothing was sent.
    onStage(SendStage::confirming);
    co_return co_await confirm(self, client, hash);
}

QCoro::Task<QString> WalletController::confirm(QPointer<WalletController> self,
                                               std::shared_ptr<CosmosClient> client, QString hash)
{
    std::optional<TxResult> result;
    try {
        result = co_await client->waitForTx(hash);
    } catch (const std::exception &) {
    }
    if (self) {
        // Found: the history shows it from now on. Not found: it stays pending.
        if (result)
            self->m_pendingTxs.remove(hash);
        self->notify();
        self->refresh();
    }
    if (!result)
        throw ChainException(CosmosClient::notConfirmedText());
    if (result->code == 0)
        co_return hash;
    throw ChainException(result->log.isEmpty() ? QStringLiteral("code %1").arg(result->code)
                                               : result->log);
}

PendingTx WalletController::pendingRecord(const QList<EncodedMsg> &messages, const SignedTx &tx,
                                          const BigInt &sequence, const BigInt &timeoutHeight) const
{
    PendingTx record;
    record.hash = txHash(tx.txBytes);
    record.address = address();
    record.txBytes = tx.txBytes;
    record.sequence = sequence;
    record.timeoutHeight = timeoutHeight;
    record.createdAt = QDateTime::currentDateTimeUtc();
    record.summary = QStringLiteral("A transaction");
    // A transfer of one coin to one recipient is described as the confirmation showed it.
    if (messages.size() == 1 && messages.front().typeUrl == QLatin1String("/cosmos.bank.v1beta1.MsgSend")) {
        try {
            const QByteArray value = messages.front().value;
            const ProtoFields fields = readProto(value);
            const auto to = fields.field(2);
            const auto coin = fields.field(3);
            if (to && coin && coin->bytes) {
                const QByteArray coinBytes = coin->bytes->toByteArray();
                const ProtoFields coinFields = readProto(coinBytes);
                const QString denom = coinFields.field(1) ? coinFields.field(1)->string() : QString();
                const std::optional<BigInt> amount =
                    parseDecimal(coinFields.field(2) ? coinFields.field(2)->string() : QString());
                if (amount) {
                    if (denom == kNativeDenom) {
                        record.amountText = formatAmount(*amount) + QStringLiteral(" Qelt");
                    } else {
                        const std::optional<TokenInfo> token = tokenFor(denom);
                        const TokenInfo info = token ? *token : TokenInfo::unknown(denom);
                        record.amountText = formatUnits(*amount, info.decimals) + u' ' + info.symbol;
                    }
                    record.recipient = to->string();
                    record.summary = QStringLiteral("A payment of %1 to %2")
                                         .arg(record.amountText, shortAddress(record.recipient, 7, 5));
                }
            }
        } catch (const QeltError &) {
        }
    }
    return record;
}

QList<PendingTx> WalletController::pendingTransactions() const
{
    return m_key ? m_pendingTxs.of(m_key->address()) : QList<PendingTx>();
}

QString WalletController::pendingWarning() const
{
    for (const PendingTx &tx : pendingTransactions()) {
        if (tx.state == PendingTx::State::pending) {
            return QStringLiteral("%1 from %2 is still pending. Sending again may pay twice.")
                .arg(tx.summary, tx.createdAt.toLocalTime().toString(QStringLiteral("HH:mm")));
        }
    }
    return QString();
}

QString WalletController::unreadableReplyText()
{
    return QStringLiteral("The node sent a reply the wallet could not read");
}

void WalletController::setPendingFile(const QString &file)
{
    m_pendingTxs.setFile(file);
    notify();
}

void WalletController::dismissPending(const QString &hash)
{
    const std::optional<PendingTx> record = m_pendingTxs.find(hash);
    // Only a record certain never to land may be forgotten.
    if (!record || record->state != PendingTx::State::notSent)
        return;
    m_pendingTxs.remove(hash);
    notify();
}

QCoro::Task<QString> WalletController::retryPending(QString hash)
{
    const std::optional<PendingTx> record = m_pendingTxs.find(hash);
    if (!m_key || !record || record->address != m_key->address() || record->state != PendingTx::State::pending)
        throw StateError(QStringLiteral("This transaction is no longer pending."));
    const std::shared_ptr<CosmosClient> client = m_client;
    const QPointer<WalletController> self(this);
    try {
        // The same bytes: at most one copy of them can ever land.
        co_await client->broadcast(record->txBytes);
    } catch (const std::exception &) {
        // Whatever the node says of this copy (a refusal may be the echo of the first one
        // that landed), only a look-up by the hash tells.
    }
    co_return co_await confirm(self, client, hash);
}

QCoro::Task<> WalletController::resolvePending(std::shared_ptr<CosmosClient> client, QString address)
{
    const QList<PendingTx> records = m_pendingTxs.of(address);
    if (std::none_of(records.cbegin(), records.cend(),
                     [](const PendingTx &t) { return t.state == PendingTx::State::pending; }))
        co_return;
    const QPointer<WalletController> self(this);
    try {
        // The account and the height first, then the hashes: a transaction included after
        // the account was read is then found, never taken for one that lost its sequence.
        const std::optional<AccountInfo> account = co_await client->account(address);
        const BigInt height = co_await client->latestHeight();
        QStringList messages;
        for (const PendingTx &record : records) {
            if (record.state != PendingTx::State::pending)
                continue;
            const std::optional<TxResult> found = co_await client->tx(record.hash);
            if (!self)
                co_return;
            if (found) {
                m_pendingTxs.remove(record.hash);
                messages.append(found->code == 0
                                    ? QStringLiteral("%1 went through.").arg(record.summary)
                                    : QStringLiteral("%1 failed: %2")
                                          .arg(record.summary,
                                               found->log.isEmpty() ? QStringLiteral("code %1").arg(found->code)
                                                                    : found->log));
                continue;
            }
            QString reason;
            if (account && account->sequence > record.sequence)
                reason = QStringLiteral("Another transaction of this account took its place.");
            else if (height > record.timeoutHeight)
                reason = QStringLiteral("The network did not take it in time.");
            PendingTx updated = record;
            const QDateTime now = QDateTime::currentDateTimeUtc();
            if (reason.isEmpty()) {
                updated.doubtSince.reset();
            } else if (!updated.doubtSince) {
                updated.doubtSince = now;
            } else if (updated.doubtSince->msecsTo(now) >= m_notSentGrace.count()) {
                updated.state = PendingTx::State::notSent;
                updated.reason = reason;
                messages.append(QStringLiteral("%1 was not sent. %2").arg(record.summary, reason));
            }
            if (updated.state != record.state || updated.doubtSince != record.doubtSince)
                m_pendingTxs.put(updated);
        }
        if (!messages.isEmpty()) {
            notify();
            for (const QString &message : std::as_const(messages))
                Q_EMIT pendingResolved(message);
        }
    } catch (const std::exception &) {
        // The node could not say: the records wait for the next refresh.
    }
}

QString stageText(SendStage stage)
{
    switch (stage) {
    case SendStage::signing: return QStringLiteral("Signing on this device…");
    case SendStage::broadcasting: return QStringLiteral("Broadcasting…");
    case SendStage::confirming: break;
    }
    return QStringLiteral("Waiting for the next block…");
}

// ---- transfers -------------------------------------------------------------------------

QCoro::Task<QString> WalletController::send(BigInt amount, QString denom, QString memo,
                                            StageCallback onStage, QString recipient)
{
    if (!m_key)
        throw StateError(QStringLiteral("No wallet is open."));
    const EncodedMsg message = msgSend(amount, denom, m_key->address(), recipient.trimmed());
    co_return co_await submit({message}, std::move(onStage), ChainConfig::defaultGasLimit,
                              memo.trimmed());
}

// ---- node -----------------------------------------------------------------------------

QCoro::Task<> WalletController::setEndpoint(QString url)
{
    QString endpoint = url.trimmed();
    while (endpoint.endsWith(QLatin1Char('/')))
        endpoint.chop(1);
    m_endpoint = endpoint;
    m_chainId.reset();
    // Closing ends the old client's requests at once, so a refresh that waits on them
    // already finds the new client in place and drops what it got.
    std::exchange(m_client, makeClient(m_endpoint))->close();

    const QPointer<WalletController> self(this);
    co_await m_storage.write(kEndpointKey, endpoint);
    if (!self)
        co_return;
    notify();
    co_await refresh();
}

QCoro::Task<QString> WalletController::testEndpoint(QString url)
{
    const std::shared_ptr<CosmosClient> probe = makeClient(url);
    std::exception_ptr failure;
    QString description;
    try {
        const QString id = co_await probe->chainId();
        const BigInt height = co_await probe->latestHeight();
        description = QStringLiteral("%1, block %2").arg(id, toDecimal(height));
    } catch (...) {
        failure = std::current_exception();
    }
    probe->close();
    if (failure)
        throw ChainException(describeError(failure, url));
    co_return description;
}

// ---- QML entry points -----------------------------------------------------------------

namespace {

// How an operation started from QML ended: its value, or the worded failure.
template <class T>
struct Ended {
    T value{};
    bool failed = false;
    QString error;
};
template <>
struct Ended<void> {
    bool failed = false;
    QString error;
};

// The one road of the `start*` entry points: waits for the operation, words a failure
// with describeError, and hands the end to `report`. The report always comes from the
// event loop, never from inside the call that started the operation, even when the
// operation ended at once (a refused phrase); it is dropped when the controller is gone.
template <class T, class Report>
QCoro::Task<> reportLater(QPointer<WalletController> self, QCoro::Task<T> task, Report report)
{
    Ended<T> end;
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            end.value = co_await std::move(task);
    } catch (...) {
        end.failed = true;
        end.error = describeError(std::current_exception(), self ? self->endpoint() : QString());
    }
    co_await QCoro::sleepFor(0ms);
    if (self)
        report(*self, end);
}

} // namespace

void WalletController::startInit()
{
    reportLater(this, init(), [](WalletController &c, const Ended<void> &) { Q_EMIT c.initFinished(); });
}

void WalletController::startSaveWallet(const QString &phrase)
{
    reportLater(this, saveWallet(phrase), [](WalletController &c, const Ended<void> &end) {
        Q_EMIT c.saveWalletFinished(end.error);
    });
}

void WalletController::startRemoveWallet()
{
    reportLater(this, removeWallet(), [](WalletController &c, const Ended<void> &end) {
        Q_EMIT c.removeWalletFinished(end.error);
    });
}

void WalletController::startSetEndpoint(const QString &url)
{
    reportLater(this, setEndpoint(url), [](WalletController &c, const Ended<void> &end) {
        Q_EMIT c.setEndpointFinished(end.error);
    });
}

void WalletController::startRetryPending(const QString &hash)
{
    reportLater(this, retryPending(hash), [hash](WalletController &c, const Ended<QString> &end) {
        Q_EMIT c.retryPendingFinished(hash, end.error);
    });
}

void WalletController::startReload()
{
    reportLater(this, reload(), [](WalletController &c, const Ended<void> &) { Q_EMIT c.reloadFinished(); });
}

void WalletController::startTestEndpoint(const QString &url)
{
    // testEndpoint words its own failures with the tested url.
    reportLater(this, testEndpoint(url), [](WalletController &c, const Ended<QString> &end) {
        Q_EMIT c.testEndpointFinished(!end.failed, end.failed ? end.error : end.value);
    });
}

QVariant WalletController::tokenInfo(const QString &denom) const
{
    const std::optional<TokenInfo> token = tokenFor(denom);
    return token ? QVariant(tokenInfoToVariant(*token)) : QVariant::fromValue(nullptr);
}

// ---- QML forms of the fields --------------------------------------------------------

QString WalletController::statusName() const
{
    switch (m_status) {
    case WalletStatus::empty: return QStringLiteral("empty");
    case WalletStatus::ready: return QStringLiteral("ready");
    case WalletStatus::locked: return QStringLiteral("locked");
    case WalletStatus::loading: break;
    }
    return QStringLiteral("loading");
}

QString WalletController::balanceText() const
{
    return m_balance ? toDecimal(*m_balance) : QString();
}

QString WalletController::registerFeeText() const
{
    return toDecimal(registerFee());
}

QVariantList WalletController::tokensVariant() const
{
    QVariantList list;
    for (const TokenInfo &token : m_tokens)
        list.append(tokenInfoToVariant(token));
    return list;
}

QVariantList WalletController::nftsVariant() const
{
    QVariantList list;
    for (const Nft &nft : m_nfts)
        list.append(nftToVariant(nft));
    return list;
}

QVariantMap WalletController::nftClassesVariant() const
{
    QVariantMap map;
    for (auto it = m_nftClasses.cbegin(); it != m_nftClasses.cend(); ++it)
        map.insert(it.key(), nftClassToVariant(it.value()));
    return map;
}

QVariantList WalletController::pendingVariant() const
{
    QVariantList list;
    for (const PendingTx &tx : pendingTransactions()) {
        list.append(QVariantMap{
            {QStringLiteral("hash"), tx.hash},
            {QStringLiteral("summary"), tx.summary},
            {QStringLiteral("amountText"), tx.amountText},
            {QStringLiteral("recipient"), tx.recipient},
            {QStringLiteral("time"), tx.createdAt.toLocalTime().toString(QStringLiteral("HH:mm"))},
            {QStringLiteral("state"), tx.state == PendingTx::State::pending ? QStringLiteral("pending")
                                                                             : QStringLiteral("notSent")},
            {QStringLiteral("reason"), tx.reason},
        });
    }
    return list;
}

QVariantList WalletController::historyVariant() const
{
    QVariantList list;
    for (const TxRecord &record : m_history)
        list.append(txRecordToVariant(record));
    return list;
}

QVariant WalletController::identityVariant() const
{
    return m_identity ? QVariant(identityInfoToVariant(*m_identity)) : QVariant::fromValue(nullptr);
}

QVariant WalletController::identityParamsVariant() const
{
    return m_identityParams ? QVariant(identityParamsToVariant(*m_identityParams))
                            : QVariant::fromValue(nullptr);
}

QVariant WalletController::verifierVariant() const
{
    return m_verifier ? QVariant(verifierToVariant(*m_verifier)) : QVariant::fromValue(nullptr);
}

QVariant WalletController::identityDetailsVariant() const
{
    return m_identityDetails ? QVariant(identityDetailsToVariant(*m_identityDetails))
                             : QVariant::fromValue(nullptr);
}

} // namespace qelt
