/*
 * Signs document pages for the open account, keeps a record of each in the secure store, and
 * maintains the user's own document types there. In attestPage the original and a pending record
 * are stored, the message is submitted, and confirmSignedPage completes the record from the
 * network. Records are stored one per hash, beside one index per address that signedPages walks.
 * The service or the controller may be destroyed during a co_await, so coroutines that use members
 * afterwards first check a QPointer to the service. Document types live in the list behind
 * customDocTypes(), which is not a member of the service.
 */
#include "wallet/attest_service.h"

#include "core/client.h"
#include "core/errors.h"
#include "core/json.h"
#include "platform/secure_store.h"

namespace qelt {

namespace {

const QString kDocTypesKey = QStringLiteral("qelt.doctypes");
// Gas limit for the attest message only; revokePage passes none and takes the default of submit().
constexpr quint64 kAttestGas = 500000;

QString goneText()
{
    return QStringLiteral("The wallet was closed.");
}

// Compares slugs only, so two names that reduce to the same slug count as one type whatever their
// labels say.
bool hasSlug(const DocTypeList &types, const QString &slug)
{
    for (const auto &[s, label] : types) {
        if (s == slug)
            return true;
    }
    return false;
}

} // namespace

AttestService::AttestService(WalletController &controller, QString originalsDirectory, QObject *parent)
    : QObject(parent),
      m_controller(&controller),
      m_storage(controller.storage()),
      m_originals(std::make_unique<OriginalStore>(controller.storage(), std::move(originalsDirectory)))
{
    // The controller gets a plain pointer while ownership stays here, which is why the destructor
    // has to take it back.
    controller.setOriginals(m_originals.get());
}

AttestService::~AttestService()
{
    // The destructor body runs before m_originals is destroyed, so the controller is never left
    // with a pointer to a dead store. When the controller went first, m_controller is null and
    // there is nothing to undo.
    if (m_controller)
        m_controller->setOriginals(nullptr);
}

// Turns a vanished controller into a StateError. The reference holds only until the next co_await;
// after that the controller may be gone and has to be checked again.
WalletController &AttestService::controller() const
{
    if (!m_controller)
        throw StateError(goneText());
    return *m_controller;
}

QString AttestService::ownAddress() const
{
    const QString address = controller().address();
    if (address.isEmpty())
        throw StateError(QStringLiteral("No wallet is open."));
    return address;
}

// ---- signed pages -----------------------------------------------------------------------

QCoro::Task<SignedPage> AttestService::attestPage(std::optional<QDateTime> expiresAt, BigInt fee,
                                                  StageCallback onStage, std::optional<AttestOriginal> original,
                                                  DocPage page, QString paper, QrPlacement placement,
                                                  QString subject)
{
    // Address, client and hash are taken before the first suspension, so every later step works on
    // the same account and page. The shared client also stays usable for the query after a
    // failure, even if the controller is gone by then.
    const QPointer<AttestService> self(this);
    const QString address = ownAddress();
    const std::shared_ptr<CosmosClient> client = controller().sharedClient();
    const QString hash = page.hash();

    SignedPage record(page);
    record.subject = subject;
    // Converted once here, because the stored record and the submitted message both use this UTC
    // value.
    record.expiresAt = expiresAt ? std::optional(expiresAt->toUTC()) : std::nullopt;
    record.paper = paper;
    record.qrPlacement = placement;
    if (original) {
        record.originalWidth = original->width;
        record.originalHeight = original->height;
        // The original goes first: if it cannot be kept, the exception leaves before a record
        // exists or anything is sent.
        co_await m_originals->save(address, hash, original->pdf);
        if (!self)
            throw StateError(goneText());
    }
    co_await saveSignedPage(address, record);
    if (!self || !m_controller)
        throw StateError(goneText());

    // C++ allows no co_await inside a catch handler, so the exception is carried out of it and the
    // network query and the clean-up run afterwards.
    std::exception_ptr failure;
    QString txHash;
    try {
        txHash = co_await m_controller->submit(
            {msgAttest(page.docType(), record.expiresAt, hash, address, fee, page.page(), page.pages(), subject)},
            std::move(onStage), kAttestGas);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The reply may have been lost while the transaction went in: ask the network.
        bool landed = false;
        try {
            const AttestationInfo info = co_await client->attestation(hash);
            // The issuer must match as well, since a hash found under another account says nothing
            // about this submission.
            landed = info.found && info.issuer == address;
        } catch (...) {
            // A failed query counts as not found.
        }
        // Landed means the pending record stays for a later confirmSignedPage. Otherwise record,
        // original and index entry are removed, provided the service still exists to do it.
        if (!landed && self) {
            try {
                co_await forgetSignedPage(address, hash);
            } catch (...) {
                // The submission's own failure is what the caller must see.
            }
        }
        std::rethrow_exception(failure);
    }
    if (!self)
        throw StateError(goneText());
    // The record saved earlier has no transaction hash; it reaches the store through the save in
    // confirmSignedPage, once the network reports the page.
    record.txHash = txHash;
    co_return co_await confirmSignedPage(record);
}

QCoro::Task<SignedPage> AttestService::confirmSignedPage(SignedPage page)
{
    const QPointer<AttestService> self(this);
    const QString address = ownAddress();
    const std::shared_ptr<CosmosClient> client = controller().sharedClient();
    const AttestationInfo info = co_await client->attestation(page.hash());
    // Not found is no error: the page comes back as it was passed in and nothing is written.
    if (!info.found)
        co_return page;
    page.height = info.height;
    page.time = info.time;
    page.issuerName = info.issuerName;
    // The query may have outlived the service, and saveSignedPage works on its members.
    if (!self)
        throw StateError(goneText());
    co_await saveSignedPage(address, page);
    co_return page;
}

QCoro::Task<QList<SignedPage>> AttestService::signedPages()
{
    const QPointer<AttestService> self(this);
    const QString address = ownAddress();
    const QList<QString> hashes = co_await attestIndex(address);
    QList<SignedPage> pages;
    for (const QString &hash : hashes) {
        // Checked on each round, because every read suspends and the next one needs m_storage.
        if (!self)
            throw StateError(goneText());
        const std::optional<QString> stored = co_await m_storage.read(WalletController::kAttestPage(address, hash));
        // The index can name a hash without a record, for instance when forgetSignedPage removed
        // the record but failed before rewriting the index.
        if (!stored)
            continue;
        try {
            const Json json = Json::parse(stored->toStdString());
            pages.append(SignedPage::fromJson(json));
        } catch (...) {
            // A record that does not decode is left out.
        }
    }
    co_return pages;
}

QCoro::Task<AttestationInfo> AttestService::attestation(QString hash)
{
    const std::shared_ptr<CosmosClient> client = controller().sharedClient();
    co_return co_await client->attestation(hash);
}

QCoro::Task<AttestParams> AttestService::attestParams()
{
    const std::shared_ptr<CosmosClient> client = controller().sharedClient();
    co_return co_await client->attestParams();
}

QCoro::Task<QString> AttestService::revokePage(QString hash, QString reason)
{
    const QString address = ownAddress();
    // Sent without a stage callback, so the caller sees only the final hash or the failure.
    co_return co_await controller().submit({msgRevokeAttestation(hash, reason.trimmed(), address)});
}

QCoro::Task<std::optional<QByteArray>> AttestService::originalPage(SignedPage page)
{
    // Answers without asking for an address or touching the disk, so a page without an original
    // gives none even when no wallet is open.
    if (!page.hasOriginal())
        co_return std::nullopt;
    co_return co_await m_originals->load(ownAddress(), page.hash());
}

// ---- the store of records ----------------------------------------------------------------

QCoro::Task<QList<QString>> AttestService::attestIndex(QString address)
{
    const std::optional<QString> stored = co_await m_storage.read(WalletController::kAttestIndex(address));
    // An address without a stored index has signed nothing yet and yields an empty list.
    co_return stored ? attestIndexFromText(*stored) : QList<QString>();
}

QCoro::Task<> AttestService::saveSignedPage(QString address, SignedPage page)
{
    const QPointer<AttestService> self(this);
    const QString hash = page.hash();
    // The record is written before the index, so a failure in between leaves an unlisted record
    // rather than an index entry that points to nothing.
    co_await m_storage.write(WalletController::kAttestPage(address, hash), fromStd(page.toJson().dump()));
    if (!self)
        throw StateError(goneText());
    QList<QString> index = co_await attestIndex(address);
    if (!self)
        throw StateError(goneText());
    // A second save of the same page, as after confirmation, replaces the record but keeps its
    // place in the index. With index B, A, saving A leaves B, A, while saving a new C gives C, B,
    // A.
    if (index.contains(hash))
        co_return;
    index.prepend(hash);
    co_await m_storage.write(WalletController::kAttestIndex(address), attestIndexText(index));
}

QCoro::Task<> AttestService::forgetSignedPage(QString address, QString hash)
{
    const QPointer<AttestService> self(this);
    co_await m_storage.remove(WalletController::kAttestPage(address, hash));
    if (!self)
        throw StateError(goneText());
    try {
        co_await m_originals->remove(address, hash);
    } catch (...) {
        // An original that cannot be deleted does not keep the record.
    }
    if (!self)
        throw StateError(goneText());
    QList<QString> index = co_await attestIndex(address);
    if (!self)
        throw StateError(goneText());
    // The index is read again after the deletions, so the write starts from its present content;
    // removeAll does nothing if the hash is not listed.
    index.removeAll(hash);
    co_await m_storage.write(WalletController::kAttestIndex(address), attestIndexText(index));
}

// ---- document types ------------------------------------------------------------------------

QCoro::Task<> AttestService::loadDocTypes()
{
    const QPointer<AttestService> self(this);
    DocTypeList loaded;
    try {
        const std::optional<QString> stored = co_await m_storage.read(kDocTypesKey);
        // A missing key counts as an empty object and so empties the custom types, unlike a value
        // that fails to parse or is not an object, which leaves them alone.
        const Json json = stored ? Json::parse(stored->toStdString()) : Json::object();
        if (!json.is_object())
            co_return;
        for (const auto &[key, value] : json.items()) {
            const QString slug = fromStd(key);
            // Entries are dropped one by one, so a single bad slug, non-string label or clash with
            // a built-in type does not cost the user the other types.
            if (!value.is_string() || !validDocType(slug) || isBuiltInDocType(slug) || hasSlug(loaded, slug))
                continue;
            loaded.append({slug, fromStd(value.get<std::string>())});
        }
    } catch (...) {
        // An unreadable value leaves the types as they were.
        co_return;
    }
    // Safe to reach without the service, as the list is not its member; only the signal needs
    // `self`.
    customDocTypes() = loaded;
    if (self)
        Q_EMIT changed();
}

QCoro::Task<QString> AttestService::addDocType(QString name)
{
    const QString label = normalizeDocName(name);
    const std::optional<QString> slug = docTypeSlug(label);
    if (!slug)
        throw ArgumentError(QStringLiteral("Use letters or digits in the name"));
    // A known slug is returned without a write or a signal, and an existing custom type keeps its
    // old label.
    if (isBuiltInDocType(*slug) || hasSlug(customDocTypes(), *slug))
        co_return *slug;
    // The change is made on a copy, so the shared list stays untouched while the write is pending
    // or if it fails.
    DocTypeList types = customDocTypes();
    types.append({*slug, label});
    const QPointer<AttestService> self(this);
    // The store first, so that memory and store never disagree after a failed write.
    co_await writeDocTypes(types);
    customDocTypes() = types;
    if (self)
        Q_EMIT changed();
    co_return *slug;
}

QCoro::Task<> AttestService::removeDocType(QString slug)
{
    // Built-in types are not in this list, so asking to remove one ends here, as does an unknown
    // slug.
    if (!hasSlug(customDocTypes(), slug))
        co_return;
    DocTypeList types = customDocTypes();
    types.removeIf([&](const auto &entry) { return entry.first == slug; });
    const QPointer<AttestService> self(this);
    co_await writeDocTypes(types);
    customDocTypes() = types;
    if (self)
        Q_EMIT changed();
}

// Rewrites the whole map of slug to label under one key, so the caller must pass the full list and
// not just the change.
QCoro::Task<> AttestService::writeDocTypes(DocTypeList types)
{
    Json json = Json::object();
    for (const auto &[slug, label] : types)
        json[toStd(slug)] = toStd(label);
    co_await m_storage.write(kDocTypesKey, fromStd(json.dump()));
}

} // namespace qelt
