#pragma once

#include "elements/identity_presentation.h"

#include "core/bigint.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

enum class SendStage;

// The register screen: the three fields with their errors, the fee rows and the balance
// after, the confirmation data, and the registration with its stages.
class RegisterScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString nationalId READ nationalId WRITE setNationalId NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // "" when the line is not shown.
    Q_PROPERTY(QString raiseText READ raiseText NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    // "Registered as …" with the normalised form of each field, as the confirmation
    // shows it, while it differs from what is typed; "" otherwise.
    Q_PROPERTY(QString nameShown READ nameShown NOTIFY changed)
    Q_PROPERTY(QString phoneShown READ phoneShown NOTIFY changed)
    Q_PROPERTY(QString nationalIdShown READ nationalIdShown NOTIFY changed)
    Q_PROPERTY(QString phoneError READ phoneError NOTIFY changed)
    Q_PROPERTY(QString nationalIdError READ nationalIdError NOTIFY changed)
    // {label, value, bold} of the current registration fee.
    Q_PROPERTY(QVariantList feeRows READ feeRowsVariant NOTIFY changed)
    Q_PROPERTY(QString balanceAfter READ balanceAfter NOTIFY changed)
    Q_PROPERTY(bool balanceShort READ balanceShort NOTIFY changed)
    Q_PROPERTY(bool feeNoteShown READ feeNoteShown NOTIFY changed)
    Q_PROPERTY(bool canReview READ canReview NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString stageText READ stageText NOTIFY changed)

public:
    explicit RegisterScreenModel(QObject *parent = nullptr);

    void attach(const IdentityScreenServices &services);
    void classBegin() override {}
    void componentComplete() override;

    // "Registration fee" (only when fee > 0), "Network fee", and "Total" in bold.
    static QVariantList feeRows(const BigInt &fee);

    const QString &name() const { return m_name; }
    const QString &phone() const { return m_phone; }
    const QString &nationalId() const { return m_nationalId; }
    void setName(const QString &text);
    void setPhone(const QString &text);
    void setNationalId(const QString &text);

    QString title() const;
    QString raiseText() const;
    QString nameError() const;
    QString nameShown() const;
    QString phoneShown() const;
    QString nationalIdShown() const;
    QString phoneError() const;
    QString nationalIdError() const;
    QVariantList feeRowsVariant() const { return feeRows(fee()); }
    QString balanceAfter() const;
    bool balanceShort() const;
    bool feeNoteShown() const { return fee() > 0; }
    bool canReview() const;
    bool busy() const { return m_stage.busy(); }
    QString stageText() const { return m_stage.text(); }

    // What the confirmation sheet shows, with the fee read now and kept for confirm():
    // {rows: [{label, value}], feeRows}. Null when "Review" is not enabled.
    Q_INVOKABLE QVariant review();
    // The sheet was confirmed: registers with the reviewed fee and the fields as typed.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void changed();
    // The registration went through: the screen closes.
    void registered();

private:
    BigInt fee() const;
    QCoro::Task<> registerTask(BigInt fee);
    void setStage(std::optional<SendStage> stage);

    IdentityScreenServices m_services;
    QPointer<WalletController> m_controller;
    QString m_name;
    QString m_phone;
    QString m_nationalId;
    std::optional<BigInt> m_reviewedFee;
    ScreenStage m_stage;
};

} // namespace qelt
