#pragma once

#include "core/bigint.h"
#include "core/documents/attest.h"
#include "wallet/original_store.h"
#include "wallet/wallet_controller.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace qelt {

class SecureStore;

// The original of a page signed from a PDF: a one-page PDF (or a JPEG picture of a
// rotated page) and its size in points. (The PDF engine's RenderedPage is the rendering
// that a picture original is made from.)
struct AttestOriginal {
    double height = 0;
    QByteArray pdf;
    double width = 0;
};

// Signed pages and document types, beside the WalletController.
//
// Keeps the wallet's record of every page the account signed in the secure store
// ("qelt.attest.{address}" holds the index of hashes, newest first, and
// "qelt.attest.{address}.{hash}" each record), keeps the originals sealed on disk
// (OriginalStore), submits the attest and revoke messages through the controller's
// submit(), and keeps the user's own document types ("qelt.doctypes", customDocTypes()).
// It hands its sealed store to the controller, which deletes records and originals when
// the wallet is removed.
class AttestService : public QObject {
    Q_OBJECT
public:
    // `originalsDirectory` is the application-support folder; empty means the platform's.
    explicit AttestService(WalletController &controller, QString originalsDirectory = QString(),
                           QObject *parent = nullptr);
    ~AttestService() override;

    // Stores the pending record (and the sealed original) before anything is sent, submits
    // one MsgAttest (gas 500000) and confirms the record. When the submission fails, the
    // record stays only when the network has the hash from this account anyway; the
    // submission's failure is raised either way. A failed confirmation query is raised
    // too; the record then stays pending until a later confirmSignedPage.
    QCoro::Task<SignedPage> attestPage(std::optional<QDateTime> expiresAt, BigInt fee, StageCallback onStage,
                                       std::optional<AttestOriginal> original, DocPage page, QString paper,
                                       QrPlacement placement, QString subject);
    // Fills in height, time and issuer name when the network has the page, and saves it.
    QCoro::Task<SignedPage> confirmSignedPage(SignedPage page);
    // The records of the index, newest first; unreadable ones are left out.
    QCoro::Task<QList<SignedPage>> signedPages();
    QCoro::Task<AttestationInfo> attestation(QString hash);
    QCoro::Task<AttestParams> attestParams();
    // Submits one MsgRevoke with the trimmed reason; gives the transaction hash. The
    // record is not changed: withdrawal is always read from the network.
    QCoro::Task<QString> revokePage(QString hash, QString reason);
    // The kept original's bytes; none when the record has no original size or the sealed
    // store has no readable file.
    QCoro::Task<std::optional<QByteArray>> originalPage(SignedPage page);

    // Reads the custom document types into customDocTypes(). Never fails: an unreadable
    // value leaves the types as they were.
    QCoro::Task<> loadDocTypes();
    // Adds a type named `name` unless its slug exists; gives the slug.
    // ArgumentError "Use letters or digits in the name".
    QCoro::Task<QString> addDocType(QString name);
    // Removes a custom type; built-in ones stay.
    QCoro::Task<> removeDocType(QString slug);

    OriginalStore &originals() { return *m_originals; }

Q_SIGNALS:
    // The custom document types changed.
    void changed();

private:
    QCoro::Task<> saveSignedPage(QString address, SignedPage page);
    QCoro::Task<> forgetSignedPage(QString address, QString hash);
    QCoro::Task<QList<QString>> attestIndex(QString address);
    QCoro::Task<> writeDocTypes(DocTypeList types);
    // The controller's address; StateError when no wallet is open.
    QString ownAddress() const;
    WalletController &controller() const;

    QPointer<WalletController> m_controller;
    SecureStore &m_storage;
    std::unique_ptr<OriginalStore> m_originals;
};

} // namespace qelt
