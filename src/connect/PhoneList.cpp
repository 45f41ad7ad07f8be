/*
 * Reads, changes and checks the phone numbers stored in PHONELIST. The description serves as the
 * key: entries carry no id, and editing or deleting finds its row by PDesc. AddPhone and EditPhone
 * do not look for duplicates themselves, so input should pass through CheckPhoneEntry first, which
 * asks PhoneDescExists.
 */
#include "connect/PhoneList.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Utility.h"

namespace qmb
{

namespace
{
constexpr const char* kModule = "PhoneList";
} // namespace

QList<PhoneEntry> PhoneEntries()
{
    QList<PhoneEntry> list;
    Attempt({kModule, "FillGrid"}, [&] {
        SysDb().forEach(QStringLiteral("SELECT PDesc, PPhoneNumber FROM PHONELIST ORDER BY PDesc"), {},
                        [&](const QSqlQuery& q) {
                            PhoneEntry e{q.value(0).toString(), q.value(1).toString()};
                            // A NULL description reads as an empty string, so it is left out
                            // together with the empty ones.
                            if (!e.desc.isEmpty())
                                list << e;
                        });
    });
    return list;
}

bool PhoneDescExists(const QString& desc)
{
    bool exists = false;
    Attempt({"frmAEDPhoneNo", "DescExists"}, [&] {
        // With the database closed the answer is false, the same as for a description not in use.
        if (!SysDb().isOpen())
            return;
        // The query selects the constant 1, so a match gives a value that is not null whatever the
        // row holds.
        exists = !SysDb().scalar(QStringLiteral("SELECT 1 FROM PHONELIST WHERE PDesc = ?"), {desc}).isNull();
    });
    return exists;
}

bool AddPhone(const PhoneEntry& e)
{
    bool ok = false;
    Attempt({kModule, "cmdAdd_Click"}, [&] {
        ok = SysDb().execCount(QStringLiteral("INSERT INTO PHONELIST (PDesc, PPhoneNumber) VALUES (?, ?)"),
                               {e.desc, e.number}) > 0;
    });
    return ok;
}

bool EditPhone(const QString& oldDesc, const PhoneEntry& e)
{
    bool ok = false;
    Attempt({kModule, "cmdEdit_Click"}, [&] {
        // The row is found by its old description, because the same statement may replace it with
        // a new one.
        ok = SysDb().execCount(QStringLiteral("UPDATE PHONELIST SET PDesc = ?, PPhoneNumber = ? WHERE PDesc = ?"),
                               {e.desc, e.number, oldDesc}) > 0;
    });
    return ok;
}

bool DeletePhone(const QString& desc)
{
    bool ok = false;
    Attempt({kModule, "cmdDelete_Click"},
            [&] { ok = SysDb().execCount(QStringLiteral("DELETE FROM PHONELIST WHERE PDesc = ?"), {desc}) > 0; });
    return ok;
}

PhoneEntryCheck CheckPhoneEntry(const QString& descIn, const QString& numberIn, const QString& currentDesc)
{
    PhoneEntryCheck c;
    c.desc = removeSpace(descIn);
    c.number = TrimSpaces(numberIn);
    // Fills in the refusal and returns a copy of c, whose ok is still false, so each test below
    // needs a single return.
    auto refuse = [&](const char* text, const char* title, PhoneEntryCheck::Field field) {
        c.message = QString::fromLatin1(text);
        c.title = QString::fromLatin1(title);
        c.field = field;
        return c;
    };
    using F = PhoneEntryCheck::Field;
    if (c.desc.isEmpty())
        return refuse("Description is required.", "Modify Description", F::Desc);
    if (c.number.isEmpty())
        return refuse("Phone Number is required.", "Modify Number", F::Number);
    // An entry that keeps its description, or changes only its letter case, skips the lookup;
    // otherwise it would collide with its own row. With "Home" as the current one, "HOME" passes
    // unchecked and "Office" is looked up. An empty currentDesc differs from any description that
    // gets this far, so the lookup then runs.
    if (c.desc.compare(currentDesc, Qt::CaseInsensitive) != 0 && PhoneDescExists(c.desc))
        return refuse("This description in already in use.", "Duplicate Information", F::Desc);
    c.ok = true;
    return c;
}

QString DeletePhoneQuestion(const QString& desc)
{
    return QStringLiteral("Delete '") + desc + QStringLiteral("' from the list of modem numbers?");
}

} // namespace qmb
