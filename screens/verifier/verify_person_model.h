#pragma once

#include "elements/identity_presentation.h"

#include "core/identity.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

enum class SendStage;

// "Verify a person": reads a verification code (pasted, or from the QR code in a picture),
// checks it against the account's identity on the network, and once the verifier has
// ticked that the ID card was seen in person, marks the account verified.
class VerifyPersonModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QString roleLine READ roleLine NOTIFY changed)
    Q_PROPERTY(QString codeText READ codeText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Both the code and the account's identity are loaded.
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(QString nationalId READ nationalId NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString addressShort READ addressShort NOTIFY changed)
    Q_PROPERTY(QString levelNow READ levelNow NOTIFY changed)
    // "ready", "mismatch", "notRegistered", "alreadyVerified", "revoked"; "" until loaded.
    Q_PROPERTY(QString check READ check NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)
    Q_PROPERTY(QString noticeIcon READ noticeIcon NOTIFY changed)
    Q_PROPERTY(QString noticeTone READ noticeTone NOTIFY changed)
    Q_PROPERTY(bool ticked READ ticked WRITE setTicked NOTIFY changed)
    Q_PROPERTY(bool canMark READ canMark NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)
    Q_PROPERTY(bool canPickPicture READ canPickPicture NOTIFY changed)

public:
    explicit VerifyPersonModel(QObject *parent = nullptr);

    void attach(const IdentityScreenServices &services);
    void classBegin() override {}
    void componentComplete() override;

    QString roleLine() const;
    const QString &codeText() const { return m_codeText; }
    bool loading() const { return m_loading; }
    const QString &error() const { return m_error; }
    bool loaded() const { return m_code && m_info; }
    QString name() const;
    QString phone() const;
    QString nationalId() const;
    QString address() const;
    QString addressShort() const;
    QString levelNow() const;
    std::optional<VerifyCheck> verifyCheck() const;
    QString check() const;
    // The notice shown for a result: its text, the glyph name in Icons and the tone.
    struct Notice {
        QString text;
        QString icon;
        QString tone;
    };
    static Notice noticeFor(VerifyCheck check);
    Notice notice() const;
    QString noticeText() const { return notice().text; }
    QString noticeIcon() const { return notice().icon; }
    QString noticeTone() const { return notice().tone; }
    bool ticked() const { return m_ticked; }
    void setTicked(bool ticked);
    bool canMark() const;
    bool busy() const { return m_stage.busy(); }
    QString stageText() const { return m_stage.text(); }
    bool canPickPicture() const;

    // Reads the clipboard: text there becomes the code, trimmed, and is loaded.
    Q_INVOKABLE void paste();
    // Lets the user pick a picture and loads the code of the QR code in it.
    Q_INVOKABLE void pickPicture();
    // Starts over with `text` as the code: parse, check the address, query the identity.
    QCoro::Task<> load(QString text);
    Q_INVOKABLE void startLoad(const QString &text);
    // What the confirmation sheet shows: {title, headline, rows, feeText, note, button}.
    // Null when "Mark as Verified" is not enabled.
    Q_INVOKABLE QVariant review() const;
    // The sheet was confirmed: marks the account verified, then loads the code again.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> pictureTask();
    QCoro::Task<> verifyTask();
    void setStage(std::optional<SendStage> stage);
    void clear();

    IdentityScreenServices m_services;
    QPointer<WalletController> m_controller;
    QString m_codeText;
    std::optional<VerificationCode> m_code;
    std::optional<IdentityInfo> m_info;
    bool m_loading = false;
    QString m_error;
    bool m_ticked = false;
    ScreenStage m_stage;
    // Counts loads, so that an answer to an older one is dropped.
    int m_loadSerial = 0;
};

} // namespace qelt
