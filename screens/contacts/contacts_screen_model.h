#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace qelt {

class ContactsService;
class FilePicker;
class Toasts;

// The contacts screen's file work: importing a JSON file of contacts through the open
// dialog, exporting them through the save dialog; each ends in a toast.
class ContactsScreenModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    explicit ContactsScreenModel(QObject *parent = nullptr);

    void attach(ContactsService *contacts, FilePicker *picker, Toasts *toasts);
    void classBegin() override {}
    void componentComplete() override;

    bool busy() const { return m_busy; }
    Q_INVOKABLE void importFile();
    Q_INVOKABLE void exportFile();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> importTask();
    QCoro::Task<> exportTask();
    void setBusy(bool busy);
    // Ends a file job: not busy, and its message as a toast.
    void finish(const QString &message, bool failed);

    QPointer<ContactsService> m_contacts;
    FilePicker *m_picker = nullptr;
    QPointer<Toasts> m_toasts;
    bool m_busy = false;
};

} // namespace qelt
