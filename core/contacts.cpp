/*
 * Validates contacts, converts them to and from JSON, and derives address warnings from contacts
 * and transaction history. An import passes each entry through the same normalization and checks
 * as contactError gives a single contact, so both paths accept the same form. The look-alike
 * search compares the two ends of addresses and hands its match to a function that words the
 * warning. No state is kept between calls: lists come in as arguments and results go back as
 * values, so storing them is up to the caller.
 */
#include "core/contacts.h"

#include "core/bech32.h"
#include "core/errors.h"
#include "core/format.h"

#include <QSet>

namespace qelt {

namespace {

constexpr int kSimilarHead = 6;
constexpr int kSimilarTail = 6;
constexpr const char kDataStart[] = "cosmos1";

QString dataPart(const QString &address)
{
    // sizeof counts the terminating null, hence the minus one: 8 - 1 = 7 characters are cut. An
    // address with another prefix gives an empty string, which looksAlike then rejects by length.
    const QString lower = address.trimmed().toLower();
    return lower.startsWith(QLatin1String(kDataStart)) ? lower.mid(int(sizeof(kDataStart)) - 1) : QString();
}

// True for different addresses whose data parts share both ends: "abcdef11uvwxyz" and
// "abcdef22uvwxyz" match on "abcdef" and "uvwxyz". The length test keeps head and tail from
// overlapping, and equal addresses are no look-alikes.
bool looksAlike(const QString &a, const QString &b)
{
    const QString x = dataPart(a);
    const QString y = dataPart(b);
    if (x.size() < kSimilarHead + kSimilarTail || y.size() < kSimilarHead + kSimilarTail || x == y)
        return false;
    return x.left(kSimilarHead) == y.left(kSimilarHead) && x.right(kSimilarTail) == y.right(kSimilarTail);
}

} // namespace

Contact normalizedContact(Contact contact)
{
    contact.name = contact.name.trimmed();
    contact.address = contact.address.trimmed().toLower();
    contact.memo = contact.memo.trimmed();
    return contact;
}

// Gives the first problem found, or an empty string when the contact is acceptable. Only the raw
// contact is normalized here; the addresses in others are compared as they stand and must already
// be lower case.
QString contactError(const Contact &raw, const QList<Contact> &others, const QString &ownAddress)
{
    const Contact c = normalizedContact(raw);
    if (c.name.isEmpty())
        return QStringLiteral("Enter a name.");
    if (c.name.size() > kContactNameMax)
        return QStringLiteral("A name has at most %1 characters.").arg(kContactNameMax);
    if (!isValidAddress(c.address))
        return QStringLiteral("Not a valid Qelt address (cosmos1…)");
    if (!ownAddress.isEmpty() && c.address == ownAddress.toLower())
        return QStringLiteral("This is your own address.");
    if (c.memo.size() > kContactMemoMax)
        return QStringLiteral("A memo has at most %1 characters.").arg(kContactMemoMax);
    for (const Contact &other : others)
        if (other.address == c.address)
            return QStringLiteral("This address is kept already, as \"%1\".").arg(other.name);
    return {};
}

QByteArray contactsToJson(const QList<Contact> &contacts)
{
    Json list = Json::array();
    for (const Contact &c : contacts)
        list.push_back(Json{{"name", c.name.toStdString()}, {"address", c.address.toStdString()},
                            {"memo", c.memo.toStdString()}});
    Json file{{"version", 1}, {"contacts", list}};
    return QByteArray::fromStdString(file.dump(2));
}

QList<Contact> contactsFromJson(const QByteArray &bytes, const QList<Contact> &existing)
{
    const QString notContacts = QStringLiteral("This file is not a list of Qelt Wallet contacts.");
    if (bytes.size() > 4 * 1024 * 1024)
        throw FormatError(QStringLiteral("This file is too large to be a list of contacts."));
    // With exceptions turned off, malformed JSON comes back as a discarded value, so it ends in
    // the same FormatError as a wrong structure.
    const Json file = Json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (file.is_discarded() || !file.is_object() || !file.contains("contacts") || !file["contacts"].is_array())
        throw FormatError(notContacts);
    if (file.contains("version") && (!file["version"].is_number_integer() || file["version"].get<int>() != 1))
        throw FormatError(QStringLiteral("This contacts file is of a newer version of Qelt Wallet."));
    QList<Contact> kept = existing;
    QList<Contact> added;
    for (const Json &entry : file["contacts"]) {
        if (!entry.is_object())
            throw FormatError(notContacts);
        const auto text = [&](const char *key) {
            const auto it = entry.find(key);
            return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
        };
        const Contact c = normalizedContact({text("name"), text("address"), text("memo")});
        // Checked against no other contacts first, so an error here means the entry itself is bad,
        // and it aborts the whole import.
        const QString error = contactError(c, {});
        if (!error.isEmpty())
            throw FormatError(QStringLiteral("The contact \"%1\" cannot be imported: %2")
                                  .arg(c.name.left(kContactNameMax), error));
        // The entry has passed on its own, so what can fail now is a duplicate address, which is
        // skipped silently. Since kept grows with each addition, repeats within the file are
        // dropped too and the first one wins.
        if (!contactError(c, kept).isEmpty())
            continue;
        kept.append(c);
        added.append(c);
    }
    return added;
}

std::optional<LookAlike> lookAlikeOf(const QString &address, const QList<Contact> &contacts,
                                     const QStringList &pastRecipients)
{
    // Contacts are searched before past recipients because their match carries a name for the
    // warning; a past recipient leaves it empty, and lookAlikeWarning falls back to the shortened
    // address.
    for (const Contact &c : contacts)
        if (looksAlike(address, c.address))
            return LookAlike{c.address, c.name};
    for (const QString &past : pastRecipients)
        if (looksAlike(address, past))
            return LookAlike{past, QString()};
    return std::nullopt;
}

QString lookAlikeWarning(const LookAlike &lookAlike)
{
    const QString who = lookAlike.name.isEmpty() ? shortAddress(lookAlike.address) : lookAlike.name;
    return QStringLiteral("This address looks like %1 but is a different address.").arg(who);
}

// Keeps the order of the history, so with the newest record first the latest recipient leads and a
// repeated one stays at its most recent place.
QStringList recentRecipients(const QList<TxRecord> &history, int count)
{
    QStringList recent;
    for (const TxRecord &r : history) {
        if (r.direction != TxDirection::sent || r.code != 0 || !isValidAddress(r.counterparty))
            continue;
        const QString address = r.counterparty.toLower();
        if (!recent.contains(address))
            recent.append(address);
        if (recent.size() == count)
            break;
    }
    return recent;
}

// Marks addresses that sent nothing but small amounts and were never paid from this account.
// Senders are judged after the whole history is read, because a later record can still clear one.
QStringList tinySenders(const QList<TxRecord> &history)
{
    QSet<QString> paid;
    QStringList tiny;
    QSet<QString> large;
    const BigInt oneQelt(1000);
    for (const TxRecord &r : history) {
        const QString who = r.counterparty.toLower();
        if (who.isEmpty())
            continue;
        if (r.direction == TxDirection::sent)
            paid.insert(who);
        else if (r.direction == TxDirection::received) {
            // Any token receipt counts as large whatever its amount. Otherwise 999 makes a sender
            // tiny and 1000 makes it large; a sender with both is not marked.
            if (r.isToken() || r.amount >= oneQelt)
                large.insert(who);
            else if (!tiny.contains(who))
                tiny.append(who);
        }
    }
    QStringList marked;
    for (const QString &who : tiny)
        if (!paid.contains(who) && !large.contains(who))
            marked.append(who);
    return marked;
}

} // namespace qelt
