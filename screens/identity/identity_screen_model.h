#pragma once

#include "elements/identity_presentation.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qelt {

// The Digital ID screen: the account's identity card, the revoked notice, the levels with
// their limits, the details kept on this device and the verification code. It keeps no
// state of its own beyond the name of whoever verified the account, and follows every
// change of the controller.
class IdentityScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(bool hasIdentity READ hasIdentity NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QString level READ level NOTIFY changed)
    Q_PROPERTY(QString levelLabel READ levelLabel NOTIFY changed)
    Q_PROPERTY(QString levelTone READ levelTone NOTIFY changed)
    Q_PROPERTY(QString levelIcon READ levelIcon NOTIFY changed)
    Q_PROPERTY(QString limitText READ limitText NOTIFY changed)
    Q_PROPERTY(QString did READ did NOTIFY changed)
    Q_PROPERTY(QString didShort READ didShort NOTIFY changed)
    Q_PROPERTY(bool verifiedByShown READ verifiedByShown NOTIFY changed)
    Q_PROPERTY(QString verifiedByValue READ verifiedByValue NOTIFY changed)
    Q_PROPERTY(QString verifiedByCopy READ verifiedByCopy NOTIFY changed)
    Q_PROPERTY(bool revoked READ revoked NOTIFY changed)
    // {label, description, limit, current, color, icon} for each level, in level order.
    Q_PROPERTY(QVariantList levels READ levels NOTIFY changed)
    Q_PROPERTY(bool detailsShown READ detailsShown NOTIFY changed)
    Q_PROPERTY(bool detailsOnDevice READ detailsOnDevice NOTIFY changed)
    // The note under the details: how they are kept, and, unless the identity is
    // verified (and not revoked), how to get verified.
    Q_PROPERTY(QString detailsNote READ detailsNote NOTIFY changed)
    Q_PROPERTY(QString detailsMissingText READ detailsMissingText NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(QString maskedNationalId READ maskedNationalId NOTIFY changed)
    Q_PROPERTY(QString fingerprint READ fingerprint NOTIFY changed)
    Q_PROPERTY(QString fingerprintShort READ fingerprintShort NOTIFY changed)
    Q_PROPERTY(bool codeButtonsShown READ codeButtonsShown NOTIFY changed)
    Q_PROPERTY(bool registerShown READ registerShown NOTIFY changed)
    Q_PROPERTY(QString registerText READ registerText NOTIFY changed)
    Q_PROPERTY(QString registerIcon READ registerIcon NOTIFY changed)
    // The verification code of the own details, "" when the buttons are not offered.
    Q_PROPERTY(QString verificationCode READ verificationCode NOTIFY changed)

public:
    explicit IdentityScreenModel(QObject *parent = nullptr);

    void attach(const IdentityScreenServices &services);
    void classBegin() override {}
    void componentComplete() override;

    bool hasIdentity() const;
    QString emptyText() const;
    QString level() const;
    QString levelLabel() const;
    // The level's colour as a tone that Theme.tone() resolves.
    QString levelTone() const;
    QString levelIcon() const;
    QString limitText() const;
    QString did() const;
    QString didShort() const;
    bool verifiedByShown() const;
    QString verifiedByValue() const;
    QString verifiedByCopy() const;
    bool revoked() const;
    QVariantList levels() const;
    bool detailsShown() const;
    bool detailsOnDevice() const;
    QString detailsNote() const;
    QString detailsMissingText() const;
    QString name() const;
    QString phone() const;
    QString maskedNationalId() const;
    QString fingerprint() const;
    QString fingerprintShort() const;
    bool codeButtonsShown() const;
    bool registerShown() const;
    QString registerText() const;
    QString registerIcon() const;
    QString verificationCode() const;

    // Copies the verification code and says so in a toast.
    Q_INVOKABLE void copyCode();

Q_SIGNALS:
    void changed();

private:
    void update();
    QCoro::Task<> lookUpVerifier(QString address);
    IdentityLevel currentLevel() const;

    IdentityScreenServices m_services;
    QPointer<WalletController> m_controller;
    // Names of verifiers looked up for the "Verified by" row; "" when none was found.
    QMap<QString, QString> m_verifierNames;
    QSet<QString> m_lookingUp;
};

} // namespace qelt
