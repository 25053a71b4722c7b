#pragma once

#include "core/contacts.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace qelt {

class WalletController;

// The user's contacts, kept in the app's own folder (they hold no secret), and what the
// recipient fields offer: the contacts and the five most recent recipients, the warning
// against an address that looks like a known one, and the mark of an unknown sender of a
// tiny payment.
class ContactsService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList contacts READ contactsVariant NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    explicit ContactsService(WalletController &controller, QObject *parent = nullptr);

    // `file` empty: in memory only. Reads the file (a damaged one counts as empty and is
    // left in place until the next save).
    void setFile(QString file);
    const QString &file() const { return m_file; }

    const QList<Contact> &contacts() const { return m_contacts; }
    QVariantList contactsVariant() const;
    int count() const { return int(m_contacts.size()); }

    // The error of saving `contact` at `index` (-1 for a new one), "" when it may be.
    Q_INVOKABLE QString check(const QString &name, const QString &address, const QString &memo, int index = -1) const;
    // Adds or replaces (index >= 0) a contact; gives the error, "" once saved.
    Q_INVOKABLE QString save(const QString &name, const QString &address, const QString &memo, int index = -1);
    Q_INVOKABLE void remove(int index);
    // The contacts of an export file, added to these; gives a sentence for the toast.
    Q_INVOKABLE QString importJson(const QByteArray &bytes);
    Q_INVOKABLE QByteArray exportJson() const { return contactsToJson(m_contacts); }

    // The contact of `address`, none when there is none.
    std::optional<Contact> contactFor(const QString &address) const;
    Q_INVOKABLE QString nameFor(const QString &address) const;
    Q_INVOKABLE QString memoFor(const QString &address) const;
    // "This address looks like …" for a recipient, "" when it does not look like a known one.
    Q_INVOKABLE QString lookAlikeWarning(const QString &address) const;
    Q_INVOKABLE bool isTinySender(const QString &address) const;
    // What a recipient field offers for what is typed: {name, address, memo, kind}, the
    // matching contacts (kind "contact") then recent recipients ("recent"), at most 8.
    Q_INVOKABLE QVariantList suggestions(const QString &typed) const;

Q_SIGNALS:
    void changed();

private:
    void load();
    void store();
    // Makes `next` the contacts, sorted by name, and saves them; on a failure to save the
    // contacts stay as they were and the error is given.
    QString keep(QList<Contact> next);

    QPointer<WalletController> m_controller;
    QString m_file;
    QList<Contact> m_contacts;
};

} // namespace qelt
