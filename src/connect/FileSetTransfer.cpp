#include "connect/FileSetTransfer.h"

#include "link/ControllerCommands.h"
#include "link/Heartbeat.h"
#include "link/LinkSession.h"
#include "link/LinkTimings.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"
#include "link/modWinCom.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/clsTimer.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/ReceivedSet.h"
#include "fileset/recovery/Front.h"
#include "fileset/SetFileIO.h"
#include "fileset/SetFolderLock.h"
#include "startup/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <optional>

namespace qmb
{

using namespace modQMBCommands;

namespace
{

const QString kSystemError = QStringLiteral("System Error");
const QString kFileError = QStringLiteral("File Error");
const QString kCommitFailedText = QStringLiteral("Incomplete send.  Unable to commit changes to the system.");
const QString kSentAndCheckedText = QStringLiteral("Every file was sent and checked: read back from the system before "
                                                   "it committed them, each was as it was sent.");
const QString kSentNotCheckedText =
    QStringLiteral("The files were sent; not checked: they were not read back from the system.");
const QString kNotStoredAsSentText = QStringLiteral("The system did not store the files as they were sent.");

void warn(const QString& text, const QString& title)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, title);
}

/// "a", "a and b", "a, b and c".
QString JoinedNames(const QStringList& names)
{
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + names.last();
}

int connectedLevel()
{
    return Ctx().link.ConnectedSystemLevel;
}
Single connectedVersion()
{
    return Ctx().link.ConnectedVersion;
}

} // namespace

void RegisterBlockTransferNames()
{
    modQMBFileXFer::SetBlockTransferNames([](int n) { return UsrFileName(n); }, [](int n) { return TmpFileName(n); });
}

// ---- shared ------------------------------------------------------------------

FileSetTransferJob::~FileSetTransferJob()
{
    releaseFtp();
}

void FileSetTransferJob::Cancel()
{
    if (!busy_)
        return;
    if (ftp_)
        ftp_->CancelCommand();
    cancel_ = true;
    emit cancelRequested();
}

int FileSetTransferJob::LastFileNumber()
{
    return SysEnhanced(connectedLevel(), connectedVersion()) ? kMaxFileNo : 30;
}

bool FileSetTransferJob::WakeForFile()
{
    for (int i = 0; i < 3; ++i) {
        if (SendBlankCommand())
            return true;
        milliseconds(SessTimings().fileWakePauseMs);
    }
    return false;
}

bool FileSetTransferJob::ReceiveOneFile(const QString& folder, int n, bool emptyCounts)
{
    WakeForFile();
    if (!ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, n)) || !ValidPrompt())
        return false;
    if (SysUsesFTPTransfers(connectedLevel()))
        return ftp_ && ftp_->GetFile(UsrFileName(n), folder + TmpFileName(n),
                                     FileIsASCII(n) ? IFtpClient::kAscii : IFtpClient::kBinary);
    return modQMBFileXFer::SignalToReceiveFile(n, emptyCounts) && modQMBFileXFer::ReceiveFile(folder, n);
}

QString FileSetTransferJob::keepCause()
{
    if (cause_.isEmpty())
        cause_ = LastLinkFailure();
    SetLastLinkFailure(cause_);
    noteClosedLink();
    return cause_;
}

void FileSetTransferJob::noteClosedLink()
{
    if (closedTold_ || Ctx().link.LinkType == 0 || modWinCom::Current().isOpen())
        return;
    closedTold_ = true;
    emit linkClosed();
}

QString FileSetTransferJob::withCause(const QString& message) const
{
    return cause_.isEmpty() ? message : message + QStringLiteral("\r\n\r\n") + cause_;
}

void FileSetTransferJob::status(const QString& text)
{
    Ctx().mainWindow->SetStatusMsg(text);
}

bool FileSetTransferJob::connectFtp()
{
    bool ok = false;
    if (!SystemIP.isEmpty() && SystemIP != QLatin1String("0.0.0.0")) {
        ftp_ = MakeFtpClient();
        if (ftp_) {
            ftp_->SetLogFile(Ctx().link.TransferLogPath);
            const int mode = NumberOfText(GetSetting(QStringLiteral("FTPMode"), QStringLiteral("0")));
            ok = ftp_->Connect(SystemIP, SystemPasswd, mode);
        }
    }
    return ok;
}

QString FileSetTransferJob::noFtpConnection() const
{
    QString text = QStringLiteral("Unable to establish system data connection");
    const QString why = ftp_ ? ftp_->Problem() : QString();
    if (!why.isEmpty())
        text += QStringLiteral("\n\n") + why;
    return text;
}

void FileSetTransferJob::releaseFtp()
{
    if (ftp_) {
        ftp_->CancelCommand();
        ftp_.reset();
    }
}

void FileSetTransferJob::finish()
{
    releaseFtp();
    emit progressShown(false);
    pointer(false);
    status(QStringLiteral("Ready"));
    cancel_ = false;
    busy_ = false;
}

// ---- send ----------------------------------------------------------------------

void SendFileSetJob::MusicSourcesOff()
{
    Attempt({"frmSendFiles", "cmdSend_Click"}, [&] {
        savedSources = {0, 0, 0};
        std::array<std::uint8_t, 3> working{0, 0, 0};
        sourcesChanged = false;
        askUser = false;
        if (!SysHasAuxCommands(connectedLevel())) {
            askUser = true;
            return;
        }
        status(QStringLiteral("Preparing system to receive files..."));
        if (!GetMusicStates(savedSources)) {
            askUser = true;
            return;
        }
        if (std::find(savedSources.begin(), savedSources.end(), 2) != savedSources.end()) {
            askUser = true;
            return;
        }
        if (savedSources == std::array<std::uint8_t, 3>{0, 0, 0})
            return;
        sourcesChanged = SetMusicStates(working);
        if (!GetMusicStates(working) || working != std::array<std::uint8_t, 3>{0, 0, 0})
            askUser = true;
    });
}

void SendFileSetJob::TurnSourcesBackOn()
{
    Attempt({"frmSendFiles", "TurnSourcesBackOn"}, [&] {
        if (!sourcesChanged || !SysHasAuxCommands(connectedLevel()) ||
            savedSources == std::array<std::uint8_t, 3>{0, 0, 0})
            return;
        std::array<std::uint8_t, 3> now{0, 0, 0};
        if (!GetMusicStates(now))
            return;
        // A source switched on during the send stays on; the rest get their saved state.
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != 0)
                savedSources[i] = now[i];
        SetMusicStates(savedSources);
    });
}

SendFileSetJob::CommitAnswer SendFileSetJob::CommitSentFiles()
{
    switch (SendCommitOnce()) {
    case CommitReply::Prompt: return CommitAnswer::Confirmed;
    case CommitReply::LoggedOut:
    case CommitReply::Question: return CommitAnswer::Refused;
    default: return CommitAnswer::Unconfirmed;
    }
}

namespace
{

/// The files a send puts on the controller, as they were read under the
/// folder's lock, by file number.
struct ReadSet {
    int type = 0;
    Single version = 0.0f;
    std::map<int, QByteArray> files;
    /// Files to send that could not be read: their turn fails with this cause.
    std::map<int, QString> unread;
};

/// Reads every file that goes to the controller whole, as far as its
/// format's largest length (never more than a transfer in blocks carries):
/// a longer file, or one that is no file, is refused at its turn with why.
void readFilesToSend(const QString& folder, int level, Single ctrlVersion, ReadSet& set)
{
    const FolderListing listing(folder);
    for (int n = 1; n <= FileSetTransferJob::LastFileNumber(); ++n) {
        if (!FileIsUsed(n, level, ctrlVersion) || !FileIsUsed(n, set.type, set.version) ||
            !FileIsAllowedSend(n, level, ctrlVersion))
            continue;
        const QString name = UsrFileName(n);
        const QString path = listing.find(name);
        if (path.isEmpty()) {
            // Only a file the set may lack is skipped; a required one fails at its turn.
            if (FileIsRequired(n))
                set.unread[n] = QStringLiteral("The file %1 to send was not found.").arg(name);
            continue;
        }
        // Only a regular file, never waiting on a pipe or a device, and no
        // further than the largest length of its format (which one transfer
        // in blocks carries whole).
        QByteArray bytes;
        QString why;
        if (!ReadWholeFile(path, bytes, &why))
            set.unread[n] = why;
        else
            set.files[n] = bytes;
    }
}

/// Puts bytes read before on the controller over FTP, through a scratch
/// file of this user's own (the client puts local files).
bool putOverFtp(IFtpClient& ftp, const QByteArray& bytes, const QString& name, int type)
{
    const QString scratch = GetTempFileName(DataFolder(), QStringLiteral("qmbsend"), QStringLiteral("tmp"));
    if (scratch.isEmpty())
        return false;
    QFile file(scratch);
    const bool written =
        file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
    file.close();
    const bool put = written && ftp.PutFile(scratch, name, type);
    RemoveFile(scratch);
    return put;
}

} // namespace

QString HowReadBackDiffers(const QByteArray& got, const QByteArray& expected, qsizetype sentSize)
{
    if (got.isEmpty())
        return QStringLiteral("read back empty where %1 bytes were sent").arg(sentSize);
    if (got.size() != expected.size())
        return expected.size() == sentSize
                   ? QStringLiteral("%1 bytes read back where %2 were sent").arg(got.size()).arg(sentSize)
                   : QStringLiteral("%1 bytes read back where %2 were sent, %3 with the padding of the last block")
                         .arg(got.size())
                         .arg(sentSize)
                         .arg(expected.size());
    qsizetype at = 0;
    while (at < got.size() && got[at] == expected[at])
        ++at;
    if (at >= sentSize)
        return QStringLiteral("the %1 bytes sent read back as sent, but the padding of the last block otherwise")
            .arg(sentSize);
    return QStringLiteral("%1 bytes sent; read back, byte %2 is the first that differs").arg(sentSize).arg(at + 1);
}

bool SendFileSetJob::sendOneFile(int n, const QByteArray& bytes, bool useFtp)
{
    const QString name = UsrFileName(n);
    if (useFtp) {
        if (!putOverFtp(*ftp_, bytes, name, FileIsASCII(n) ? IFtpClient::kAscii : IFtpClient::kBinary))
            return false;
    } else if (!modQMBFileXFer::BytesFitTransfer(bytes, name)) {
        return false;
    }
    WakeForFile();
    if (!ProcessQMBCommand(Cmd::FileCommand(Cmd::SendFileCommand, n)) || !ValidPrompt())
        return false;
    return useFtp || modQMBFileXFer::SendBytes(bytes, name);
}

SendFileSetJob::Check SendFileSetJob::CheckSentFiles(const std::map<int, QByteArray>& sent, bool useFtp)
{
    Check check = Check::Unread;
    Attempt({"frmSendFiles", "CheckSentFiles"}, [&] {
        // The files come back into a folder of this check's own, never the
        // folder that was sent, and go with it.
        const QString base = DataFolder();
        QDir().mkpath(base);
        QTemporaryDir scratch(base + QStringLiteral("/readback-XXXXXX"));
        if (!scratch.isValid()) {
            cause_ = QStringLiteral("No folder could be made to read the files back into.");
            return;
        }
        const QString into = scratch.path() + QLatin1Char('/');
        status(QStringLiteral("Reading the files back from the system..."));
        const int count = static_cast<int>(sent.size());
        int done = 0;
        for (const auto& [n, bytes] : sent) {
            const QString name = UsrFileName(n);
            // Blocks come back padded with zeros to whole blocks.
            QByteArray expected = bytes;
            if (!useFtp)
                expected.append(QByteArray((modQMBFileXFer::kBlockSize - expected.size() % modQMBFileXFer::kBlockSize) %
                                               modQMBFileXFer::kBlockSize,
                                           '\0'));
            ++done;
            int failedReads = 0;
            for (int sends = 1;;) {
                if (cancel_) {
                    check = Check::NotRun;
                    return;
                }
                phase(QStringLiteral("Reading back file %1 of %2: %3").arg(done).arg(count).arg(name));
                // A file the controller holds empty is read back empty, and
                // differs from the file sent as any other would.
                if (!ReceiveOneFile(into, n, true)) {
                    // A read the line spoilt is tried again while the link lasts.
                    if (++failedReads == kSendsOfAFile || !modWinCom::Current().isOpen()) {
                        cause_ = QStringLiteral("%1 could not be read back: %2").arg(name, LastLinkFailure());
                        return;
                    }
                    continue;
                }
                // No further than the file's largest length: a longer one differs.
                QByteArray got;
                ReadWholeFile(into + TmpFileName(n), got);
                if (got == expected)
                    break;
                const QString differs = QStringLiteral("%1 as the system holds it differs from the file sent (%2)")
                                            .arg(name, HowReadBackDiffers(got, expected, bytes.size()));
                if (sends == kSendsOfAFile) {
                    cause_ = differs + QStringLiteral(", after it was sent %1 times.").arg(kSendsOfAFile);
                    check = Check::Differs;
                    return;
                }
                // What the controller holds now is what it would commit:
                // the file goes again, and is read back again.
                if (sends == 1) {
                    ++resent_;
                    resentNames_ << name;
                }
                if (cancel_) {
                    check = Check::NotRun;
                    return;
                }
                ++sends;
                phase(QStringLiteral("Sending %1 again (%2 of %3 sends)").arg(name).arg(sends).arg(kSendsOfAFile));
                if (!sendOneFile(n, bytes, useFtp)) {
                    cause_ = differs + QStringLiteral(", and could not be sent again: ") + LastLinkFailure();
                    check = Check::Differs;
                    return;
                }
            }
            setProgress(47 + done * 48 / count);
        }
        check = Check::Same;
    });
    check_ = check;
    return check;
}

SendFileSetJob::CommitAnswer SendFileSetJob::CommitWithRetries(int* sent)
{
    return qmb::CommitWithRetries(kCommitTries, sent);
}

namespace
{
/// What a send that was not committed leaves the controller holding.
QString keptUncommitted()
{
    const int level = connectedLevel();
    const Single version = connectedVersion();
    QString kept = QStringLiteral("the files sent to it now");
    if (SysHasRelayCommands(level, version))
        kept += SysHasClearSchedCommand(level, version) ? QStringLiteral(", its relays set to automatic")
                                                        : QStringLiteral(" and its relays set to automatic");
    if (SysHasClearSchedCommand(level, version))
        kept += QStringLiteral(" and its schedules cleared");
    return kept;
}
} // namespace

void SendFileSetJob::tellNotCommitted(const QString& text)
{
    const QString kept = keptUncommitted();
    warn(withCause(text) + QStringLiteral("\r\n\r\nNothing was committed: the set the system has committed is still the "
                                          "earlier one.  Until files are committed, the system keeps %1.")
                               .arg(kept),
         kSystemError);
}

SendFileSetJob::Result SendFileSetJob::Send(const QString& folder)
{
    busy_ = true;
    cancel_ = false;
    closedTold_ = false;
    check_ = Check::NotRun;
    resent_ = 0;
    resentNames_.clear();
    cause_.clear();
    folder_ = folder;
    ExitComm = false;
    Result result = Result::Failed;
    const Where where{"frmSendFiles", "cmdSend_Click"};
    RegisterBlockTransferNames();
    Attempt(where, [&] {
        const int level = connectedLevel();
        const Single ctrlVersion = connectedVersion();
        const bool useFtp = SysUsesFTPTransfers(level);

        // The whole set is read before anything goes, under the folder's
        // lock: another copy saving there meanwhile never mixes its files
        // into what the controller gets, and a save cut off there is
        // finished or undone first, as opening the folder would.
        ReadSet set;
        QString refusal;
        // A copy that can hold no lock of its own there (this user may not
        // write the folder) reads again what another copy changed meanwhile.
        for (int reads = 1;; ++reads) {
            set = ReadSet{};
            refusal.clear();
            const SetFolderLock lock(folder, SetFolderLock::Use::Read);
            if (!lock.heldOrTell()) {
                pointer(false);
                result = Result::Refused;
                return;
            }
            CutOffSaveResult recovered;
            // A folder the recovery could not vouch for is not sent as it lies.
            if (!RecoverCutOffSaveAndTell(folder, &recovered) || recovered.outcome == CutOffSave::Unresolved) {
                pointer(false);
                result = Result::Refused;
                return;
            }
            QString setRevision;
            if (!GetDATFileInfo(folder, set.type, setRevision, set.version)) {
                refusal = QStringLiteral("System files are missing or corrupt.");
            } else if (!ProperVersionForSend(set.type, set.version, level, ctrlVersion)) {
                refusal = QStringLiteral(
                    "The selected files are not of the proper version for the currently connected system.");
                if (Ctx().build.ToolSysType == 4 && set.type == 4 && set.version > 0.0f && set.version < ctrlVersion)
                    refusal += QStringLiteral("  A file conversion might be required before the files can be sent.");
            } else if (!FilesAllThere(folder, set.type, set.version)) {
                refusal = QStringLiteral("The selected directory does not contain all of the required files.");
            } else {
                readFilesToSend(folder, level, ctrlVersion, set);
            }
            if (lock.undisturbed())
                break;
            if (reads == kReadsOfAChangingFolder) {
                refusal = SetFolderChangingMessage(folder);
                break;
            }
        }
        // Told once the folder is free again.
        if (!refusal.isEmpty()) {
            pointer(false);
            warn(refusal, kFileError);
            result = Result::Refused;
            return;
        }

        pointer(false);
        if (MsgBox(QStringLiteral("Are you sure you want to send the files to the system?  All system data will be "
                                  "overwritten with the information from:\r\n\r\n") +
                       folder,
                   MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Warning"), 1) != MsgAnswer::Yes) {
            result = Result::Declined;
            return;
        }

        pointer(true);
        status(QStringLiteral("Communicating with system..."));
        if (!QMBIsStillThere()) {
            noteClosedLink();
            pointer(false);
            status(QStringLiteral("Ready"));
            warn(LostCommsText(), QStringLiteral("Communications Lost"));
            result = Result::LinkLost;
            return;
        }

        MusicSourcesOff();
        if (cancel_) {
            TurnSourcesBackOn();
            result = Result::Cancelled;
            return;
        }
        if (askUser) {
            pointer(false);
            status(QStringLiteral("Ready"));
            if (MsgBox(QStringLiteral("Please ensure that all music sources are off before updating the system.  "
                                      "Do you want to continue?"),
                       MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Warning"), 0) != MsgAnswer::Yes) {
                pointer(true);
                TurnSourcesBackOn();
                result = Result::Declined;
                return;
            }
        }
        if (cancel_) {
            TurnSourcesBackOn();
            result = Result::Cancelled;
            return;
        }

        if (useFtp && !connectFtp()) {
            TurnSourcesBackOn();
            if (!cancel_) {
                pointer(false);
                status(QStringLiteral("Ready"));
                warn(noFtpConnection(), kSystemError);
            }
            result = cancel_ ? Result::Cancelled : Result::Failed;
            return;
        }

        setProgress(0);
        emit progressShown(true);
        pointer(true);
        status(QStringLiteral("Sending files to system..."));
        const int last = LastFileNumber();
        // From here on the controller holds what only a commit makes
        // lasting; another commit to it (the announcement descriptions'), on
        // this connection or a later one, asks first while that is so.
        if (SysHasSaveE2Command(level))
            Ctx().link.uncommittedLeft(keptUncommitted());
        if (SysHasRelayCommands(level, ctrlVersion))
            SetRelaysAuto(true);
        if (SysHasClearSchedCommand(level, ctrlVersion)) {
            SendBlankCommand();
            ProcessQMBCommand(Cmd::ClearSchedulesCommand);
        }
        Ctx().config.CurDataDir = folder;

        const int count = static_cast<int>(set.files.size() + set.unread.size());
        int done = 0;
        for (int n = 1; n <= last; ++n) {
            // With the check, the files take the first half of the bar and
            // their read-back the second.
            setProgress(Verify ? n * 95 / last / 2 : n * 95 / last);
            const QString name = UsrFileName(n);
            if (cancel_) {
                TurnSourcesBackOn();
                result = Result::Cancelled;
                return;
            }
            const auto read = set.files.find(n);
            const auto unread = set.unread.find(n);
            if (read == set.files.end() && unread == set.unread.end())
                continue;
            phase(QStringLiteral("Sending file %1 of %2: %3").arg(++done).arg(count).arg(name));
            bool failed = false;
            if (unread != set.unread.end()) {
                // Refused before the controller is told to expect it.
                SetLastLinkFailure(unread->second);
                failed = true;
            } else {
                failed = !sendOneFile(n, read->second, useFtp);
            }
            if (failed) {
                keepCause();
                TurnSourcesBackOn();
                keepCause();
                if (!cancel_) {
                    pointer(false);
                    status(QStringLiteral("Ready"));
                    warn(withCause(QStringLiteral("Unable to send files to the ") + Ctx().build.ToolShortName +
                                   QStringLiteral(" system.")),
                         kSystemError);
                }
                result = cancel_ ? Result::Cancelled : Result::Failed;
                return;
            }
        }

        // The controller serves the files it holds now, which the commit
        // makes lasting: only files read back as they were sent are
        // committed, and one that differs goes again first. A read-back
        // after the commit would find a damaged set already stored.
        if (Verify) {
            const Check check = CheckSentFiles(set.files, useFtp);
            if (check == Check::NotRun) {
                TurnSourcesBackOn();
                result = Result::Cancelled;
                return;
            }
            if (check != Check::Same) {
                keepCause();
                TurnSourcesBackOn();
                keepCause();
                pointer(false);
                status(QStringLiteral("Ready"));
                tellNotCommitted(check == Check::Differs
                                     ? kNotStoredAsSentText
                                     : QStringLiteral("The files were sent, but could not be read back to check them."));
                result = Result::VerifyFailed;
                return;
            }
        }

        setProgress(97);
        milliseconds(SessTimings().commitPauseMs);
        if (SysHasSaveE2Command(level)) {
            phase(QStringLiteral("Committing the files"));
            SendBlankCommand();
            // A commit that was not confirmed leaves the controller with
            // uncommitted data: never report that as a successful send.
            int commits = 0;
            const CommitAnswer commit = CommitWithRetries(&commits);
            if (commit != CommitAnswer::Confirmed) {
                keepCause();
                TurnSourcesBackOn();
                keepCause();
                pointer(false);
                status(QStringLiteral("Ready"));
                if (commit == CommitAnswer::Unconfirmed)
                    warn(withCause((check_ == Check::Same ? QStringLiteral("The files are in the system and were checked")
                                                          : QStringLiteral("The files are in the system")) +
                                   QStringLiteral(", but their commit could not be confirmed: no answer came to "
                                                  "the commit command (sent %1).  The system may still have the "
                                                  "earlier set committed; send the files again to be sure.")
                                       .arg(commits == 1 ? QStringLiteral("once")
                                                         : QStringLiteral("%1 times").arg(commits))),
                         kSystemError);
                else
                    warn(withCause(kCommitFailedText), kSystemError);
                result = Result::CommitFailed;
                return;
            }
            Ctx().link.uncommittedEnded();
        }
        phase(QString());
        TurnSourcesBackOn();
        const QString id = GetSystemID();
        if (!id.isEmpty())
            Ctx().link.ConnectedSystemID = id;
        setProgress(100);
        pointer(false);
        status(QStringLiteral("Ready"));
        QString sentText = check_ == Check::Same ? kSentAndCheckedText : kSentNotCheckedText;
        if (!resentNames_.isEmpty())
            sentText += QStringLiteral("  %1 read back otherwise than sent at first and %2 sent again.")
                            .arg(JoinedNames(resentNames_),
                                 resentNames_.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
        MsgBox(QStringLiteral("Files sent successfully.") + QStringLiteral("\r\n\r\n") + sentText, MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Files Sent"));
        if (Ctx().link.AskExitAfterSend && !SysHasSaveE2Command(level))
            ExitComm = MsgBox(QStringLiteral("You must exit communications for the new data to take effect.  "
                                             "Do you want to exit now?"),
                              MsgButtons::YesNo, MsgIcon::Exclamation,
                              QStringLiteral("Exit Communications")) == MsgAnswer::Yes;
        result = Result::Sent;
    });
    finish();
    emit finished(static_cast<int>(result));
    return result;
}

// ---- receive --------------------------------------------------------------------

bool FilesUseOstrel(const QString& folder, int sysType, Single version)
{
    bool uses = false;
    Attempt({"frmReceiveFiles", "FilesUseOstrel"}, [&] {
        if (!FileIsUsed(33, sysType, version))
            return;
        const QString path = FindSetFile(folder, UsrFileName(33));
        if (path.isEmpty())
            return;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return;
        const QByteArray head = f.read(2);
        uses = head.size() == 2 && static_cast<std::uint8_t>(head[1]) == 1;
    });
    return uses;
}

bool CreateReceivedOstrel(const QString&, const SlotLetterArray&, int)
{
    return false;
}

bool ReceiveFileSetJob::receiveChecked(const QString& folder, int n, int level, Single version)
{
    const QString name = UsrFileName(n);
    // The check's last finding; "" while the file passed or never came.
    QString fault;
    bool came = false;
    int reads = 1;
    for (;; ++reads) {
        if (reads > 1)
            phase(QStringLiteral("Receiving %1 again (%2 of %3 reads)").arg(name).arg(reads).arg(kReadsOfAFile));
        came = ReceiveOneFile(folder, n);
        if (came) {
            // Read no further than the largest length of its format: a
            // longer one (an FTP get is not bounded by blocks) is refused.
            QByteArray bytes;
            QString why;
            fault = ReadWholeFile(folder + TmpFileName(n), bytes, &why) ? ReceivedFileFault(n, bytes, level, version)
                                                                         : why;
            if (fault.isEmpty()) {
                if (reads > 1)
                    readAgain_ << name;
                return true;
            }
        }
        // The controller serves the file as it holds it: a read the line
        // spoilt is tried again while the link lasts.
        if (reads == kReadsOfAFile || cancel_ || !modWinCom::Current().isOpen())
            break;
    }
    // Without a finding of the check, the failed read's own cause stands.
    if (!fault.isEmpty())
        cause_ = !came       ? fault + QStringLiteral("  Read again, it did not come: ") + LastLinkFailure()
                 : reads == 1 ? fault
                              : fault + QStringLiteral("  It was read %1 times.").arg(reads);
    return false;
}

QString ReceiveFileSetJob::ReceivedText() const
{
    QString text = QStringLiteral("The files of system %1 were received and stored in:\r\n\r\n%2\r\n\r\nEvery file "
                                  "passed its check: each came as its format defines it.")
                       .arg(Ctx().link.ConnectedSystemID, QDir::toNativeSeparators(QDir::cleanPath(folder_)));
    if (!readAgain_.isEmpty())
        text += QStringLiteral("\r\n\r\n%1 did not come whole at first and passed %2 check when read again.")
                    .arg(JoinedNames(readAgain_), readAgain_.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"));
    return text;
}

ReceiveFileSetJob::Result ReceiveFileSetJob::Receive(const QString& folder)
{
    busy_ = true;
    cancel_ = false;
    closedTold_ = false;
    cause_.clear();
    readAgain_.clear();
    folder_ = folder;
    Result result = Result::Failed;
    RegisterBlockTransferNames();
    Attempt({"frmReceiveFiles", "cmdReceive_Click"}, [&] {
        const int level = connectedLevel();
        const bool useFtp = SysUsesFTPTransfers(level);
        auto fail = [&](const QString& text, const QString& title, bool removeTwins) {
            if (removeTwins)
                RemoveTmps(folder);
            pointer(false);
            status(QStringLiteral("Ready"));
            warn(text, title);
        };

        // The folder is this copy's until the received set is committed,
        // but not while the question whether to overwrite waits for the
        // user: what it asked about is looked at again under the lock.
        std::optional<SetFolderLock> lock;
        bool agreed = false;
        // How the folder lay when the lock was let go for the question.
        std::optional<QByteArray> leftAs;
        for (;;) {
            lock.emplace(folder);
            if (!lock->heldOrTell()) {
                pointer(false);
                return;
            }
            // A save cut off in this folder is finished or undone first, as
            // opening or saving there would, and again where another copy
            // changed the folder while the question waited (it may have been
            // cut off there); whatever set it left is asked about.
            if ((!leftAs || SetFolderSnapshot(folder) != *leftAs) && !RecoverCutOffSaveAndTell(folder)) {
                pointer(false);
                return;
            }
            if (agreed || !FilesAlreadyThere(folder))
                break;
            leftAs = SetFolderSnapshot(folder);
            lock.reset();
            pointer(false);
            if (!OverwriteFiles(folder)) {
                result = Result::Declined;
                return;
            }
            agreed = true;
        }
        // What an interrupted save left here never stays hidden behind the
        // received set, nor is a twin of it written over: it is moved, whole,
        // into a folder of its own first.
        if (!MoveSaveLeftovers(folder)) {
            pointer(false);
            return;
        }
        setProgress(0);
        emit progressShown(true);
        pointer(true);
        status(QStringLiteral("Receiving Files..."));
        setProgress(1);

        if (!QMBIsStillThere()) {
            noteClosedLink();
            fail(QStringLiteral("A communications error occurred.  The files could not be received."), kSystemError,
                 false);
            result = Result::LinkLost;
            return;
        }
        if (cancel_) {
            result = Result::Cancelled;
            return;
        }
        const QString id = GetSystemID();
        if (id.isEmpty()) {
            fail(QStringLiteral("Unable to receive System ID."), kSystemError, false);
            result = Result::NoSystemID;
            return;
        }
        Ctx().link.ConnectedSystemID = id;
        if (cancel_) {
            result = Result::Cancelled;
            return;
        }
        if (useFtp && !connectFtp()) {
            if (!cancel_)
                fail(noFtpConnection(), kSystemError, false);
            result = cancel_ ? Result::Cancelled : Result::Failed;
            return;
        }

        const Single version = connectedVersion();
        const int last = LastFileNumber();
        Ctx().config.CurDataDir = folder;
        int count = 0;
        for (int n = 1; n <= last; ++n)
            if (FileIsUsed(n, level, version))
                ++count;
        int done = 0;
        for (int n = 1; n <= last; ++n) {
            setProgress(n * 95 / last);
            if (cancel_) {
                RemoveTmps(folder);
                result = Result::Cancelled;
                return;
            }
            if (!FileIsUsed(n, level, version))
                continue;
            phase(QStringLiteral("Receiving file %1 of %2: %3").arg(++done).arg(count).arg(UsrFileName(n)));
            if (!receiveChecked(folder, n, level, version)) {
                keepCause();
                RemoveTmps(folder);
                if (!cancel_) {
                    pointer(false);
                    status(QStringLiteral("Ready"));
                    warn(withCause(QStringLiteral("Unable to Receive Files.")), kSystemError);
                }
                result = cancel_ ? Result::Cancelled : Result::Failed;
                return;
            }
        }
        phase(QString());
        // Nothing replaces the folder's set unless every file came as its
        // format defines it: a file cut short on the line fails the receive.
        for (int n = 1; n <= last; ++n) {
            if (!FileIsUsed(n, level, version))
                continue;
            // Read no further than the largest length of its format: a
            // longer one (an FTP get is not bounded by blocks) is refused.
            QByteArray bytes;
            QString why;
            cause_ = ReadWholeFile(folder + TmpFileName(n), bytes, &why) ? ReceivedFileFault(n, bytes, level, version)
                                                                          : why;
            if (!cause_.isEmpty()) {
                keepCause();
                fail(withCause(QStringLiteral("Unable to Receive Files.")), kSystemError, true);
                return;
            }
        }

        DoEvents();
        setProgress(96);
        SlotLetterArray letters;
        if (!GetConfig(letters, CardCatalog().LetterSize())) {
            keepCause();
            fail(withCause(QStringLiteral("Unable to get system configuration.")), kSystemError, true);
            return;
        }
        cause_ = ReceivedCardsFault(letters);
        if (!cause_.isEmpty()) {
            keepCause();
            fail(withCause(QStringLiteral("Unable to get system configuration.")), kSystemError, true);
            return;
        }
        const LinkState& l = Ctx().link;
        if (!CreateDatFile(folder, 1, letters, l.ConnectedSystemID, level, l.ConnectedVersionText, version)) {
            fail(QStringLiteral("Unable to create DAT file. Please try again."), kFileError, true);
            return;
        }
        cause_ = ReceivedHeaderFault(folder, l.ConnectedSystemID, level, version);
        if (!cause_.isEmpty()) {
            keepCause();
            fail(withCause(QStringLiteral("Unable to create DAT file. Please try again.")), kFileError, true);
            return;
        }
        setProgress(97);
        // No controller type this build reaches uses the message-sign option,
        // so its export of a received set is not made here; the commit is
        // then told there is no export twin rather than expecting one.
        bool ostrel = FilesUseOstrel(folder, level, version);
        if (ostrel)
            ostrel = CreateReceivedOstrel(folder, letters, level);
        setProgress(98);
        if (!CopyTmpFile2usr(folder, level, version, ostrel)) {
            fail(QStringLiteral("Error finalizing files. Please try again."), kFileError, true);
            return;
        }
        setProgress(99);
        RemoveTmps(folder);
        setProgress(100);
        result = Result::Received;
    });
    finish();
    endStatus_ = result == Result::Received ? QStringLiteral("Files received into %1: every file passed its check.")
                                                  .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)))
                                            : QStringLiteral("Ready");
    status(endStatus_);
    emit finished(static_cast<int>(result));
    return result;
}

} // namespace qmb
