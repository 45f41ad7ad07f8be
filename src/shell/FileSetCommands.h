#pragma once
// The file commands' logic below the windows: the path rules of the folder
// windows, opening a set folder into a fresh working database, and the
// Save and Close roads of the main window written against a small host
// interface that the main window implements.
#include "core/Version.h"
#include "fileset/FileSetServices.h"

#include <QString>
#include <QStringList>

namespace qmb {

/// Path rules shared by the open, save and new-folder windows.
/// A typed path is refused when it holds a "." or ".." step or a folder
/// name ending in a point, is one character long or begins with a point.
bool IsRefusedSetPath(const QString& path);
/// The typed text of a path box, trimmed and ending in a separator ("" stays "").
QString TypedPath(const QString& text);
/// A folder name typed in the new-folder window is refused when it begins with a point.
bool IsRefusedFolderName(const QString& trimmedName);
/// Drops the characters a folder name cannot hold (\ / : * ? < > | and ").
QString StripFolderNameChars(const QString& text);

/// How an attempt to open a set folder ended.
enum class OpenOutcome {
    Opened,          ///< read; the working database is open as ConfigDb()
    CannotCopy,      ///< the template could not be copied or opened
    WrongVersion,    ///< the tool cannot read a set of that type and format
    MissingOrCorrupt,///< the header or a required file is missing, or a reader failed
    UpgradeRefused,  ///< the user did not want the set raised to the current format
    FolderBusy,      ///< another copy of the program is saving into the folder (the user is told)
};

/// The message shown for an outcome ("" for Opened, UpgradeRefused and FolderBusy).
QString OpenOutcomeMessage(OpenOutcome outcome);

/// Opens the set in folder: a fresh template copy as the working database,
/// then the whole set read into it; a raised revision asks the upgrade
/// question, and files found shorter than their layout are named to the
/// user. Every outcome other than Opened leaves the working database
/// closed. The configuration state the reader set is the caller's to clear.
OpenOutcome OpenSetFolder(const QString& folder, bool showProgress, IFileSetProgress* progress = nullptr);

/// The message that names the files of a set that were shorter than their
/// layout, one line each; "" when there were none.
QString ShortFilesMessage(const QStringList& fileNames);

/// After the card-slot dialog accepted an opened set: a set that uses the
/// message-sign option but lacks its export is not complete on disk, so the
/// configuration counts as changed; what the opening's rules changed in the
/// set's files is said ("Settings Changed"), and counts as a change too.
void SettleOpenedSet(const QString& folder);

/// Where folder is the program's own (a set an earlier version saved beside
/// the program's files), says so once a run: the set opens and saves there
/// as before, and the user learns to keep it in a folder of their own.
void TellOfSetInProgramsFolder(const QString& folder);

/// File > Open without windows: OpenSetFolder, then (when finalize is
/// true) the card-slot dialog's finishing OK with nothing changed, then
/// SettleOpenedSet. Sets CurDataDir when the set was opened.
OpenOutcome OpenSetAndFinalize(const QString& folder, bool finalize);

/// File > New up to the card-slot dialog: the configuration's type and CPU
/// format, a fresh working database, the default card set, the tone and
/// input names. False when the working database could not be prepared (it
/// is then closed).
bool BeginNewConfiguration(int sysType, Single version);

/// The card-slot dialog of File > New accepted: the configuration is new,
/// so it counts as changed.
void NewConfigurationAccepted();

/// File > New without windows: BeginNewConfiguration, the card-slot
/// dialog's OK with the default cards, NewConfigurationAccepted.
bool CreateNewConfiguration(int sysType, Single version);

/// Shows the failure message of an outcome, if it has one.
void ShowOpenOutcome(OpenOutcome outcome);

/// How the Save Files window's attempt to write into a folder ended.
enum class SaveIntoOutcome {
    Written,  ///< the whole set is in the folder
    Declined, ///< the folder holds another set and the user would not overwrite it
    Failed,   ///< the set could not be written; the folder keeps its old files
    FolderBusy, ///< another copy of the program is saving there; nothing was changed (the user is told)
};

/// "Unable to save files.", followed by what in the folder kept the last
/// save from being written (each entry named with what it is), where known.
QString UnableToSaveMessage();

/// Writes the open configuration into folder. Writing into a folder other
/// than currFilePath that already holds set files first asks whether to
/// overwrite them.
SaveIntoOutcome SaveSetIntoFolder(const QString& folder, const QString& currFilePath,
                                  IFileSetProgress* progress = nullptr);

/// What the Save and Close roads need of the main window.
class IFileCommandHost {
public:
    virtual ~IFileCommandHost() = default;
    virtual QString CurrentFolder() const = 0;
    virtual void SetCurrentFolder(const QString& folder) = 0;
    /// File > Save is enabled (an editor holds edits or the data changed).
    virtual bool SaveEnabled() const = 0;
    virtual bool closeAllForms(int mode, bool keepChanges, bool askSave) = 0;
    virtual bool FormsAllClosed(int mode) const = 0;
    virtual bool SaveAllOpenChildren() = 0;
    virtual void FileClose_DoMenu_Options() = 0;
    virtual void UpdateFileSaveOption() = 0;
    virtual void AddMRU(const QString& folder) = 0;
    virtual void SetStatusMsg(const QString& text) = 0;
    virtual void SetBusy(bool busy) = 0;
    /// Caption for the open configuration of that folder.
    virtual void SetFolderCaption(const QString& folder) = 0;
    /// Shows the Save Files window starting in currFilePath; the folder
    /// written into, or "" when nothing was saved.
    virtual QString ShowSaveFiles(const QString& currFilePath) = 0;
    /// Offers the folder to the connected controller (the send window);
    /// true when the user asked to leave communications afterwards.
    virtual bool SendFolder(const QString& folder) = 0;
    virtual void Disconnect() = 0;
};

/// Writes the configuration: in place when it has a folder and saveAs is
/// false, otherwise through the Save Files window. When closing, every
/// editor is closed saving its edits first; otherwise open editors save and
/// stay. True when the set was written.
bool PerformSaveFiles(IFileCommandHost& host, bool saveAs, bool closing);

/// File > Close: asks to save changed data (Yes, No, Cancel), closes every
/// child window but the link windows and the working database, and offers
/// the folder to a connected controller. UnloadCancelled tells the caller
/// whether the configuration stays open.
void FileClose(IFileCommandHost& host, bool offerSendOnClose);

} // namespace qmb
