#pragma once
// Opening a whole file set into the working database and saving the working
// database as a whole file set.
#include "core/Cards.h"
#include "fileset/DatFile.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSetServices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <vector>

namespace qmb {

/// Results of OpenAllFiles.
inline constexpr int kOpenOk = 0;
/// The header or a required file is missing or invalid, or a reader failed.
inline constexpr int kOpenMissingOrCorrupt = 1;
/// This tool cannot read a set of that type and format.
inline constexpr int kOpenWrongVersion = 2;
/// Another copy of the program is saving into the folder (the user is told).
inline constexpr int kOpenFolderBusy = 3;

/// Reads the set in the folder into the freshly prepared working database:
/// the header, every file in the fixed order, defaults for what the set or the
/// current type lacks, then the corrections for the current type. The open
/// configuration becomes the tool's own type. revisionRaised tells whether the
/// set's format was below the first format of that type.
int OpenAllFiles(const QString& folder, bool showProgress, bool& revisionRaised, IFileSetProgress* progress = nullptr);

/// Names of the files that the last OpenAllFiles found shorter than their
/// layout (read on, the missing values as 0), in reading order.
QStringList ShortFilesOfLastOpen();

/// Why the last OpenAllFiles could not read files of the set (one that is
/// no file, cannot be read, or is longer than its format allows), one
/// sentence each naming the file, in reading order.
QStringList UnreadFilesOfLastOpen();

/// The revision text of a type for a set of that revision and version;
/// raised when the version was below the type's first format.
QString FixFileRev(int sysType, const QString& revision, Single version, bool& raised);

/// The header and every used, required file of that type and format exist.
bool FilesAllThere(const QString& folder, int sysType, Single version);

/// Corrections after reading for an enhanced type: slot letters the type
/// cannot hold become the none card, then the feature resets.
void FixEnhancedDiffs(int sysType, Single version, SlotLetterArray& slotLetters);

class SetChangeWatch;

/// The rules that bring a set just read into line with the controller's
/// type and format (music sources, inputs, phrases in use, the settings an
/// enhanced type lacks, phrase durations), each run as a step of the watch
/// under the reason it gives.
void RunOpeningRules(SetChangeWatch& watch, int sysType, Single version, SlotLetterArray& slotLetters);

/// The card slots the last OpenAllFiles changed from what the set's header
/// names (the letters the type cannot hold there), in slot order.
std::vector<CardSlotChange> CardSlotChangesOfLastOpen();

/// The files of a set of that type and format that hold a table of the
/// working database (a board-keyed table: the boards' files), by number.
std::vector<int> FilesHoldingTable(const QString& table, const std::set<int>& boards, int sysType, Single version);

/// What the "Settings Changed" message says of the last opening's changes.
struct OpenedSetChangesMessage {
    /// The changes in the user's words: each card slot with what changed
    /// in it, each other setting by the window that shows it, and why.
    QString text;
    /// Each file (or run of files), its table and fields, and the reason.
    QString details;
    bool empty() const { return text.isEmpty(); }
};

/// What the rules of the last opening changed in the files of the open
/// configuration's type and format, its cards being those in slotLetters;
/// empty when they changed nothing a save writes.
OpenedSetChangesMessage OpenedSetChangesTold(int sysType, Single version, const SlotLetterArray& slotLetters);

/// Writes the open configuration as a complete set into the folder: every
/// file as its twin, the header twin, then the commit. True when the set was
/// written and committed; the twins are removed in every case.
bool SaveAllData2Files(const QString& folder, bool showProgress, IFileSetProgress* progress = nullptr);
/// The same, with the folder as listed just before (for the overwrite
/// question): the save lists the folder no more; every name it acts on is
/// checked as it stands then.
/// folderRecovered: the caller holds the folder's lock and has recovered a
/// save cut off there (and told the user) since, so this save does not again.
bool SaveAllData2Files(const FolderListing& listing, bool showProgress, IFileSetProgress* progress = nullptr,
                       bool folderRecovered = false);

/// Why the last SaveAllData2Files failed, where an entry of the folder or a
/// file it could not write was the cause (each a sentence naming it); empty
/// after a save that was written, or one that failed for another reason
/// (the user was then told, or the error log says why).
QStringList SaveFailureCauses();

/// Puts the twins of a set in place of its final files. All or nothing, also
/// when the process dies or the power fails on the way: each twin and the
/// folder are synced, a journal naming every file set aside and every twin
/// is written and synced before the first rename, the old finals are kept
/// aside until every twin is in place (and restored on any failure while the
/// program runs), and the journal goes last. A folder that still holds the
/// journal of a cut-off commit is refused: RecoverCutOffSave comes first.
bool CopyTmpFile2usr(const QString& folder, int sysType, Single version, bool useMessageSign);

/// What the recovery of a cut-off commit did to a folder.
enum class CutOffSave {
    None,     ///< no commit was cut off there (twins of a save that never began its commit stay as they lie)
    Finished, ///< every content the commit writes lay in the folder: the folder holds that save's set
    Undone,   ///< every content it replaces lay there: the old files are back, the folder holds what it held before
    Failed,   ///< a step of the recovery failed; the journal stays for the next one
    /// Neither side of the commit lies whole in the folder, or no journal
    /// that can be read proves either: no file of the set is renamed or
    /// removed, a journal that could not be read is kept aside (one that
    /// could stays), the folder records it (kUnresolvedSaveFile) and says so
    /// again on every later recovery while what the save left lies there,
    /// and it is opened as it stands; a save into it first moves what the
    /// interrupted save left into a folder of its own.
    Unresolved,
};

struct CutOffSaveResult {
    CutOffSave outcome = CutOffSave::None;
    /// The cut-off commit found no file of a set in the folder (a save into
    /// an empty folder).
    bool folderHadNoSet = false;
    /// The name the journal was kept under when it could not be read (empty
    /// when it was read).
    QString journalKeptAs;
    /// The folder held files set aside by a save but no journal.
    bool journalLost = false;
    /// The journal was written by an earlier version of the program, and
    /// what it proves was not enough to finish the save.
    bool journalOfEarlierVersion = false;
    /// Entries under the names of the set's files or of the journal that
    /// are no files (a link, a named pipe, a device, a folder), each with
    /// what it is ("qmb_admn.tmp (a named pipe)"): none was read.
    QStringList notFiles;
    /// Unresolved: the set's files set aside whose own name is missing, and
    /// the hidden files they lie in.
    QStringList missingFiles;
    QStringList asideFiles;
    /// Unresolved: the twins a save wrote that lie in the folder.
    QStringList twinFiles;
    /// Unresolved: the folder is one an interrupted save's files were moved
    /// into before a later save, whose record tells each file's role; its
    /// choices are of the sets it holds.
    bool leftoversFolder = false;
    /// ... and the move that brought them is not over (the later save's
    /// folder still holds its journal): nothing is offered or changed there.
    bool leftoversStillMoving = false;
    /// Finished or undone: the files set aside that the journal did not
    /// name, and the folder inside the set's they were moved into.
    QStringList strayAsides;
    QString straysMovedInto;
};

/// Finishes or undoes a commit that was cut off in the folder, from its
/// journal, so that the folder holds the old set or the new one byte for
/// byte: it renames and removes only files whose contents the journal names
/// (by size and digest), and only where the folder then holds one whole set
/// (a header it can read and every file that header's format requires);
/// anywhere else it leaves every file of the set as it lies (Unresolved).
/// Asks the user nothing.
CutOffSaveResult RecoverCutOffSave(const QString& folder);

/// What the user is told about a recovery (empty for None): a few lines.
QString CutOffSaveMessage(const CutOffSaveResult& result, const QString& folder);

/// The lists of files an Unresolved recovery names, shown as the message's
/// details (empty where there are none).
QString CutOffSaveDetails(const CutOffSaveResult& result, const QString& folder);

/// RecoverCutOffSave, and the user told once when it found a cut-off commit.
/// Where it left the folder Unresolved, the message offers to put back the
/// earlier set or keep the set the save wrote, each where the folder holds
/// it whole; a choice made leaves the folder that set (the outcome Undone or
/// Finished). False when the folder could not be recovered (it must then be
/// neither opened nor saved into).
bool RecoverCutOffSaveAndTell(const QString& folder, CutOffSaveResult* result = nullptr);

/// For tests: called as a commit begins (0) and after each of its steps that
/// changes the folder (1 the journal in place, then every file set aside,
/// every twin put in place, every file set aside removed, and the journal
/// removed), with the step's number. An empty function removes the hook.
void SetCommitStepHook(std::function<void(int step)> hook);

/// For tests: called after each step of a recovery that changes the folder
/// (a rename, a removal, the journal written or removed), with its number
/// from 1. An empty function removes the hook.
void SetRecoveryStepHook(std::function<void(int step)> hook);

/// For tests: called in place of each sync of a commit or a recovery, with
/// the file or the folder (a folder ends in a separator); its answer is the
/// sync's. An empty function removes it.
void SetSyncHook(std::function<bool(const QString& path)> hook);

/// Deletes every twin of a set from the folder.
void RemoveTmps(const QString& folder);
void RemoveTmps(const FolderListing& listing);

/// The folder holds any final file of a set.
bool FilesAlreadyThere(const QString& folder);
bool FilesAlreadyThere(const FolderListing& listing);

/// Asks whether to overwrite the files of a set; true for Yes.
bool OverwriteFiles();
/// The same question about the set in folder: the question's own words,
/// then the folder and what it holds (the set's system ID and when it was
/// saved, as its header says). No is the default.
bool OverwriteFiles(const QString& folder);
/// The text of that question.
QString OverwriteFilesText(const QString& folder);

/// Used files of that type and format that no reader/writer handles (a
/// program that called RegisterAllFileHandlers answers an empty list).
/// Opening or saving a set with such a file fails and reports it.
QList<int> UnhandledFiles(int sysType, Single version);

} // namespace qmb
