#pragma once
// The error model: every procedure hands its failures to ReportError, which
// logs them in table Error of the system database, and then goes on.
#include <QString>
#include <exception>
#include <utility>
#include <vector>

namespace qmb {

/// Appends one row to table Error of the system database (number, the first
/// 100 characters of the description, the first 50 of program, module and
/// procedure, date "mm/dd/yyyy", time "hh:mm") and keeps the table at 1000
/// rows by removing the oldest. Never throws and never shows anything.
void ReportError(long number, const QString& description, const QString& program, const QString& module,
                 const QString& procedure);

/// Text logged for a number reported without a description.
QString StandardErrorText(long number);

/// Values that must never reach the log (passwords, or the command texts
/// that carry them). An occurrence that stands as a field of its own (not
/// part of a longer word or number) is masked before it is stored; other
/// text is never changed.
void RegisterSecret(const QString& secret);
void ForgetSecrets();

/// One logged failure as the error-log viewer shows it. A missing number
/// reads "0", a missing date or time today's date or the time now, a missing
/// text "UNKNOWN".
struct ErrorLogRow {
    QString number;
    QString description;
    QString when; ///< "mm/dd/yyyy @ hh:mm"
    QString module;
    QString procedure;
};

/// Every row of table Error, oldest first. Throws (DbError) when the system
/// database is not open or cannot be read; reports nothing, so a viewer of
/// the log never writes to it.
std::vector<ErrorLogRow> ReadErrorLog();
/// Empties table Error; throws like ReadErrorLog.
void ClearErrorLog();

/// Module and procedure of the code that runs a step.
struct Where {
    const char* module;
    const char* procedure;
};

/// Reports a caught failure with the program's log name.
void ReportException(const Where& where, const std::exception& e);
void ReportUnknown(const Where& where);

/// Runs one step; a database or run-time failure is reported and the answer
/// is false, so the caller goes on with its next step (or returns its
/// default result).
template <class F>
bool Attempt(const Where& where, F&& step) noexcept
{
    try {
        std::forward<F>(step)();
        return true;
    } catch (const std::exception& e) {
        ReportException(where, e);
    } catch (...) {
        ReportUnknown(where);
    }
    return false;
}

} // namespace qmb
