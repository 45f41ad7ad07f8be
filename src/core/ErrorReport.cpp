/*
 * Turns failures into rows of table Error, and reads or empties that table for a viewer.
 * ReportException and ReportUnknown supply a number and names to ReportError, which masks secrets,
 * cuts the texts, stores the row, trims the table and lastly calls the observer. The reporter
 * swallows its own database failures, while ReadErrorLog and ClearErrorLog let theirs reach the
 * caller. The set of secrets and the count of quiet reports are shared by the whole process.
 */
#include "core/ErrorReport.h"
#include "core/QuietReports.h"

#include "core/Database.h"
#include "core/State.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSet>
#include <QThread>

namespace qmb {

namespace {

QSet<QString>& secrets()
{
    static QSet<QString> s;
    return s;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber();
}

// A secret is masked only where it stands as a field of its own: a password
// "0" must not turn "9600" into "96********".
QString masked(QString text)
{
    for (const QString& s : secrets()) {
        if (s.isEmpty())
            continue;
        for (qsizetype at = text.indexOf(s); at >= 0; at = text.indexOf(s, at)) {
            const qsizetype end = at + s.size();
            // The start and the end of the text count as borders too. The secret "0" is masked in
            // "PIN=0;" but not in "9600", where digits touch it.
            const bool alone = (at == 0 || !isWordChar(text[at - 1])) && (end >= text.size() || !isWordChar(text[end]));
            if (alone) {
                text.replace(at, s.size(), QStringLiteral("****"));
                // Resuming behind the four asterisks keeps a secret such as "*" from being found
                // again inside its own mask, which would never end.
                at += 4;
            } else {
                // One character only, so that overlapping places are tested: in "xa-a-a" the
                // secret "a-a" is refused at 1 but masked at 3.
                at += 1;
            }
        }
    }
    return text;
}

bool isLockError(const DbError& e)
{
    return e.number() == 5 || e.number() == 6; // SQLITE_BUSY, SQLITE_LOCKED
}

// Runs one step of the reporter: retried a few times on a lock, otherwise a
// failure is swallowed and the reporter goes on with its next step.
template <class F>
bool step(F&& f)
{
    // Every locked attempt is followed by a 20 ms sleep, so a lasting lock adds at least 100 ms
    // before the step is given up.
    for (int attempt = 0; attempt < 5; ++attempt) {
        try {
            f();
            return true;
        } catch (const DbError& e) {
            if (!isLockError(e))
                return false;
            QThread::msleep(20);
        } catch (...) {
            return false;
        }
    }
    return false;
}

} // namespace

QString StandardErrorText(long number)
{
    switch (number) {
    case 3:
        return QStringLiteral("Return without GoSub");
    case 5:
        return QStringLiteral("Invalid procedure call or argument");
    case 6:
        return QStringLiteral("Overflow");
    case 7:
        return QStringLiteral("Out of memory");
    case 9:
        return QStringLiteral("Subscript out of range");
    case 11:
        return QStringLiteral("Division by zero");
    case 13:
        return QStringLiteral("Type mismatch");
    case 52:
        return QStringLiteral("Bad file name or number");
    case 53:
        return QStringLiteral("File not found");
    case 57:
        return QStringLiteral("Device I/O error");
    case 58:
        return QStringLiteral("File already exists");
    case 61:
        return QStringLiteral("Disk full");
    case 70:
        return QStringLiteral("Permission denied");
    case 75:
        return QStringLiteral("Path/File access error");
    case 76:
        return QStringLiteral("Path not found");
    case 91:
        return QStringLiteral("Object variable not set");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

void RegisterSecret(const QString& secret)
{
    if (!secret.isEmpty())
        secrets().insert(secret);
}

void ForgetSecrets() { secrets().clear(); }

namespace {
// A count rather than a flag, so nested QuietReports objects keep reports off until the last one
// is destroyed.
int quietReports = 0;
} // namespace

QuietReports::QuietReports() { ++quietReports; }

QuietReports::~QuietReports() { --quietReports; }

void ReportError(long number, const QString& description, const QString& program, const QString& module,
                 const QString& procedure)
{
    // A quiet report is dropped whole: it reaches neither the table nor the observer.
    if (quietReports > 0)
        return;
    ErrorRecord rec;
    rec.number = number;
    // Masking comes before the cut, because a secret cut in two at character 100 would no longer
    // match and its first part would be stored.
    rec.description = masked(description.isEmpty() ? StandardErrorText(number) : description).left(100);
    rec.program = program.left(50);
    rec.module = module.left(50);
    rec.procedure = procedure.left(50);

    const Db db = SysDb();
    if (db.isOpen()) {
        const QString date = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        step([&] {
            db.exec(QStringLiteral("INSERT INTO Error (errno, ErrDesc, errmodule, ErrProgram, errfcn, errdate, errTime) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {qlonglong(rec.number), rec.description, rec.module, rec.program, rec.procedure, date, time});
        });
        // Stays 0 when the count fails, so nothing is deleted then. Each report adds at most one
        // row, so removing one brings 1001 back to 1000.
        int count = 0;
        step([&] { count = db.scalar(QStringLiteral("SELECT count(*) FROM Error")).toInt(); });
        if (count > 1000)
            step([&] { db.exec(QStringLiteral("DELETE FROM Error WHERE rowid = (SELECT min(rowid) FROM Error)")); });
    }

    // Runs even when the database is closed or the insert failed, and gets the masked, shortened
    // texts. What the observer throws must not reach the code that is reporting.
    try {
        if (Ctx().errorObserver)
            Ctx().errorObserver(rec);
    } catch (...) {
    }
}

std::vector<ErrorLogRow> ReadErrorLog()
{
    const Db db = SysDb();
    if (!db.isOpen())
        throw DbError(3420, QStringLiteral("The system database is not open."));
    auto textOrUnknown = [](const QVariant& v) { return v.isNull() ? QStringLiteral("UNKNOWN") : v.toString(); };
    std::vector<ErrorLogRow> rows;
    // The order of the columns here fixes the indexes 0 to 5 read below.
    db.forEach(QStringLiteral("SELECT errno, ErrDesc, errdate, errTime, errmodule, errfcn FROM Error ORDER BY ID"), {},
               [&](const QSqlQuery& q) {
                   const QString date = q.value(2).isNull()
                       ? QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"))
                       : q.value(2).toString();
                   const QString time = q.value(3).isNull() ? QTime::currentTime().toString(QStringLiteral("HH:mm"))
                                                            : q.value(3).toString();
                   rows.push_back({q.value(0).isNull() ? QStringLiteral("0") : q.value(0).toString(),
                                   textOrUnknown(q.value(1)), date + QStringLiteral(" @ ") + time,
                                   textOrUnknown(q.value(4)), textOrUnknown(q.value(5))});
               });
    return rows;
}

void ClearErrorLog()
{
    SysDb().exec(QStringLiteral("DELETE FROM Error"));
}

void ReportException(const Where& where, const std::exception& e)
{
    // Number for exceptions that are not a DbError. Their what() still gives the text.
    long number = 5;
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        number = db->number();
    ReportError(number, QString::fromUtf8(e.what()), Ctx().ProgramName, QString::fromUtf8(where.module),
                QString::fromUtf8(where.procedure));
}

void ReportUnknown(const Where& where)
{
    // The empty description makes ReportError log the standard text of number 5.
    ReportError(5, QString(), Ctx().ProgramName, QString::fromUtf8(where.module), QString::fromUtf8(where.procedure));
}

} // namespace qmb
