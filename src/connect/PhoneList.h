#pragma once
// The stored modem numbers of controllers (table PHONELIST of the system
// database): one named entry per number. Every statement binds its values;
// descriptions compare without regard to letter case, as the table's key does.
#include <QList>
#include <QString>

namespace qmb
{

struct PhoneEntry {
    QString desc;
    QString number;
};

/// Every entry with a description, in description order.
QList<PhoneEntry> PhoneEntries();
/// True when an entry has that description (any letter case); false when the
/// system database is not open.
bool PhoneDescExists(const QString& desc);
/// Appends an entry; true when stored.
bool AddPhone(const PhoneEntry& entry);
/// Replaces the entry whose description is oldDesc (any letter case); true
/// when a row changed.
bool EditPhone(const QString& oldDesc, const PhoneEntry& entry);
/// Deletes the entry whose description is desc (any letter case); true when
/// one was deleted.
bool DeletePhone(const QString& desc);

/// Outcome of the entry dialog's checks.
struct PhoneEntryCheck {
    enum class Field { None, Desc, Number };
    bool ok = false;
    QString message;
    QString title;
    Field field = Field::None;
    QString desc;   ///< blanks at the ends removed, inner runs made single
    QString number; ///< blanks at the ends removed
};

/// The checks of the entry dialog's OK, in their order. currentDesc is the
/// description before the edit ("" for a new entry); keeping it, or changing
/// only its letter case, is not a duplicate.
PhoneEntryCheck CheckPhoneEntry(const QString& desc, const QString& number, const QString& currentDesc);

/// The question asked before an entry is deleted.
QString DeletePhoneQuestion(const QString& desc);

} // namespace qmb
