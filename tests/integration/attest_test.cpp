// Signed pages: the attest service over the in-memory secure store, its sealed originals in
// a temporary folder, and a devnet of the demo network's modules with its verified signer.

#include "wallet/attest_service.h"

#include "core/bytes.h"
#include "core/client.h"
#include "core/documents/attest.h"
#include "core/errors.h"
#include "devnet/devnet.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/loopback_server.h"
#include "support/wait_task.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace qelt {
namespace {

using namespace std::chrono_literals;
using testing::waitTask;
using Op = MemorySecureStore::Op;

const QString kFileKey = QStringLiteral("qelt.attest.filekey");
// A document hash in the form the store accepts, 64 small hex digits. Its upper-case form is
// refused, as one test shows.
const QString kSomeHash = QString(64, u'a');

devnet::DemoAccount verifiedSigner()
{
    // The position in the demo list matters: this account must be the one that holds the verified
    // level in the demo modules, or the attestations below are refused.
    return devnet::demoAccounts().at(3);
}

devnet::DemoAccount unverifiedAccount()
{
    return devnet::demoAccounts().at(0);
}

// The test accounts with the demo network's modules: attesting costs 2000 qelm and the
// verified signer holds the verified level.
devnet::Genesis attestGenesis()
{
    devnet::Genesis genesis = testing::testGenesis();
    genesis.modules = devnet::Genesis::demo().modules;
    return genesis;
}

QStringList filesIn(const QString &dir)
{
    // Hidden files are counted too, so a temporary file left behind under a dotted name would show
    // up in the counts.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened and an empty one both give empty bytes, so callers compare with
    // content they expect to be there.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ---- the service and its stores, without a network ----------------------------------------

class AttestStoreTest : public ::testing::Test {
protected:
    // The order of the members is needed: the controller refers to the store and the service to
    // the controller and the folder, so each is built after what it uses and destroyed before it.
    MemorySecureStore store;
    QTemporaryDir dir;
    WalletController controller{store};
    AttestService service{controller, dir.path()};

    // The custom types live in one list shared by the whole program, so without this they would
    // leak into the next test.
    void TearDown() override { customDocTypes().clear(); }
};

TEST_F(AttestStoreTest, FileKeyIsCreatedOnceAndReused)
{
    OriginalStore &originals = service.originals();
    const QString address = unverifiedAccount().address;
    const QString hash2 = QString(64, u'b');

    // No file: none, and no key is made for it.
    EXPECT_EQ(waitTask(originals.load(address, kSomeHash)), std::nullopt);
    EXPECT_FALSE(store.contains(kFileKey));

    waitTask(originals.save(address, kSomeHash, "first page"));
    const QString key = store.value(kFileKey).value_or(QString());
    EXPECT_EQ(key.size(), 64);
    // 64 hex digits decode to 32 bytes. Checking the decoded size as well rules out a string of
    // the right length with characters that are not hex.
    EXPECT_EQ(fromHex(key).size(), 32);
    waitTask(originals.save(address, hash2, "second page"));
    EXPECT_EQ(store.value(kFileKey), std::optional(key));
    // Two saves but one write to the secure store: that write is the key. The sealed pages
    // themselves go to files, and the second save reuses the key.
    EXPECT_EQ(store.count(Op::write), 1);

    // The file is named after the hex of the address and the hash, and holds no plain text.
    const QString expectedName = toHex(address.toUtf8()) + u'-' + kSomeHash + QStringLiteral(".bin");
    const QString path = originals.file(address, kSomeHash);
    EXPECT_EQ(QFileInfo(path).fileName(), expectedName);
    EXPECT_EQ(QFileInfo(path).dir().dirName(), QStringLiteral("attest-originals"));
    EXPECT_FALSE(fileBytes(path).contains("first page"));
    EXPECT_EQ(waitTask(originals.load(address, kSomeHash)), std::optional(QByteArray("first page")));
    // Another account never shares the file of the same hash.
    EXPECT_NE(originals.file(verifiedSigner().address, kSomeHash), path);
    // The address is part of the file name, so the same hash under another account leads to a file
    // that does not exist.
    EXPECT_EQ(waitTask(originals.load(verifiedSigner().address, kSomeHash)), std::nullopt);

    // Saving again replaces the content and leaves no temporary file behind.
    waitTask(originals.save(address, kSomeHash, "replaced"));
    EXPECT_EQ(waitTask(originals.load(address, kSomeHash)), std::optional(QByteArray("replaced")));
    // Two files for the two hashes: the replaced page took the place of its old file, and filesIn
    // would also have counted a hidden leftover.
    EXPECT_EQ(filesIn(originals.directory()).size(), 2);
}

TEST_F(AttestStoreTest, UnusableKeysAndChangedFiles)
{
    OriginalStore &originals = service.originals();
    const QString address = unverifiedAccount().address;
    waitTask(originals.save(address, kSomeHash, "page"));

    // A changed file reads as none.
    const QString path = originals.file(address, kSomeHash);
    QByteArray bytes = fileBytes(path);
    // One flipped bit is enough: the sealed form is checked as a whole, so the load gives nothing
    // rather than a damaged page. Byte 20 exists although "page" has only four bytes, because
    // sealing adds to the length.
    bytes[20] = char(bytes[20] ^ 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    EXPECT_EQ(waitTask(originals.load(address, kSomeHash)), std::nullopt);

    // A key of 63 digits, or of 64 that are not hex, is replaced; older files become unreadable.
    for (const QString &bad : {QString(63, u'1'), QString(64, u'z')}) {
        // Saved again in each round, because the file has to be sealed with a good key before that
        // key is spoiled. Otherwise the failed load would prove nothing about the new key.
        waitTask(originals.save(address, kSomeHash, "page"));
        store.set(kFileKey, bad);
        // Here the load itself replaces the key, as there is a file to open. In the test above no
        // file existed and no key was made.
        EXPECT_EQ(waitTask(originals.load(address, kSomeHash)), std::nullopt);
        const QString fresh = store.value(kFileKey).value_or(QString());
        EXPECT_EQ(fresh.size(), 64);
        // The second bad key has 64 characters as well, so the length alone would not show that it
        // was replaced.
        EXPECT_NE(fresh, bad);
    }

    // Only document hashes shape file names.
    EXPECT_THROW(originals.file(address, QStringLiteral("../../escape")), ArgumentError);
    // Capital letters are refused rather than converted, so one document hash has exactly one file
    // name.
    EXPECT_THROW(waitTask(originals.remove(address, kSomeHash.toUpper())), ArgumentError);
    // A store that cannot be written fails the save.
    store.failOn(Op::write, kFileKey, QStringLiteral("locked"));
    // The unusable key forces the save to make and write a new one, which is the write set to
    // fail. With a good key the save would not write to the store and would pass.
    store.set(kFileKey, QStringLiteral("short"));
    EXPECT_THROW(waitTask(originals.save(address, kSomeHash, "page")), SecureStoreError);
}

TEST_F(AttestStoreTest, DocumentTypes)
{
    // Two of the five entries survive, in their stored order. "invoice" is already a known type
    // and cannot be renamed, "Bad Slug" is not a valid slug, and the value of "n" is not text.
    store.set(QStringLiteral("qelt.doctypes"),
              QStringLiteral(R"({"lease":"Lease","invoice":"My invoice","Bad Slug":"x","n":5,"deed":"Deed"})"));
    waitTask(service.loadDocTypes());
    EXPECT_EQ(customDocTypes(), (DocTypeList{{QStringLiteral("lease"), QStringLiteral("Lease")},
                                             {QStringLiteral("deed"), QStringLiteral("Deed")}}));

    // Unreadable values leave the types as they were, without a failure.
    for (const QString &stored : {QStringLiteral("not json"), QStringLiteral("[1]")}) {
        store.set(QStringLiteral("qelt.doctypes"), stored);
        waitTask(service.loadDocTypes());
        EXPECT_EQ(customDocTypes().size(), 2);
    }
    // A store that refuses to be read is treated like an unreadable value: the load ends normally
    // and the two types stay.
    store.failOn(Op::read, QStringLiteral("qelt.doctypes"), QStringLiteral("locked"));
    waitTask(service.loadDocTypes());
    EXPECT_EQ(customDocTypes().size(), 2);
    store.clearFailures();

    // Remembered so that the two calls below can be shown to write nothing: a name that leads to
    // an existing slug just gives that slug back.
    const int writes = store.count(Op::write);
    EXPECT_EQ(waitTask(service.addDocType(QStringLiteral(" Invoice "))), QStringLiteral("invoice"));
    EXPECT_EQ(waitTask(service.addDocType(QStringLiteral("LEASE"))), QStringLiteral("lease"));
    EXPECT_EQ(store.count(Op::write), writes);
    // The earlier label stays; adding "LEASE" does not change how the type is spelled.
    EXPECT_EQ(docTypeLabel(QStringLiteral("lease")), QStringLiteral("Lease"));

    QSignalSpy changed(&service, &AttestService::changed);
    // The ends are trimmed and the run of line break and spaces becomes one space, which gives the
    // label "Tenancy deposit". The slug is that label in small letters with a hyphen for the
    // space.
    EXPECT_EQ(waitTask(service.addDocType(QStringLiteral("  Tenancy\n deposit  "))), QStringLiteral("tenancy-deposit"));
    EXPECT_EQ(store.value(QStringLiteral("qelt.doctypes")),
              std::optional(QStringLiteral(R"({"lease":"Lease","deed":"Deed","tenancy-deposit":"Tenancy deposit"})")));
    EXPECT_EQ(changed.count(), 1);
    try {
        waitTask(service.addDocType(QStringLiteral("!!! ?")));
        ADD_FAILURE() << "a name without letters or digits was accepted";
    } catch (const ArgumentError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Use letters or digits in the name"));
    }

    // A failed write changes nothing in memory either.
    store.failOn(Op::write, QStringLiteral("qelt.doctypes"), QStringLiteral("locked"));
    // The store is written before the list in memory changes, so a failed write leaves both as
    // they were: still lease, deed and tenancy-deposit.
    EXPECT_THROW(waitTask(service.addDocType(QStringLiteral("Will"))), SecureStoreError);
    EXPECT_EQ(customDocTypes().size(), 3);
    store.clearFailures();

    waitTask(service.removeDocType(QStringLiteral("invoice")));
    waitTask(service.removeDocType(QStringLiteral("deed")));
    EXPECT_EQ(store.value(QStringLiteral("qelt.doctypes")),
              std::optional(QStringLiteral(R"({"lease":"Lease","tenancy-deposit":"Tenancy deposit"})")));
    // One signal came from adding and one from removing "deed". Removing "invoice", which is not a
    // custom type, and the failed addition were silent.
    EXPECT_EQ(changed.count(), 2);
}

// ---- against the devnet -------------------------------------------------------------------

class AttestDevnetTest : public ::testing::Test {
protected:
    void SetUp() override { devnet = std::make_unique<testing::TestDevnet>(attestGenesis()); }

    // A controller and its attest service, ready with `phrase` on `endpoint`.
    void open(const QString &phrase, const QString &endpoint, std::chrono::milliseconds timeout = 5s)
    {
        // The service refers to the controller, so it has to go before the assignment below
        // destroys the old controller.
        service.reset();
        controller = std::make_unique<WalletController>(store);
        // The short poll interval keeps the wait for a block brief. The timeout is a parameter
        // because the test of the lost reply needs the client to give up early.
        controller->setClientSetup([timeout](CosmosClient &client) {
            client.setPollInterval(100ms);
            client.setTimeout(timeout);
        });
        service = std::make_unique<AttestService>(*controller, dir.path());
        // Endpoint and phrase are stored before init(), which is where the controller picks them
        // up.
        store.set(QStringLiteral("qelt.endpoint"), endpoint);
        store.set(QStringLiteral("qelt.mnemonic"), phrase);
        waitTask(controller->init());
        // A failure here returns only from this helper; the test that called it carries on.
        ASSERT_EQ(controller->status(), WalletStatus::ready);
    }

    DocPage newPage(const QString &text, const QString &name = {}) const
    {
        // The first page of two, with the controller's address as the issuer, so a wallet must be
        // open. The type and the page count come back later in the network's answer.
        return DocPage(newDocSalt(), QStringLiteral("job-letter"), 1, 2, controller->address(), name, text);
    }

    QCoro::Task<SignedPage> attest(DocPage page, std::optional<AttestOriginal> original = std::nullopt,
                                   StageCallback onStage = {})
    {
        // The 2000 equals the attest fee of the demo modules. The expiry lies 30 days ahead, which
        // is why the network's answer has an expiry date and is not yet expired.
        return service->attestPage(QDateTime::currentDateTimeUtc().addDays(30), 2000, std::move(onStage),
                                   std::move(original), std::move(page), QStringLiteral("a4"),
                                   QrPlacement::topRight, subjectDid(unverifiedAccount().address).value());
    }

    QString originalsDir() const { return QDir(dir.path()).filePath(QStringLiteral("attest-originals")); }

    // Declared first and so destroyed last: the service and the controller are gone before the
    // node they talk to.
    std::unique_ptr<testing::TestDevnet> devnet;
    MemorySecureStore store;
    QTemporaryDir dir;
    std::unique_ptr<WalletController> controller;
    std::unique_ptr<AttestService> service;
};

TEST_F(AttestDevnetTest, AttestConfirmReadBackAndWithdraw)
{
    open(verifiedSigner().phrase, devnet->url());
    const AttestParams params = waitTask(service->attestParams());
    EXPECT_TRUE(params.enabled);
    EXPECT_EQ(params.attestFee, BigInt(2000));
    EXPECT_EQ(params.maxPages, 100);

    QObject screen;
    QList<SendStage> stages;
    const QByteArray pdf("%PDF-1.7 the user's own page");
    const DocPage page = newPage(QStringLiteral("To whom it may concern,\nAnn Lee works here."),
                                 QStringLiteral("Employment letter"));
    // The original is given as height, bytes and width, so 842 by 595 is an upright page; the
    // record's originalWidth of 595 confirms the order. `screen` is the callback's context object
    // and lives until the test ends.
    const SignedPage record = waitTask(attest(page, AttestOriginal{842, pdf, 595},
                                              StageCallback(&screen, [&](SendStage s) { stages.append(s); })));

    // Comparing the whole list checks the order and also that no stage is reported twice.
    EXPECT_EQ(stages, (QList<SendStage>{SendStage::signing, SendStage::broadcasting, SendStage::confirming}));
    EXPECT_GE(record.height, 1);
    ASSERT_TRUE(record.time);
    EXPECT_EQ(record.time->timeSpec(), Qt::UTC);
    EXPECT_EQ(record.issuerName, QStringLiteral("Norvale Demo Registry"));
    EXPECT_EQ(record.txHash.size(), 64);
    EXPECT_EQ(record.paper, QStringLiteral("a4"));
    EXPECT_EQ(record.qrPlacement, QrPlacement::topRight);
    EXPECT_EQ(record.originalWidth, std::optional(595.0));

    // Read back: the stored records, the sealed original and the network's answer.
    EXPECT_EQ(waitTask(service->signedPages()), QList<SignedPage>{record});
    EXPECT_EQ(waitTask(service->originalPage(record)), std::optional(pdf));
    SignedPage oneSize = record;
    // A record with only one of the two sizes counts as having no original. The unchanged number
    // of reads shows that this is decided from the record, before the key is fetched from the
    // secure store.
    oneSize.originalHeight.reset();
    const int reads = store.count(Op::read);
    EXPECT_EQ(waitTask(service->originalPage(oneSize)), std::nullopt);
    EXPECT_EQ(store.count(Op::read), reads);
    AttestationInfo info = waitTask(service->attestation(page.hash()));
    EXPECT_TRUE(info.found);
    EXPECT_TRUE(info.issuerVerified);
    EXPECT_EQ(info.issuer, controller->address());
    EXPECT_EQ(info.docType, QStringLiteral("job-letter"));
    EXPECT_EQ(info.pages, 2);
    EXPECT_EQ(info.subject, QStringLiteral("did:norvale:") + unverifiedAccount().address);
    EXPECT_EQ(info.height, record.height);
    EXPECT_TRUE(info.expiresAt);
    EXPECT_FALSE(info.revoked);
    EXPECT_FALSE(info.expired);

    // A second page comes first in the list.
    const SignedPage second = waitTask(attest(newPage(QStringLiteral("Second page"))));
    // The second page was attested without an original, so this also covers records that have no
    // sealed file.
    EXPECT_EQ(waitTask(service->signedPages()), (QList<SignedPage>{second, record}));

    // Withdrawal: the network keeps the trimmed reason; the local record is unchanged.
    EXPECT_EQ(waitTask(service->revokePage(page.hash(), QStringLiteral("  Replaced by a new letter \n"))).size(), 64);
    info = waitTask(service->attestation(page.hash()));
    EXPECT_TRUE(info.revoked);
    EXPECT_EQ(info.revokeReason, QStringLiteral("Replaced by a new letter"));
    // Withdrawing is known only to the network; whoever shows a page has to ask attestation() for
    // its state and cannot rely on the local record.
    EXPECT_EQ(waitTask(service->signedPages()), (QList<SignedPage>{second, record}));
    try {
        waitTask(service->revokePage(page.hash(), QString()));
        // Reached only if nothing was thrown. The refusal comes from the chain, and its log is
        // checked for the reason, since a network error could raise an exception as well.
        ADD_FAILURE() << "revoked twice";
    } catch (const ChainException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("already revoked"))) << e.message().toStdString();
    }
    // The same hash cannot be attested twice.
    try {
        // The page was withdrawn just before, so this also shows that a withdrawal does not free
        // the hash for a new attestation.
        waitTask(attest(page));
        ADD_FAILURE() << "attested twice";
    } catch (const ChainException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("already attested"))) << e.message().toStdString();
    }
}

TEST_F(AttestDevnetTest, AnUnverifiedAccountIsRefusedAndItsRecordForgotten)
{
    open(unverifiedAccount().phrase, devnet->url());
    const DocPage page = newPage(QStringLiteral("Not mine to sign"));
    try {
        // An original is passed along so that the check for an empty folder below has a sealed
        // file to be about.
        waitTask(attest(page, AttestOriginal{792, "%PDF-1.4 page", 612}));
        ADD_FAILURE() << "an unverified account attested";
    } catch (const ChainException &e) {
        // The node's own log reaches the caller.
        EXPECT_EQ(e.message(), QStringLiteral("%1 is not a verified identity: unauthorized").arg(controller->address()));
    }
    const QString address = controller->address();
    EXPECT_FALSE(store.contains(WalletController::kAttestPage(address, page.hash())));
    // The index is an empty list and not missing: it had been written, and the page was taken out
    // of it again after the refusal.
    EXPECT_EQ(store.value(WalletController::kAttestIndex(address)), std::optional(QStringLiteral("[]")));
    EXPECT_TRUE(filesIn(originalsDir()).isEmpty());
    EXPECT_TRUE(waitTask(service->signedPages()).isEmpty());
    EXPECT_FALSE(waitTask(service->attestation(page.hash())).found);
}

TEST_F(AttestDevnetTest, ALostReplyEndsInTheAttestationThatLanded)
{
    // Stands in front of the devnet and loses the reply of every broadcast after passing it on.
    const std::string target = devnet->url().toStdString();
    testing::LoopbackServer proxy([&](const testing::HttpRequest &request) {
        // A new client for each request keeps the proxy without state, so nothing carries over
        // from a request whose reply was withheld.
        httplib::Client node(target);
        const std::string path = request.target.toStdString();
        // The method alone tells the two kinds apart: whatever is posted counts as a broadcast and
        // loses its reply, while queries pass through and let the wallet look for its transaction.
        httplib::Result reply = request.method == "POST"
            ? node.Post(path, request.body.toStdString(), "application/json")
            : node.Get(path);
        if (!reply)
            return testing::HttpResponse::json(502, "{}");
        if (request.method == "POST") {
            // Let the transaction into a block before the client gives up waiting.
            QThread::msleep(700);
            // The node has accepted the transaction by now, but the client sees only silence and
            // cannot tell this from a broadcast that never arrived.
            return testing::HttpResponse::silence();
        }
        return testing::HttpResponse::json(reply->status, QByteArray::fromStdString(reply->body));
    });
    // The client waits 1500 ms and the proxy pauses for 700 of them, so the transaction has time
    // to land before the wallet starts looking for it.
    open(verifiedSigner().phrase, proxy.url(), 1500ms);

    // The broadcast's reply never comes; the wallet finds its transaction by the hash it
    // computed and the attestation ends as if the reply had arrived: one record, confirmed.
    const DocPage page = newPage(QStringLiteral("Sent, but the answer got lost"));
    EXPECT_NO_THROW(waitTask(attest(page)));

    const QList<SignedPage> kept = waitTask(service->signedPages());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].hash(), page.hash());
    // Asking for confirmation of a record that may already be confirmed must be harmless; the list
    // read afterwards holds exactly the record returned here.
    const SignedPage confirmed = waitTask(service->confirmSignedPage(kept[0]));
    EXPECT_GE(confirmed.height, 1);
    EXPECT_EQ(confirmed.issuerName, QStringLiteral("Norvale Demo Registry"));
    EXPECT_EQ(waitTask(service->signedPages()), QList<SignedPage>{confirmed});
}

TEST_F(AttestDevnetTest, RemovingTheWalletDeletesRecordsAndSealedFiles)
{
    open(verifiedSigner().phrase, devnet->url());
    const QString address = controller->address();
    store.set(QStringLiteral("qelt.doctypes"), QStringLiteral(R"({"lease":"Lease"})"));
    QList<QString> hashes;
    for (int i = 0; i < 3; ++i) {
        const DocPage page = newPage(QStringLiteral("Page number %1").arg(i));
        // Each page gets its own original, so there are three sealed files to delete along with
        // three records.
        waitTask(attest(page, AttestOriginal{842, "%PDF original " + QByteArray::number(i), 595}));
        hashes.append(page.hash());
    }
    // A sealed file of another account stays.
    waitTask(service->originals().save(unverifiedAccount().address, kSomeHash, "other"));
    // Three originals and the file of the other account. Checking this before the removal makes
    // sure that there was something to delete.
    ASSERT_EQ(filesIn(originalsDir()).size(), 4);

    waitTask(controller->removeWallet());

    EXPECT_EQ(controller->status(), WalletStatus::empty);
    EXPECT_FALSE(store.contains(WalletController::kAttestIndex(address)));
    for (const QString &hash : hashes)
        EXPECT_FALSE(store.contains(WalletController::kAttestPage(address, hash)));
    // Deletion goes by the account's address in the file name, so the file of the other account,
    // stored in the same folder, has to be the only one left.
    EXPECT_EQ(filesIn(originalsDir()),
              QStringList{QFileInfo(service->originals().file(unverifiedAccount().address, kSomeHash)).fileName()});
    EXPECT_TRUE(store.contains(QStringLiteral("qelt.doctypes")));
    // The key is shared by all accounts on the device. Deleting it with one wallet would make the
    // file that was just kept unreadable.
    EXPECT_TRUE(store.contains(kFileKey));
    EXPECT_TRUE(store.contains(QStringLiteral("qelt.endpoint")));
}

} // namespace
} // namespace qelt
