#pragma once

#include "core/history.h"
#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace qelt {

// A named recipient of the user's: a name of 1 to 40 characters, an address, and an
// optional memo that fills the memo field when the contact is chosen (exchange deposits).
struct Contact {
    QString name;
    QString address;
    QString memo;

    bool operator==(const Contact &) const = default;
};

inline constexpr int kContactNameMax = 40;
inline constexpr int kContactMemoMax = 256;

// The error of a contact about to be saved ("" when it may be), with `others` the contacts
// already kept (an address is kept once). Names and memos are trimmed first.
QString contactError(const Contact &contact, const QList<Contact> &others, const QString &ownAddress = {});
// The contact as kept: name and memo trimmed, the address lower case and trimmed.
Contact normalizedContact(Contact contact);

// The export file: {"version":1,"contacts":[{"name","address","memo"}...]}.
QByteArray contactsToJson(const QList<Contact> &contacts);
// The contacts of an export file, each checked as a new one; FormatError with a sentence
// for a file that is not one. Contacts whose address is already among `existing` are
// left out (the kept one wins), as are repeats within the file.
QList<Contact> contactsFromJson(const QByteArray &bytes, const QList<Contact> &existing = {});

// An address that someone the user knows could be mistaken for: it shares at least the first
// 6 and the last 6 characters of its data part (after "cosmos1") with a known address but is
// a different address. `known` are the contacts and the past recipients.
struct LookAlike {
    QString address; // the known address
    QString name;    // its contact's name, "" for a past recipient
};
std::optional<LookAlike> lookAlikeOf(const QString &address, const QList<Contact> &contacts,
                                     const QStringList &pastRecipients);
// "This address looks like {name or short address} but is a different address."
QString lookAlikeWarning(const LookAlike &lookAlike);

// The five most recent distinct addresses the wallet sent to, newest first.
QStringList recentRecipients(const QList<TxRecord> &history, int count = 5);
// Addresses that only ever sent the wallet less than 1 Qelt in total per payment and were
// never paid by it: the mark of an address-poisoning payment.
QStringList tinySenders(const QList<TxRecord> &history);
inline const QString kTinySenderMark = QStringLiteral("Unknown sender of a tiny payment");

} // namespace qelt
