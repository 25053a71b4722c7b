/*
 * Keeps the contacts as a name-sorted list in memory, mirrors it to a JSON file, and combines it
 * with the controller's history to suggest recipients and warn about addresses. save(), remove()
 * and importJson() each build a new list and pass it to keep(), the one place that sorts, stores
 * and announces it. The indexes that callers pass are positions in the current sorted list, so
 * they hold only until the next change.
 */
#include "wallet/contacts_service.h"

#include "core/bech32.h"
#include "core/errors.h"
#include "core/format.h"
#include "wallet/wallet_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qelt {

ContactsService::ContactsService(WalletController &controller, QObject *parent)
    : QObject(parent), m_controller(&controller)
{
    // History changes what the pickers offer and mark.
    connect(&controller, &WalletController::changed, this, &ContactsService::changed);
}

void ContactsService::setFile(QString file)
{
    // The path must be in place before load(), which starts from an empty list: contacts of an
    // earlier file don't carry over.
    m_file = std::move(file);
    load();
    Q_EMIT changed();
}

void ContactsService::load()
{
    m_contacts.clear();
    if (m_file.isEmpty())
        return;
    QFile in(m_file);
    // A file that can't be opened or is over 4 MiB (4194304 bytes) gives an empty list, as does
    // one that fails to parse.
    if (!in.open(QIODevice::ReadOnly) || in.size() > 4 * 1024 * 1024)
        return;
    try {
        m_contacts = contactsFromJson(in.readAll());
    } catch (const FormatError &) {
        m_contacts.clear();
    }
}

void ContactsService::store()
{
    // Without a file the contacts live in memory only, and storing counts as a success.
    if (m_file.isEmpty())
        return;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed
    // write leaves the previous contacts on disk intact.
    QSaveFile out(m_file);
    if (!out.open(QIODevice::WriteOnly) || out.write(contactsToJson(m_contacts)) < 0 || !out.commit())
        throw StateError(QStringLiteral("Could not save the contacts in %1.").arg(QDir::toNativeSeparators(m_file)));
}

QVariantList ContactsService::contactsVariant() const
{
    QVariantList list;
    for (const Contact &c : m_contacts)
        list.append(QVariantMap{{QStringLiteral("name"), c.name},
                                {QStringLiteral("address"), c.address},
                                {QStringLiteral("shortAddress"), shortAddress(c.address)},
                                {QStringLiteral("memo"), c.memo}});
    return list;
}

QString ContactsService::check(const QString &name, const QString &address, const QString &memo, int index) const
{
    QList<Contact> others = m_contacts;
    // The contact being edited is taken out, so that it isn't compared with itself; an index
    // outside the list, such as -1, means a new contact.
    if (index >= 0 && index < others.size())
        others.removeAt(index);
    const QString own = m_controller ? m_controller->address() : QString();
    return contactError({name, address, memo}, others, own);
}

QString ContactsService::save(const QString &name, const QString &address, const QString &memo, int index)
{
    // Gives the error text, or an empty string once the contact is stored; nothing changes when
    // the check fails.
    const QString error = check(name, address, memo, index);
    if (!error.isEmpty())
        return error;
    QList<Contact> next = m_contacts;
    const Contact c = normalizedContact({name, address, memo});
    // With three contacts, index 2 replaces the last one, while -1 or 3 appends.
    if (index >= 0 && index < next.size())
        next[index] = c;
    else
        next.append(c);
    return keep(std::move(next));
}

QString ContactsService::keep(QList<Contact> next)
{
    // Sorts by the locale's order; the stable sort keeps contacts with equal names in their
    // previous order.
    std::stable_sort(next.begin(), next.end(),
                     [](const Contact &a, const Contact &b) { return a.name.localeAwareCompare(b.name) < 0; });
    // store() writes m_contacts, so the new list has to be in place first; `next` now holds the
    // old one for the way back.
    std::swap(m_contacts, next);
    try {
        store();
    } catch (const StateError &e) {
        // Puts the old list back, so that memory and file agree after a failed write; changed() is
        // not emitted.
        std::swap(m_contacts, next);
        return e.message();
    }
    Q_EMIT changed();
    return {};
}

void ContactsService::remove(int index)
{
    if (index < 0 || index >= m_contacts.size())
        return;
    QList<Contact> next = m_contacts;
    next.removeAt(index);
    keep(std::move(next));
}

QString ContactsService::importJson(const QByteArray &bytes)
{
    try {
        // The current contacts are passed along, and only the returned ones are appended below.
        const QList<Contact> added = contactsFromJson(bytes, m_contacts);
        if (added.isEmpty())
            return QStringLiteral("No new contacts in this file.");
        // Unlike save(), this function returns text on success too, so a non-empty result doesn't
        // mean failure.
        if (const QString error = keep(m_contacts + added); !error.isEmpty())
            return error;
        return added.size() == 1 ? QStringLiteral("1 contact imported.")
                                 : QStringLiteral("%1 contacts imported.").arg(added.size());
    } catch (const FormatError &e) {
        return e.message();
    }
}

std::optional<Contact> ContactsService::contactFor(const QString &address) const
{
    // Only the argument is brought to lower case; the match relies on the stored addresses being
    // so already.
    const QString wanted = address.trimmed().toLower();
    for (const Contact &c : m_contacts)
        if (c.address == wanted)
            return c;
    return std::nullopt;
}

QString ContactsService::nameFor(const QString &address) const
{
    const auto c = contactFor(address);
    return c ? c->name : QString();
}

QString ContactsService::memoFor(const QString &address) const
{
    const auto c = contactFor(address);
    return c ? c->memo : QString();
}

QString ContactsService::lookAlikeWarning(const QString &address) const
{
    // An address still being typed isn't valid yet and gives no warning.
    if (!isValidAddress(address))
        return {};
    const QStringList past = m_controller ? recentRecipients(m_controller->history(), 30) : QStringList();
    const auto similar = lookAlikeOf(address, m_contacts, past);
    // The qualifier is needed: inside this method the plain name finds the member, not the free
    // function that words the warning.
    return similar ? qelt::lookAlikeWarning(*similar) : QString();
}

bool ContactsService::isTinySender(const QString &address) const
{
    // A saved contact is never marked, whatever the history says about its address.
    return m_controller && !address.isEmpty() && !contactFor(address)
           && tinySenders(m_controller->history()).contains(address.trimmed().toLower());
}

QVariantList ContactsService::suggestions(const QString &typed) const
{
    const QString needle = typed.trimmed().toLower();
    QVariantList out;
    QStringList seen;
    const auto matches = [&](const QString &name, const QString &address) {
        // Fewer than four characters match an address only at its start, since short fragments
        // turn up by chance in many: "9x7" must begin it, "9x7k" may stand anywhere. An empty
        // field matches everything.
        return needle.isEmpty() || name.toLower().contains(needle) || address.startsWith(needle)
               || (needle.size() >= 4 && address.contains(needle));
    };
    for (const Contact &c : m_contacts) {
        // The limit of 8 covers both loops and contacts come first: five matching contacts leave
        // room for three recent addresses.
        if (out.size() >= 8)
            break;
        // An address already typed in full needs no suggestion.
        if (c.address == needle || !matches(c.name, c.address))
            continue;
        out.append(QVariantMap{{QStringLiteral("name"), c.name}, {QStringLiteral("address"), c.address},
                               {QStringLiteral("shortAddress"), shortAddress(c.address)},
                               {QStringLiteral("memo"), c.memo}, {QStringLiteral("kind"), QStringLiteral("contact")},
                               {QStringLiteral("mark"), QString()}});
        seen.append(c.address);
    }
    if (m_controller) {
        for (const QString &address : recentRecipients(m_controller->history())) {
            if (out.size() >= 8)
                break;
            // `seen` keeps a contact from appearing again as a recent address; with no name to
            // offer, recent ones match by address alone.
            if (seen.contains(address) || address == needle || !matches(QString(), address))
                continue;
            out.append(QVariantMap{{QStringLiteral("name"), QString()}, {QStringLiteral("address"), address},
                                   {QStringLiteral("shortAddress"), shortAddress(address)},
                                   {QStringLiteral("memo"), QString()}, {QStringLiteral("kind"), QStringLiteral("recent")},
                                   {QStringLiteral("mark"), isTinySender(address) ? kTinySenderMark : QString()}});
        }
    }
    return out;
}

} // namespace qelt
