#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace qelt {

class AttestService;
class Toasts;

// The rule of a new document type's name: "Type a name" when it normalises to nothing,
// "At most 40 characters" when longer; none otherwise.
std::optional<QString> docTypeNameProblem(const QString &name);

// The document types dialog: adds a type of the user's own (giving its slug back) and
// lists and removes the ones added on this device.
class DocTypesModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    // The error under the field; "" when there is none.
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // [{slug, label}] of the custom types, in stored order.
    Q_PROPERTY(QVariantList customTypes READ customTypes NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit DocTypesModel(QObject *parent = nullptr);

    void attach(AttestService *attest, Toasts *toasts = nullptr);
    void classBegin() override {}
    void componentComplete() override;

    const QString &error() const { return m_error; }
    QVariantList customTypes() const;
    bool busy() const { return m_busy; }

    // Typing clears the error.
    Q_INVOKABLE void clearError();
    // Checks the name and adds the type: `added(slug)`, or the error.
    Q_INVOKABLE void add(const QString &name);
    Q_INVOKABLE void remove(const QString &slug);

Q_SIGNALS:
    void changed();
    void added(const QString &slug);

private:
    QCoro::Task<> addTask(QString name);
    QCoro::Task<> removeTask(QString slug);
    void setError(const QString &error);

    QPointer<AttestService> m_attest;
    QPointer<Toasts> m_toasts;
    QString m_error;
    bool m_busy = false;
};

} // namespace qelt
