#pragma once
// The network address book (table ADDRESS of the system database): one named
// entry per controller with its address, port and system password. Every
// statement binds its values; names compare without regard to letter case,
// as the table's key does.
#include <QString>
#include <QStringList>

#include <optional>

namespace qmb
{

struct AddressEntry {
    QString name;
    QString ip;
    long port = 0;
    QString password;
};

/// The text of the manual line of the connect window, and the name its
/// fields show.
inline const QString kManualLine = QStringLiteral(" Manually enter data.");
inline const QString kManualName = QStringLiteral("Manual");

/// Entry names in name order.
QStringList AddressNames();
/// Every entry in name order.
QList<AddressEntry> AddressEntries();
/// The entry of that name (any letter case).
std::optional<AddressEntry> FindAddress(const QString& name);
/// The entry with exactly these name, address and port.
std::optional<AddressEntry> FindAddressExact(const QString& name, const QString& ip, long port);
/// True when an entry of that name (any letter case) exists; false when the
/// system database is not open.
bool AddressNameExists(const QString& name);
/// Appends an entry; true when stored.
bool AddAddress(const AddressEntry& entry);
/// Replaces the entry named oldName (any letter case) with entry; true when a row changed.
bool EditAddress(const QString& oldName, const AddressEntry& entry);
/// Deletes the first entry, in stored order, whose name equals name ignoring
/// letter case; true when one was deleted.
bool DeleteAddress(const QString& name);

/// The default port text of the build's type ("" when its port is 0).
QString DefaultPortText();

/// Outcome of the entry dialog's checks.
struct AddressEntryCheck {
    enum class Field { None, Name, IP, Port };
    bool ok = false;
    QString message;
    QString title;
    Field field = Field::None;
    AddressEntry entry;  ///< cleaned name, normalised address and port (when ok)
    QString portText;    ///< the port as decimal text (when ok)
    QString cleanedName; ///< the name after blank removal
    QString trimmedIP;
    QString trimmedPort;
};

/// The checks of the entry dialog's OK, in their order. currentName is the
/// entry's name before the edit ("" for a new entry).
AddressEntryCheck CheckAddressEntry(const QString& name, const QString& ip, const QString& port,
                                    const QString& password, const QString& currentName);

/// The question asked before connecting when fields differ from the stored
/// entry; "" when nothing differs.
QString AddressModQuestion(bool ipChanged, bool portChanged, bool passwordChanged);

} // namespace qmb
