/*
 * Reads, changes and validates the rows of the ADDRESS table through the system database. The
 * readers share one column list and one row converter, so a row becomes an AddressEntry in a
 * single place. Each database function runs its statement inside Attempt and reports through a
 * local that starts as empty or false and is set only by a row or a row count. CheckAddressEntry
 * turns raw dialog text into a normalised entry but stores nothing; a caller passes its entry to
 * AddAddress or EditAddress once ok is true. AddressModQuestion only builds text.
 */
#include "connect/AddressBook.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Utility.h"

namespace qmb
{

namespace
{

constexpr const char* kModule = "AddressBook";

// Reads columns by position, so the indexes must follow the order in kColumns; a column added in
// the middle there shifts the values here.
AddressEntry entryOf(const QSqlQuery& q)
{
    AddressEntry e;
    e.name = q.value(0).toString();
    e.ip = q.value(1).toString();
    e.port = static_cast<long>(q.value(2).toLongLong());
    e.password = q.value(3).toString();
    return e;
}

// Has no trailing blank, so every clause appended to it must begin with one.
const QString kColumns = QStringLiteral("SELECT AName, AIP, APort, APassword FROM ADDRESS");

/// The numeric value of an all-digit text, or -1 when it is too long to be a port.
long portValue(const QString& digits)
{
    // Leading zeros go first so that length reflects size: "000080" becomes "80", while "000"
    // stops at "0" because the last digit is kept.
    QString t = digits;
    while (t.size() > 1 && t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    // Six digits at most keep the conversion far from overflow. "65536" still converts and is left
    // to the caller's range check, whereas "1234567" yields -1.
    if (t.size() > 6)
        return -1;
    return t.toLong();
}

} // namespace

QStringList AddressNames()
{
    QStringList names;
    Attempt({kModule, "LoadListBox"}, [&] {
        SysDb().forEach(QStringLiteral("SELECT AName FROM ADDRESS ORDER BY AName"), {},
                        [&](const QSqlQuery& q) { names << q.value(0).toString(); });
    });
    return names;
}

QList<AddressEntry> AddressEntries()
{
    QList<AddressEntry> list;
    Attempt({kModule, "FillGrid"}, [&] {
        SysDb().forEach(kColumns + QStringLiteral(" ORDER BY AName"), {},
                        [&](const QSqlQuery& q) { list << entryOf(q); });
    });
    return list;
}

// Should several rows match, the lowest rowid wins. EditAddress selects its row by the same order,
// so a lookup and a following edit by the same name reach the same row.
std::optional<AddressEntry> FindAddress(const QString& name)
{
    std::optional<AddressEntry> found;
    Attempt({kModule, "FindAddress"}, [&] {
        SysDb().forEach(kColumns + QStringLiteral(" WHERE AName = ? ORDER BY rowid LIMIT 1"), {name},
                        [&](const QSqlQuery& q) { found = entryOf(q); });
    });
    return found;
}

// The password takes no part in the match, so an entry is found even when only its password
// differs from what the caller holds.
std::optional<AddressEntry> FindAddressExact(const QString& name, const QString& ip, long port)
{
    std::optional<AddressEntry> found;
    Attempt({kModule, "FindAddressExact"}, [&] {
        SysDb().forEach(kColumns + QStringLiteral(" WHERE AName = ? AND AIP = ? AND APort = ? ORDER BY rowid LIMIT 1"),
                        {name, ip, static_cast<qlonglong>(port)}, [&](const QSqlQuery& q) { found = entryOf(q); });
    });
    return found;
}

bool AddressNameExists(const QString& name)
{
    bool exists = false;
    Attempt({"frmEditAdd", "NameExists"}, [&] {
        // This return leaves only the lambda; exists is still false, so a closed database reads as
        // "name not taken".
        if (!SysDb().isOpen())
            return;
        // Selecting the constant 1 makes a null result mean that no row matched, whatever the
        // row's columns hold.
        exists = !SysDb().scalar(QStringLiteral("SELECT 1 FROM ADDRESS WHERE AName = ?"), {name}).isNull();
    });
    return exists;
}

bool AddAddress(const AddressEntry& e)
{
    bool ok = false;
    Attempt({kModule, "cmdAdd_Click"}, [&] {
        ok = SysDb().execCount(QStringLiteral("INSERT INTO ADDRESS (AName, AIP, APort, APassword) VALUES (?, ?, ?, ?)"),
                               {e.name, e.ip, static_cast<qlonglong>(e.port), e.password}) > 0;
    });
    return ok;
}

bool EditAddress(const QString& oldName, const AddressEntry& e)
{
    bool ok = false;
    Attempt({kModule, "cmdEdit_Click"}, [&] {
        // The subquery confines the update to one row. The old name is bound last, to the fifth
        // placeholder, and may differ from the new name, which is how an entry is renamed.
        ok = SysDb().execCount(QStringLiteral("UPDATE ADDRESS SET AName = ?, AIP = ?, APort = ?, APassword = ? "
                                              "WHERE rowid = (SELECT rowid FROM ADDRESS WHERE AName = ? "
                                              "ORDER BY rowid LIMIT 1)"),
                               {e.name, e.ip, static_cast<qlonglong>(e.port), e.password, oldName}) > 0;
    });
    return ok;
}

bool DeleteAddress(const QString& name)
{
    bool ok = false;
    Attempt({kModule, "cmdDelete_Click"}, [&] {
        // The first row in stored order whose name matches in upper case.
        QVariant rowid;
        const QString wanted = name.toUpper();
        SysDb().forEach(QStringLiteral("SELECT rowid, AName FROM ADDRESS ORDER BY rowid"), {}, [&](const QSqlQuery& q) {
            // The null test keeps the first match, since forEach goes on to later rows. Comparing
            // in code uses Qt's upper-casing, which also covers letters beyond ASCII.
            if (rowid.isNull() && q.value(1).toString().toUpper() == wanted)
                rowid = q.value(0);
        });
        if (!rowid.isNull())
            ok = SysDb().execCount(QStringLiteral("DELETE FROM ADDRESS WHERE rowid = ?"), {rowid}) > 0;
    });
    return ok;
}

QString DefaultPortText()
{
    const int port = SysNetworkPort(Ctx().build.ToolSysType);
    return port == 0 ? QString() : QString::number(port);
}

// The first failed check decides the message and the field. A refusal leaves ok false and entry
// and portText at their defaults, but the cleaned name and trimmed texts are already filled in.
AddressEntryCheck CheckAddressEntry(const QString& nameIn, const QString& ipIn, const QString& portIn,
                                    const QString& password, const QString& currentName)
{
    AddressEntryCheck c;
    c.cleanedName = removeSpace(nameIn);
    c.trimmedIP = ipIn.trimmed();
    c.trimmedPort = portIn.trimmed();
    auto refuse = [&](const char* text, const char* title, AddressEntryCheck::Field field) {
        c.message = QString::fromLatin1(text);
        c.title = QString::fromLatin1(title);
        c.field = field;
        return c;
    };
    using F = AddressEntryCheck::Field;
    const QString& name = c.cleanedName;
    if (name.isEmpty())
        return refuse("Name is a required field.", "Missing Information", F::Name);
    // An entry keeping its own name must not count as its own duplicate: with currentName "Lobby",
    // "LOBBY" skips the lookup. A new entry has an empty currentName, so its name is looked up.
    if (name.compare(currentName, Qt::CaseInsensitive) != 0 && AddressNameExists(name))
        return refuse("This name in already in use.", "Duplicate Information", F::Name);
    const QString upper = name.toUpper();
    if (upper == QLatin1String("MANUAL") || upper == QLatin1String("MANUALLY ENTER DATA."))
        return refuse("This name is reserved and cannot be used.", "Invalid Name", F::Name);
    if (c.trimmedIP.isEmpty())
        return refuse("IP Address is a required field.", "Missing Information", F::IP);
    if (!ValidIP(c.trimmedIP) && !ValidMulticast(c.trimmedIP))
        return refuse("The IP Address is invalid.", "Invalid IP Address", F::IP);
    // Normalised only after validation. The result goes into entry, while trimmedIP keeps the
    // address as typed.
    const QString ip = FixIP(c.trimmedIP);
    if (c.trimmedPort.isEmpty())
        return refuse("Port is a required field.", "Missing Information", F::Port);
    if (!AllDigits(c.trimmedPort))
        return refuse("The port you have entered is invalid.", "Invalid Port", F::Port);
    const long port = portValue(c.trimmedPort);
    // The negative case is portValue's mark for too many digits, so both get the same message.
    // Port 0 is accepted.
    if (port < 0 || port > 65535)
        return refuse("Port must be less than 65,536.", "Invalid Port", F::Port);
    c.ok = true;
    // The password is taken over unchecked and untrimmed, even when empty.
    c.entry = AddressEntry{name, ip, port, password};
    c.portText = QString::number(port);
    return c;
}

QString AddressModQuestion(bool ip, bool port, bool password)
{
    const int n = int(ip) + int(port) + int(password);
    const QString crlf = QStringLiteral("\r\n");
    if (n == 0)
        return QString();
    if (n == 1) {
        if (ip)
            return QStringLiteral("The IP Address has been modified.  Do you want to ") + crlf +
                   QStringLiteral("update the Address Book with the new value?");
        // Exactly one flag is set and it is not ip, so port alone tells the two remaining cases
        // apart.
        const QString subject = port ? QStringLiteral("The Port") : QStringLiteral("The Password");
        return subject + QStringLiteral(" has been modified.  Do you want to update ") + crlf +
               QStringLiteral("the Address Book with the new value?");
    }
    if (n == 2) {
        QString subject;
        if (ip)
            subject =
                QStringLiteral("The IP Address and") + (port ? QStringLiteral(" Port") : QStringLiteral(" Password"));
        else
            subject = QStringLiteral("The Port and Password");
        return subject + QStringLiteral(" have been modified.  ") + crlf + QStringLiteral("Do you want to update ") +
               QStringLiteral("the Address Book with the new values?");
    }
    return QStringLiteral("The IP Address, Port, and Password have been modified. ") + crlf +
           QStringLiteral("Do you want to update the Address Book with the new values?");
}

} // namespace qmb
