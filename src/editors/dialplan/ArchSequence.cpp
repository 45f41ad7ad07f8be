/*
 * Gives a run of list positions consecutive number codes and keeps the special lists in step.
 * Plain input checks come first and return before the database is opened. After that everything
 * happens inside one transaction: the run's old codes are cleared, each new code is tested for
 * clashes, the user may be asked, and only then are codes written and the renames applied. Leaving
 * the lambda before the commit drops the clearing too.
 */
#include "editors/dialplan/ArchSequence.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/Stations.h"
#include "core/Utility.h"

#include <QSqlQuery>
#include <map>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmArchSeq";
constexpr int kMaxCode = 9999;
} // namespace

bool NewCodesClash(int start, int count)
{
    QStringList codes;
    for (int k = 0; k < count && start + k <= kMaxCode; ++k)
        codes << QString::number(start + k);
    // The test works on decimal text, so only numbers of different length can clash. Start 1 with
    // count 10 gives 1 to 10, and "10" begins with "1", so the result is true; start 9 with count
    // 3 gives 9, 10 and 11, which is false.
    for (const QString& c : codes)
        for (const QString& other : codes)
            if (other != c && other.startsWith(c))
                return true;
    return false;
}

SeqResult ProgramArchSequence(const std::vector<StationPick>& list, int first, int last, const QString& startText,
                              int sysType, IArchSeqUi& ui)
{
    SeqResult out;
    if (startText.isEmpty()) {
        out.outcome = SeqOutcome::EmptyStart;
        return out;
    }
    if (!AllDigits(startText)) {
        out.outcome = SeqOutcome::NotDigits;
        return out;
    }
    // toInt gives 0 for digits too large for an int, so such text ends as ZeroStart, just like "0"
    // or "000".
    const int start = startText.toInt();
    if (start == 0) {
        out.outcome = SeqOutcome::ZeroStart;
        return out;
    }
    if (last < 0 || first < 0 || last < first || last >= int(list.size())) {
        out.outcome = SeqOutcome::BadRange;
        return out;
    }
    // The run: positions first.. up to last, while codes last.
    std::vector<std::pair<int, QString>> run; // identifier, new code
    for (int p = first, code = start; p <= last && code <= kMaxCode; ++p, ++code)
        run.emplace_back(list[std::size_t(p)].DArchID, QString::number(code));
    if (NewCodesClash(start, int(run.size()))) {
        out.outcome = SeqOutcome::SelfClash;
        return out;
    }

    const Db db = ConfigDb();
    bool ok = Attempt({kModule, "cmdProgram_Click"}, [&] {
        Transaction t(db);
        std::map<int, QString> oldCodes;
        // The whole run is cleared before any test, so a station's old code cannot stand in the
        // way of its neighbour's new one. The old codes are kept for the renames below.
        for (const auto& [id, code] : run) {
            oldCodes[id] = db.scalar(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE DArchID=?"), {id}).toString();
            db.exec(QStringLiteral("UPDATE DEFINEDARCH SET Arch=NULL WHERE DArchID=?"), {id});
        }
        std::vector<ArchConflict> conflicts;
        std::int16_t count = 0;
        int r = 0;
        // Result 2 outranks 1 and ends the loop at once. The conflict list and count are passed to
        // each call and read only after the loop.
        for (std::size_t k = 0; k < run.size(); ++k) {
            const std::int16_t f =
                FindConflicts(run[k].second, QString(), k == 0, std::int16_t(sysType), conflicts, count);
            if (f == 2) {
                r = 2;
                break;
            }
            if (f == 1)
                r = 1;
        }
        if (r == 2) {
            out.outcome = SeqOutcome::AdminClash;
            return; // rolled back
        }
        if (r == 1 && !ui.RemoveConflicts()) {
            out.outcome = SeqOutcome::Declined;
            return;
        }
        // An empty target means that the code is removed from the special lists.
        std::map<QString, QString> renames;
        for (std::int16_t i = 0; i < count && i < std::int16_t(conflicts.size()); ++i) {
            db.exec(QStringLiteral("UPDATE DEFINEDARCH SET Arch=NULL WHERE DArchID=?"), {conflicts[std::size_t(i)].Id});
            if (!conflicts[std::size_t(i)].Arch.isEmpty())
                renames[conflicts[std::size_t(i)].Arch] = QString();
        }
        for (const auto& [id, code] : run) {
            db.exec(QStringLiteral("UPDATE DEFINEDARCH SET Arch=? WHERE DArchID=?"), {code, id});
            const QString& old = oldCodes[id];
            if (!old.isEmpty() && old.compare(code, Qt::CaseInsensitive) != 0)
                renames[old] = code;
        }
        RenameSpecialCodes(renames);
        t.commit();
        // With first 3, last 7 and a run of two codes, lastPos is 4 and the outcome is Incomplete.
        out.lastPos = first + int(run.size()) - 1;
        out.outcome = out.lastPos == last ? SeqOutcome::Complete : SeqOutcome::Incomplete;
    });
    if (!ok) {
        out.outcome = SeqOutcome::Failed;
        out.lastPos = -1;
        return out;
    }
    if (out.outcome == SeqOutcome::Complete || out.outcome == SeqOutcome::Incomplete) {
        MarkDataChanged();
    }
    return out;
}

} // namespace qmb
