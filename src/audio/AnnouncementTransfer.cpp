/*
 * Moves announcement recordings between a folder on this computer and the controller, with one
 * list of rows for each side. Sends, receives and deletions walk the checked rows in order, leave
 * a status on each row they reach, and take the check mark off a row they sent or received.
 * Recordings and the controller's lists travel through the FTP client, while storing, deleting and
 * the free time go through controller commands. Descriptions are kept by phrase number beside the
 * rows, which hold copies, so a change has to reach both. The folder and the controller's address
 * must be set first, and FillGridLocal and RefreshSystemFiles make the rows that the other
 * operations work on.
 */
#include "audio/AnnouncementTransfer.h"

#include "core/ErrorReport.h"
#include "core/Paths.h"
#include "core/Utility.h"
#include "link/IFtpClient.h"
#include "link/LinkSession.h"
#include "link/modQMBCommands.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qmb
{

namespace
{
// One minute, given to both commands that frame the upload of a recording.
constexpr long kAudioCommandWaitMs = 60000;
// One and a half seconds in which a row's last status can be read before dropRows takes the row
// away.
constexpr std::int32_t kResultPauseMs = 1500;

// Names the place handed to Attempt. The procedure text need not be the method's name here:
// DeleteLocalFiles, for one, passes "cmdDeleteLocal_Click".
Where at(const char* procedure)
{
    return {"frmTransferRA", procedure};
}
} // namespace

// ---- Helpers ------------------------------------------------------------------------------

void SendableDescriptions(RADescs& descs)
{
    // Cleans in place, through the reference. The local and the controller's descriptions both
    // pass through here after they are read, so TakeDescription compares cleaned text with cleaned
    // text and sees no change where only the cleaning differs.
    for (QString& d : descs)
        d = CleanDescription(d);
}

// Reads the phrase number out of a name such as "012.wav" or "12.wav", both of which give 12 when
// IsRAPhrase accepts it; 0 means that the name carries no phrase. The extension is not looked at.
int ExtractPhraseID(const QString& fileName)
{
    // The last dot counts: "1.2.wav" has the stem "1.2", which the digit test below turns away. A
    // name without a dot gives -1 and one that begins with its only dot gives 0, and both end
    // here.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 1)
        return 0;
    const QString stem = fileName.left(dot);
    if (stem.isEmpty() || stem.size() > 3)
        return 0;
    // Tested character by character because toInt alone would take more than plain digits, such as
    // the sign in "+12".
    for (const QChar c : stem)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const int n = stem.toInt();
    return IsRAPhrase(n) ? n : 0;
}

// The counterpart of ExtractPhraseID, with the number at three digits: phrase 7 becomes "007.wav".
// An invalid phrase gives an empty string, which ReceiveFilesFromSystem tests for.
QString BuildLocalFileName(int phrase)
{
    return IsRAPhrase(phrase) ? LeadingZeroes(QString::number(phrase), 3) + QStringLiteral(".wav") : QString();
}

// The same number under the controller's extension, "007.ra" for phrase 7. The transfers and
// DeleteSystemFiles take an empty result as the sign of an invalid phrase.
QString BuildSysFileName(int phrase)
{
    return IsRAPhrase(phrase) ? LeadingZeroes(QString::number(phrase), 3) + QStringLiteral(".ra") : QString();
}

// Gives bare names without the folder, in the order the directory yields them. FillGridLocal keeps
// that order for its rows.
QStringList LocalWaveFiles(const QString& folder)
{
    QStringList out;
    // Without QDir::Hidden the listing leaves out hidden files, dot-files included.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& info : entries) {
        const QString name = info.fileName();
        if (name.startsWith(QLatin1Char('.')) || !info.isFile())
            continue;
        // The case of the extension does not matter, so "012.WAV" is listed as well.
        if (name.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
            out << name;
    }
    return out;
}

// Decides whether text typed into a local row is taken: column 2 is the phrase and column 3 the
// description. The value is filled in before the checks, so it is to be used only when the result
// is true. An edit that leaves the text as it was also gives false.
bool AcceptLocalEdit(int column, const QString& old, const QString& typed, QString& value)
{
    value = typed.trimmed();
    if (column == 3)
        value = CleanDescription(value);
    if (value == old)
        return false;
    if (column == 2) {
        // An empty phrase is allowed and clears the number. If the row is checked,
        // AnyMissingPhraseID then reports it.
        if (value.isEmpty())
            return true;
        // The length is limited as well as the value: " 12 " is trimmed to "12" and goes on to the
        // range test, while "0012" is refused for its four characters.
        if (value.size() > 3 || !AllDigits(value))
            return false;
        return IsRAPhrase(value.toInt());
    }
    return column == 3;
}

// Turns the controller's answer into the row's text. The status is compared as four characters, so
// anything but the codes listed here ends as a plain "Failed". Only the second number is used, and
// only for "0003", where it is shown as a time.
QString GetSendStatusMsg(int phrase, const QString& status, long /*firstSeconds*/, long secondSeconds)
{
    if (status == QStringLiteral("0000"))
        return QStringLiteral("Successful: Sent to phrase ") + QString::number(phrase);
    if (status == QStringLiteral("0002"))
        return QStringLiteral("Failed: Page using resources");
    if (status == QStringLiteral("0003"))
        return QStringLiteral("Failed: Flash Available ") +
               clsAudio::BuildTimeString(static_cast<std::int32_t>(secondSeconds));
    if (status == QStringLiteral("0004"))
        return QStringLiteral("Failed: System Busy");
    return QStringLiteral("Failed");
}

// When the time is not known the seconds are ignored, so the caller may pass whatever it holds.
QString TimeAvailableText(bool known, long seconds)
{
    return QStringLiteral("Time Available : ") +
           (known ? clsAudio::BuildTimeString(static_cast<std::int32_t>(seconds)) : QStringLiteral("Unknown"));
}

// ---- The transfer's state ------------------------------------------------------------------

AnnouncementTransfer::AnnouncementTransfer(const QString& cachePath)
    : audio_(cachePath.isEmpty() ? clsAudio() : clsAudio(cachePath)), ftp_(NewFtpClient())
{
}

// Lets go of the connection before the client itself is destroyed.
AnnouncementTransfer::~AnnouncementTransfer()
{
    Close();
}

// Stops the command under way in the client and in the audio conversion, then raises the flag that
// takeRow reads, so that the checked rows still to come are marked "Canceled". None of the methods
// here lowers the flag again: it has to be false before the next run starts.
void AnnouncementTransfer::Cancel()
{
    if (ftp_)
        ftp_->CancelCommand();
    audio_.CancelCommand();
    CancelRequested = true;
}

// The transfers end their own connections, so this also runs when none is open.
void AnnouncementTransfer::Close()
{
    endFtp();
}

// The view may leave any of its callbacks unset. This and the three forwarders below test for
// that, so the rest of the code can report without checking.
void AnnouncementTransfer::changed(ListSide side, int index)
{
    if (view.rowChanged)
        view.rowChanged(side, index);
}

void AnnouncementTransfer::show(ListSide side, int index)
{
    if (view.showRow)
        view.showRow(side, index);
}

// Tells that a whole list has changed. SetTimeAvailable uses it too, for the text beside the list,
// when no row is different.
void AnnouncementTransfer::listChanged(ListSide side)
{
    if (view.listChanged)
        view.listChanged(side);
}

void AnnouncementTransfer::statusLine(const QString& text)
{
    if (view.statusLine)
        view.statusLine(text);
}

bool AnnouncementTransfer::anyChecked(ListSide side) const
{
    // Local and controller rows are different types that share a checked member; a generic lambda
    // serves both without a common base. The same pattern returns in setCheck, setFileStatus and
    // dropRows.
    const auto any = [](const auto& rows) {
        return std::any_of(rows.begin(), rows.end(), [](const auto& r) { return r.checked; });
    };
    return side == ListSide::Local ? any(local) : any(system);
}

// An index outside the list changes nothing, and the view is then not told.
void AnnouncementTransfer::setCheck(ListSide side, int index, bool on)
{
    const auto set = [&](auto& rows) {
        if (index < 0 || index >= int(rows.size()))
            return false;
        rows[index].checked = on;
        return true;
    };
    if (side == ListSide::Local ? set(local) : set(system))
        changed(side, index);
}

// Sets the text and its kind together and then reports the row. As in setCheck, an index outside
// the list is ignored, which matters to PreviewSystemFile, whose index comes straight from its
// caller.
void AnnouncementTransfer::setFileStatus(ListSide side, int index, StatusKind kind, const QString& text)
{
    const auto set = [&](auto& rows) {
        if (index < 0 || index >= int(rows.size()))
            return false;
        rows[index].status = text;
        rows[index].kind = kind;
        return true;
    };
    if (side == ListSide::Local ? set(local) : set(system))
        changed(side, index);
}

// The gate at the head of every loop over rows: true means that the caller is to work on this row.
// The index must be valid, as it is not tested here. After a cancel a checked row gets its
// "Canceled" status but keeps its check mark, so it is still chosen for another run.
bool AnnouncementTransfer::takeRow(ListSide side, int index)
{
    const bool checked = side == ListSide::Local ? local[index].checked : system[index].checked;
    if (!checked)
        return false;
    if (CancelRequested) {
        setFileStatus(side, index, StatusKind::Failure, QStringLiteral("Canceled"));
        return false;
    }
    return true;
}

// Only a row that succeeded loses its check mark. The failed ones stay checked, so starting again
// repeats just those.
void AnnouncementTransfer::rowResult(ListSide side, int index, bool done, const QString& result)
{
    if (done)
        setCheck(side, index, false);
    setFileStatus(side, index, done ? StatusKind::Success : StatusKind::Failure, result);
}

// Takes finished rows out of a list. The indices must be valid, distinct and in rising order, as
// the deletion loops collect them.
void AnnouncementTransfer::dropRows(ListSide side, const std::vector<int>& indices)
{
    if (indices.empty())
        return;
    // The pause comes before the rows go; otherwise "File Deleted" would disappear as soon as it
    // was set.
    if (view.wait)
        view.wait(kResultPauseMs);
    const auto drop = [&](auto& rows) {
        // The indices are distinct, so as many of them as there are rows means every row.
        if (indices.size() == rows.size()) {
            rows.clear();
        } else {
            // Erased from the back, so that the positions still to be erased stay right. With 1
            // and 3 to drop, row 3 goes first and row 1 is still row 1; the other way round, the
            // old row 3 would have moved to 2.
            for (auto it = indices.rbegin(); it != indices.rend(); ++it)
                rows.erase(rows.begin() + *it);
        }
    };
    if (side == ListSide::Local)
        drop(local);
    else
        drop(system);
    listChanged(side);
}

// Without a client this is a failed connection, so the code that follows a true result can use
// ftp_ without a test.
bool AnnouncementTransfer::connectFtp()
{
    return ftp_ && ftp_->Connect(SystemIP, SystemPasswd, FTPModeSetting);
}

// Whatever command is still running is cancelled before the connection is dropped. It is also
// called after a connection that failed.
void AnnouncementTransfer::endFtp()
{
    if (ftp_) {
        ftp_->CancelCommand();
        ftp_->Disconnect();
    }
}

// Files a description under its phrase and tells whether the description file has to be written. A
// phrase outside the range or the array changes nothing and asks for no write.
bool AnnouncementTransfer::TakeDescription(RADescs& descs, int phrase, const QString& desc, bool descsFileExisted)
{
    if (!IsRAPhrase(phrase) || phrase >= descs.size())
        return false;
    if (descs[phrase] != desc) {
        descs[phrase] = desc;
        return true;
    }
    // The text is already known, but there is no file that holds it: a write is still wanted, so
    // that the file comes into being. This can happen after a receive whose description file could
    // not be written, since the descriptions stay in memory.
    return !desc.isEmpty() && !descsFileExisted;
}

// Empties the status texts only; the kind of each row stays as it was. Rows without a text are
// passed over, which spares the view needless updates.
void AnnouncementTransfer::ClearStatus()
{
    for (int i = 0; i < int(local.size()); ++i)
        if (!local[i].status.isEmpty()) {
            local[i].status.clear();
            changed(ListSide::Local, i);
        }
    for (int i = 0; i < int(system.size()); ++i)
        if (!system[i].status.isEmpty()) {
            system[i].status.clear();
            changed(ListSide::System, i);
        }
}

// ---- Local side ----------------------------------------------------------------------------

bool AnnouncementTransfer::FillGridLocal(const QString& folderText)
{
    // The old rows and descriptions go first, so an early return leaves an empty list and not the
    // former folder's. An empty folder text counts as success, a folder that does not exist as a
    // failure.
    bool ok = true;
    local.clear();
    LocalFileDescs = NewRADescs();
    // The body returns nothing, so its own failures are carried by ok, while the result of Attempt
    // covers a body that did not run through.
    const bool filled = Attempt(at("FillGridLocal"), [&] {
        if (folderText.isEmpty())
            return;
        if (!DirExists(folderText)) {
            ok = false;
            return;
        }
        const QString folder = FixPath(folderText);
        // A folder without a description file is normal and does not count as a failure. A file
        // that cannot be read does, and the array is made new so that nothing from the failed read
        // reaches the rows.
        if (IsFile(folder + kLocalDescsName)) {
            if (ReadRAFileDescs(folder + kLocalDescsName, LocalFileDescs)) {
                SendableDescriptions(LocalFileDescs);
            } else {
                ok = false;
                LocalFileDescs = NewRADescs();
            }
        }
        for (const QString& name : LocalWaveFiles(folder)) {
            // Each file has an Attempt of its own, so one that cannot be measured costs only its
            // own row and the rest are still listed.
            const bool added = Attempt(at("AddFileLocal"), [&] {
                LocalRow row;
                row.file = name;
                row.length = audio_.GetWaveFileLength(folder + name);
                const int phrase = ExtractPhraseID(name);
                // A name that is no phrase number gives a row with an empty phrase and
                // description; the phrase has to be filled in before the row can be sent.
                if (phrase > 0) {
                    row.phrase = QString::number(phrase);
                    row.desc = LocalFileDescs.value(phrase);
                }
                local.push_back(row);
            });
            if (!added)
                ok = false;
        }
    });
    if (!filled)
        ok = false;
    // Reported on failure as well, because the list was emptied in any case.
    listChanged(ListSide::Local);
    return ok;
}

bool AnnouncementTransfer::AnyCheckedLocal() const
{
    return anyChecked(ListSide::Local);
}

void AnnouncementTransfer::SetCheckLocal(int index, bool on)
{
    setCheck(ListSide::Local, index, on);
}

void AnnouncementTransfer::SetFileStatusLocal(int index, StatusKind kind, const QString& text)
{
    setFileStatus(ListSide::Local, index, kind, text);
}

// Returns the text to show when a checked file could not be deleted. The loop goes on past such a
// file, so the others are still removed.
QString AnnouncementTransfer::DeleteLocalFiles()
{
    QString message;
    Attempt(at("cmdDeleteLocal_Click"), [&] {
        const QString folder = FixPath(LocalFolder);
        // Rows are only noted here and dropped after the loop, since erasing one inside it would
        // shift the indices of those still to come.
        std::vector<int> removed;
        bool descsChanged = false;
        for (int i = 0; i < int(local.size()); ++i) {
            if (!takeRow(ListSide::Local, i))
                continue;
            show(ListSide::Local, i);
            SetFileStatusLocal(i, StatusKind::Progress, QStringLiteral("Deleting File..."));
            const QString name = local[i].file;
            bool gone = false;
            int phrase = 0;
            if (!name.isEmpty()) {
                phrase = ExtractPhraseID(name);
                gone = RemoveFile(folder + name);
            }
            if (gone) {
                removed.push_back(i);
                // The description goes with its file. Only a description that was really there
                // calls for a write below.
                if (IsRAPhrase(phrase) && !LocalFileDescs.value(phrase).isEmpty()) {
                    LocalFileDescs[phrase].clear();
                    descsChanged = true;
                }
                SetFileStatusLocal(i, StatusKind::Success, QStringLiteral("File Deleted"));
            } else {
                SetFileStatusLocal(i, StatusKind::Failure, QStringLiteral("Deletion Failed"));
                message = QStringLiteral("Unable to delete all selected files from the local directory");
            }
        }
        if (descsChanged) {
            // When the last description is gone the file is removed instead of being written with
            // nothing in it.
            bool any = false;
            for (const QString& d : LocalFileDescs)
                any = any || !d.isEmpty();
            if (any)
                WriteRAFileDescs(folder + kLocalDescsName, LocalFileDescs);
            else
                RemoveFile(folder + kLocalDescsName);
        }
        dropRows(ListSide::Local, removed);
    });
    return message;
}

// Returns true when there is nothing to report, which includes the case of no local folder being
// set.
bool AnnouncementTransfer::PreviewLocalFile(int index, QString& message, QString& title)
{
    message.clear();
    title.clear();
    QString path;
    Attempt(at("cmdPreviewLocal_Click"), [&] {
        if (LocalFolder.isEmpty())
            return;
        const QString folder = FixPath(LocalFolder);
        // An index outside the list gives an empty name, which leaves only the folder's path for
        // the test that follows.
        const QString name = index >= 0 && index < int(local.size()) ? local[index].file : QString();
        if (!IsFile(folder + name)) {
            message = QStringLiteral("The file '") + name + QStringLiteral("' cannot be found.");
            title = QStringLiteral("File Missing");
        } else if (!view.openDocument || !view.openDocument(folder + name)) {
            message = QStringLiteral("The file '") + name + QStringLiteral("' cannot be previewed at this time.");
            title = QStringLiteral("Preview Error");
        }
    });
    return message.isEmpty();
}

// ---- Controller side ------------------------------------------------------------------------

bool AnnouncementTransfer::AnyCheckedSystem() const
{
    return anyChecked(ListSide::System);
}

void AnnouncementTransfer::SetCheckSystem(int index, bool on)
{
    setCheck(ListSide::System, index, on);
}

void AnnouncementTransfer::SetFileStatusSystem(int index, StatusKind kind, const QString& text)
{
    setFileStatus(ListSide::System, index, kind, text);
}

// Looks at checked rows only. Spaces are taken out as SendFilesToSystem does before it reads the
// number, so a phrase made of spaces counts as missing.
bool AnnouncementTransfer::AnyMissingPhraseID() const
{
    for (const LocalRow& r : local)
        if (r.checked && removeSpace(r.phrase).isEmpty())
            return true;
    return false;
}

bool AnnouncementTransfer::RefreshSystemFiles()
{
    // Reads the controller's three lists anew, then rebuilds the rows and the free time from them.
    // A failed step is remembered in ok but does not stop the later ones, so whatever did arrive
    // is shown.
    bool ok = true;
    bool descsRead = false;
    SystemFileUsed = NewRAFlags();
    SystemFileSizes = NewRASizes();
    SystemFileDescs = NewRADescs();
    // The lists come into scratch files made for this refresh alone in the
    // per-user data folder, and are gone again before it ends.
    const QString folder = DataFolder();
    // The folder has to exist before the scratch names are made in it.
    MakePrivateFolder(folder);
    const QString names = GetTempFileName(folder, QStringLiteral("racFileNames"), QStringLiteral(".tmp"));
    const QString sizes = GetTempFileName(folder, QStringLiteral("racFileSizes"), QStringLiteral(".tmp"));
    const QString descs = GetTempFileName(folder, QStringLiteral("racFileDescs"), QStringLiteral(".tmp"));
    const bool read = Attempt(at("RefreshSystemFiles"), [&] {
        // Even when the fetch fails the readers below still run, as some of the three files may
        // have come through.
        if (names.isEmpty() || sizes.isEmpty() || descs.isEmpty() || !GetTempSystemFiles(names, sizes, descs))
            ok = false;
        if (!ReadRAFilesUsed(names, SystemFileUsed))
            ok = false;
        if (!ReadRAFileSizes(sizes, SystemFileSizes))
            ok = false;
        if (ReadRAFileDescs(descs, SystemFileDescs)) {
            SendableDescriptions(SystemFileDescs);
            descsRead = true;
        } else {
            ok = false;
        }
    });
    if (!read)
        ok = false;
    // Done outside the Attempt, so the scratch files are removed even when reading them broke off.
    for (const QString& p : {names, sizes, descs})
        if (!p.isEmpty())
            RemoveFile(p);
    if (!FillGridSystem())
        ok = false;
    if (!SetTimeAvailable())
        ok = false;
    // Kept apart from the result: if only the free time could not be had, the refresh reports a
    // failure but the descriptions were still read.
    DescsRead = descsRead;
    return ok;
}

bool AnnouncementTransfer::GetTempSystemFiles(const QString& names, const QString& sizes, const QString& descs)
{
    // Without an address no connection is tried.
    if (!AddressDefined(SystemIP))
        return false;
    bool ok = false;
    Attempt(at("GetTempSystemFiles"), [&] {
        if (connectFtp()) {
            ok = true;
            // Each of the three is asked for whether or not the one before it came; a single miss
            // makes the result false.
            if (!ftp_->GetAudioFile(kRAFileNamesName, names, IFtpClient::kBinary))
                ok = false;
            if (!ftp_->GetAudioFile(kRAFileSizesName, sizes, IFtpClient::kBinary))
                ok = false;
            if (!ftp_->GetAudioFile(kRAFileDescsName, descs, IFtpClient::kBinary))
                ok = false;
        }
    });
    endFtp();
    return ok;
}

// Makes rows from the arrays in memory without asking the controller. They come in phrase order,
// but unused phrases get none, so a row's index is not its phrase number: with only phrases 3 and
// 8 in use, phrase 8 is row 1.
bool AnnouncementTransfer::FillGridSystem()
{
    system.clear();
    const bool ok = Attempt(at("FillGridSystem"), [&] {
        for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p) {
            if (!SystemFileUsed.value(p))
                continue;
            SystemRow row;
            row.phrase = p;
            row.desc = SystemFileDescs.value(p);
            // The controller gives sizes, not lengths, so the length is worked out from the size
            // of the raw audio.
            row.length = clsAudio::BuildTimeString(clsAudio::GetRawAudioDuration(SystemFileSizes.value(p)));
            system.push_back(row);
        }
    });
    listChanged(ListSide::System);
    return ok;
}

bool AnnouncementTransfer::SetTimeAvailable()
{
    bool ok = false;
    long seconds = 0;
    Attempt(at("SetTimeAvailable"), [&] {
        // The time is asked for only when the controller still answers. Otherwise ok stays false
        // and the text says "Unknown".
        if (QMBIsStillThere())
            ok = modQMBCommands::GetAudioTimeAvailable(seconds);
    });
    TimeAvailable = TimeAvailableText(ok, seconds);
    listChanged(ListSide::System);
    return ok;
}

// ---- Sending and receiving ------------------------------------------------------------------

bool AnnouncementTransfer::SendFilesToSystem(QString& message)
{
    message.clear();
    bool failed = false;
    bool descsChanged = false;
    bool storedAny = false;
    const QString folder = FixPath(LocalFolder);
    const QString descsFile = folder + kLocalDescsName;
    // Looked up before anything is sent, as TakeDescription needs to know whether a description
    // file was there at the start.
    const bool descsFileExisted = IsFile(descsFile);
    const bool process = ConverterInstalled && ProcessAudio;
    // New descriptions are gathered in a copy, which replaces LocalFileDescs only once it has been
    // written to the file.
    RADescs copy = LocalFileDescs;
    Attempt(at("SendFilesToSystem"), [&] {
        if (!connectFtp()) {
            failed = true;
            message = QStringLiteral("Unable to connect to system for file transfers");
            return;
        }
        for (int i = 0; i < int(local.size()); ++i) {
            if (!takeRow(ListSide::Local, i))
                continue;
            bool done = false;
            QString result;
            // Declared outside the row's Attempt, so that the converted file can be removed below
            // however the body ends.
            QString raw;
            const int row = i;
            // An Attempt for each row keeps an error to that row, and the loop goes on with the
            // next.
            Attempt(at("SendFilesToSystem"), [&] {
                show(ListSide::Local, row);
                const QString name = local[row].file;
                if (name.isEmpty()) {
                    result = QStringLiteral("Failed: Invalid File");
                    return;
                }
                const QString path = folder + name;
                const QString desc = CleanDescription(local[row].desc);
                // The target is the phrase in the row, which may have been edited, and not the
                // number in the file's name: "012.wav" with phrase 15 in its row is stored as
                // "015.ra".
                const int phrase = removeSpace(local[row].phrase).toInt();
                const int own = ExtractPhraseID(name);
                const QString sysName = BuildSysFileName(phrase);
                if (!IsRAPhrase(phrase) || sysName.isEmpty()) {
                    result = QStringLiteral("Failed: Invalid Phrase ID");
                    return;
                }
                SetFileStatusLocal(row, StatusKind::Progress, QStringLiteral("Preparing audio file..."));
                std::int32_t code = 0;
                if (!audio_.PrepareAudioFile(path, kAudioRaw, process, raw, code)) {
                    // A failure without an error code leaves the result empty, and the plain
                    // "Failed" below fills it in.
                    if (code != kAudioSuccess)
                        result = QStringLiteral("Failed: ") + clsAudio::GetFileCodeString(code);
                    return;
                }
                if (raw.isEmpty()) {
                    result = QStringLiteral("Failed: Conversion Error");
                    return;
                }
                // The size of the converted file, as that is the one uploaded, not of the file in
                // the folder.
                const long size = long(QFileInfo(raw).size());
                SetFileStatusLocal(row, StatusKind::Progress,
                                   QStringLiteral("Sending to phrase ") + QString::number(phrase));
                if (!QMBIsStillThere()) {
                    result = QStringLiteral("Failed: Lost Communications");
                    return;
                }
                QString status;
                long first = 0, second = 0;
                // The same command frames the upload, with 0 before it and 1 after it. The file is
                // put only when the first answer is "0000"; a refusal, such as too little space,
                // ends the row before anything is uploaded.
                if (!modQMBCommands::SendAudioFileCommand(kAudioCommandWaitMs, 0, 0, phrase, size, desc, status, first,
                                                          second)) {
                    result = QStringLiteral("Failed: Communications Error");
                    return;
                }
                if (status != QStringLiteral("0000")) {
                    result = GetSendStatusMsg(phrase, status, first, second);
                    return;
                }
                if (!ftp_->PutFile(raw, sysName, IFtpClient::kBinary)) {
                    result = QStringLiteral("Failed: Transfer Error");
                    return;
                }
                if (!modQMBCommands::SendAudioFileCommand(kAudioCommandWaitMs, 1, 0, phrase, size, desc, status, first,
                                                          second)) {
                    result = QStringLiteral("Failed: Communications Error");
                    return;
                }
                // The second answer decides: an upload that went through does not count as sent
                // until the controller has confirmed it with "0000".
                result = GetSendStatusMsg(phrase, status, first, second);
                if (status == QStringLiteral("0000")) {
                    done = true;
                    storedAny = true;
                    // Local descriptions are filed under the number in the file's name. "012.wav"
                    // sent to phrase 15 must therefore not write its text under 15, which belongs
                    // to another file.
                    if (phrase == own && TakeDescription(copy, phrase, desc, descsFileExisted))
                        descsChanged = true;
                }
            });
            if (!raw.isEmpty())
                RemoveFile(raw);
            if (result.isEmpty())
                result = QStringLiteral("Failed");
            rowResult(ListSide::Local, row, done, result);
            if (!done) {
                failed = true;
                message = QStringLiteral("Unable to send all selected files to the system");
            }
        }
    });
    // The connection is closed before the refresh, which opens one of its own with the same
    // client.
    endFtp();
    // If nothing was stored, the controller's list is unchanged and need not be read again.
    if (storedAny) {
        statusLine(QStringLiteral("Building list of system files..."));
        if (!RefreshSystemFiles()) {
            failed = true;
            // A message about rows that failed is kept; this one appears only when there is none
            // yet. The same holds for the save below and for receiving.
            if (message.isEmpty())
                message = QStringLiteral("Errors occurred while refreshing the system file list");
        }
    }
    if (descsChanged) {
        statusLine(QStringLiteral("Saving local descriptions..."));
        if (WriteRAFileDescs(descsFile, copy)) {
            LocalFileDescs = copy;
        } else {
            failed = true;
            if (message.isEmpty())
                message = QStringLiteral("Errors occurred while saving the local file descriptions");
        }
    }
    return !failed;
}

bool AnnouncementTransfer::ReceiveFilesFromSystem(QString& message)
{
    message.clear();
    bool failed = false;
    bool descsChanged = false;
    bool receivedAny = false;
    const QString folder = FixPath(LocalFolder);
    const QString descsFile = folder + kLocalDescsName;
    const bool descsFileExisted = IsFile(descsFile);
    Attempt(at("ReceiveFilesFromSystem"), [&] {
        if (!connectFtp()) {
            failed = true;
            message = QStringLiteral("Unable to connect to system for file transfers");
            return;
        }
        for (int i = 0; i < int(system.size()); ++i) {
            if (!takeRow(ListSide::System, i))
                continue;
            bool done = false;
            QString result;
            // Both scratch files are declared outside the row's Attempt, so they are removed on
            // every path, whether or not the row succeeded.
            QString raw;
            QString wave;
            const int row = i;
            Attempt(at("ReceiveFilesFromSystem"), [&] {
                show(ListSide::System, row);
                SetFileStatusSystem(row, StatusKind::Progress, QStringLiteral("Receiving file..."));
                const int phrase = system[row].phrase;
                const QString sysName = BuildSysFileName(phrase);
                const QString localName = BuildLocalFileName(phrase);
                raw = audio_.GetTempAudioFile(kAudioRaw);
                if (sysName.isEmpty() || localName.isEmpty() || raw.isEmpty()) {
                    result = QStringLiteral("Failed: File Name Error");
                    return;
                }
                if (!ftp_->GetAudioFile(sysName, raw, IFtpClient::kBinary)) {
                    result = QStringLiteral("Failed: Transfer Error");
                    return;
                }
                std::int32_t code = 0;
                if (!audio_.PrepareAudioFile(raw, kAudioWave, false, wave, code)) {
                    if (code != kAudioSuccess)
                        result = QStringLiteral("Failed: ") + clsAudio::GetFileCodeString(code);
                    return;
                }
                if (wave.isEmpty()) {
                    result = QStringLiteral("Failed: Conversion Error");
                    return;
                }
                // The first step that writes under the local name: a transfer or conversion that
                // fails has ended the row before the file already in the folder is touched.
                if (!CopyFile(wave, folder + localName)) {
                    result = QStringLiteral("Failed: Copy Error");
                    return;
                }
                done = true;
                receivedAny = true;
                // Taken straight into LocalFileDescs, not into a copy as when sending: what was
                // received stays known in memory even if the file cannot be written.
                if (TakeDescription(LocalFileDescs, phrase, system[row].desc, descsFileExisted))
                    descsChanged = true;
            });
            if (!raw.isEmpty())
                RemoveFile(raw);
            if (!wave.isEmpty())
                RemoveFile(wave);
            if (result.isEmpty())
                result = done ? QStringLiteral("Successful") : QStringLiteral("Failed");
            rowResult(ListSide::System, row, done, result);
            if (!done) {
                failed = true;
                message = QStringLiteral("Unable to receive all selected files from the system");
            }
        }
    });
    endFtp();
    // Written before the list is filled again, because the fill takes the rows' descriptions from
    // this file.
    if (descsChanged && !WriteRAFileDescs(descsFile, LocalFileDescs)) {
        failed = true;
        if (message.isEmpty())
            message = QStringLiteral("Errors occurred while saving the local file descriptions");
    }
    if (receivedAny) {
        // The fill reads the description file again; what this receive
        // learned stays even when that file could not be written.
        const RADescs learned = LocalFileDescs;
        const bool filled = FillGridLocal(folder);
        LocalFileDescs = learned;
        if (!filled) {
            failed = true;
            if (message.isEmpty())
                message = QStringLiteral("Errors occurred while refreshing the local file list");
        }
    }
    return !failed;
}

// ---- Deleting and previewing ----------------------------------------------------------------

bool AnnouncementTransfer::DeleteSystemFiles(QString& message)
{
    message.clear();
    bool failed = false;
    const bool ran = Attempt(at("DeleteSystemFiles"), [&] {
        std::vector<int> deleted;
        for (int i = 0; i < int(system.size()); ++i) {
            if (!takeRow(ListSide::System, i))
                continue;
            show(ListSide::System, i);
            SetFileStatusSystem(i, StatusKind::Progress, QStringLiteral("Deleting File..."));
            const int phrase = system[i].phrase;
            // The file name is built only to test the phrase; the deletion is a command and needs
            // no FTP connection. The order counts: the controller is not asked to delete unless
            // the phrase is valid and it still answers.
            if (!BuildSysFileName(phrase).isEmpty() && QMBIsStillThere() &&
                modQMBCommands::DeleteRAFileFromSystem(phrase)) {
                deleted.push_back(i);
                // The three arrays are brought in line by hand, as the lists are not read again
                // after a deletion. A later FillGridSystem would otherwise bring the row back.
                SystemFileUsed[phrase] = false;
                SystemFileSizes[phrase] = 0;
                SystemFileDescs[phrase].clear();
                SetFileStatusSystem(i, StatusKind::Success, QStringLiteral("File Deleted"));
            } else {
                failed = true;
                SetFileStatusSystem(i, StatusKind::Failure, QStringLiteral("Deletion Failed"));
            }
        }
        // With nothing deleted the free time is the same, so the controller is not asked for it.
        if (deleted.empty())
            return;
        dropRows(ListSide::System, deleted);
        SetTimeAvailable();
    });
    if (!ran)
        failed = true;
    return !failed;
}

bool AnnouncementTransfer::PreviewSystemFile(int index, int phrase, QString& message)
{
    // Fetches one recording, converts it and opens it. The phrase chooses the recording; the index
    // only tells which row shows the outcome.
    message.clear();
    bool ok = false;
    QString result;
    QString raw;
    QString wave;
    Attempt(at("PreviewSystemFile"), [&] {
        const QString sysName = BuildSysFileName(phrase);
        const QString preview = audio_.GetPreviewFileName(phrase);
        raw = audio_.GetTempAudioFile(kAudioRaw);
        if (sysName.isEmpty() || preview.isEmpty() || raw.isEmpty()) {
            result = QStringLiteral("Failed: File Name Error");
            return;
        }
        if (!connectFtp()) {
            result = QStringLiteral("Failed: System Connection Unsuccessful");
            endFtp();
            return;
        }
        std::int32_t code = 0;
        // One chain of tests in place of early returns, so that each outcome, good or bad, comes
        // to the endFtp below it.
        if (!ftp_->GetAudioFile(sysName, raw, IFtpClient::kBinary)) {
            result = QStringLiteral("Failed: Transfer Error");
        } else if (!audio_.PrepareAudioFile(raw, kAudioWave, false, wave, code)) {
            if (code != kAudioSuccess)
                result = QStringLiteral("Failed: ") + clsAudio::GetFileCodeString(code);
        } else if (wave.isEmpty()) {
            result = QStringLiteral("Failed: Conversion Error");
        } else if (!CopyFile(wave, preview)) {
            result = QStringLiteral("Failed: Copy Error - Local preview file may be in use");
        } else if (view.openDocument && view.openDocument(preview)) {
            ok = true;
        } else {
            result = QStringLiteral("Failed: Preview Launch Error");
        }
        endFtp();
    });
    if (!raw.isEmpty())
        RemoveFile(raw);
    if (!wave.isEmpty())
        RemoveFile(wave);
    if (result.isEmpty())
        result = ok ? QStringLiteral("Successful") : QStringLiteral("Failed");
    if (ok) {
        // A preview that worked clears the row's status text instead of reporting a success.
        SetFileStatusSystem(index, StatusKind::Success, QString());
    } else {
        SetFileStatusSystem(index, StatusKind::Failure, result);
        message = QStringLiteral("Unable to generate preview for Phrase ") + QString::number(phrase);
    }
    return ok;
}

void AnnouncementTransfer::ApplyNewDescs(const RADescs& descs)
{
    // Replaces the description of every phrase, also of those without a recording, so the array as
    // a whole matches what was given. Nothing is sent to the controller here.
    for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p)
        SystemFileDescs[p] = CleanDescription(descs.value(p));
    // The rows hold copies of the descriptions, so they are brought up to date as well and
    // reported one by one; the list is not rebuilt, and check marks and statuses stay.
    for (int i = 0; i < int(system.size()); ++i) {
        const int p = system[i].phrase;
        if (IsRAPhrase(p)) {
            system[i].desc = SystemFileDescs[p];
            changed(ListSide::System, i);
        }
    }
}

} // namespace qmb
