/*
 * Holds the announcement descriptions while they are edited and puts them onto the controller,
 * reporting success only after a confirmed commit. The input lists are set first, Load empties the
 * results, Rows supplies the grid, TakeEdits fills the working list, and UpdateDescriptions
 * uploads that list and then copies it into the results. The upload uses two channels: FTP moves
 * the file, while numbered commands on the link make the controller take it, hand it back and
 * commit it. A commit goes out only when the bytes read back equal the bytes sent.
 */
#include "audio/PhraseDescs.h"

#include "audio/FtpTransfers.h"
#include "audio/clsAudio.h"
#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Messages.h"
#include "core/Utility.h"
#include "fileset/FileCatalog.h"
#include "link/CommitCommand.h"
#include "link/IFtpClient.h"
#include "link/LinkSession.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include <QFile>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmPhraseDescs";

// Keeps a bad index such as -1 away from at() and operator[] in the accessors. It accepts the
// indexes below kFirstRAPhrase too, although the grid and the upload start at that phrase.
bool InRange(int phrase)
{
    return phrase >= 0 && phrase <= kLastRAPhrase;
}

const QString kNotDefined = QStringLiteral("Update Failed : System IP address is not properly defined");
const QString kNoLocalFile = QStringLiteral("Update Failed : Unable to save descriptions to a local file");
const QString kNoTalk = QStringLiteral("Update Failed : Unable to communicate properly with the system");
const QString kNoConnect = QStringLiteral("Update Failed : Unable to connect to the system for data transfer");
const QString kNoTransfer = QStringLiteral("Update Failed: Unable to transfer data to the system");
const QString kNoCommit = QStringLiteral("Update Failed : Unable to commit changes to the system");
const QString kNotReadBack =
    QStringLiteral("Update Failed : The descriptions could not be read back from the system to check them; nothing "
                   "was committed");
const QString kNotAsSent = QStringLiteral(
    "Update Failed : The system did not store the descriptions as they were sent; nothing was committed");
const QString kNotAgreed = QStringLiteral(
    "Update Failed : Nothing was sent; the system keeps the files of the last send uncommitted");
/// How many times the descriptions are put at most, and read back.
constexpr int kTries = 3;

/// Reads the controller's file back ("03nn", then the FTP get from its
/// temporary folder) into path; true when it came.
bool ReadBack(IFtpClient& ftp, int fileNo, const QString& path, int transferType)
{
    // The result is not looked at here; the prompt check after the request decides whether the get
    // may start.
    modQMBCommands::SendBlankCommand();
    // The file number is padded to two digits, so file 7 would give "0307".
    const QString give = QStringLiteral("03") + QStringLiteral("%1").arg(fileNo, 2, 10, QLatin1Char('0'));
    if (!modQMBCommands::ProcessQMBCommand(give) || !modQMBCommands::ValidPrompt())
        return false;
    return ftp.GetFile(kRAFileDescsName, path, transferType);
}

// A file that cannot be opened gives the same empty array as an empty one, so a missing back copy
// never matches a list that has content.
QByteArray FileBytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

QString CleanDescription(const QString& text)
{
    // Trimming comes last so that blanks uncovered by a dropped character go as well: a tab, a
    // blank and "Hall" end up as "Hall".
    return TrimSpaces(KeepSingleByteText(text));
}

PhraseDescs::PhraseDescs()
    : fileDescs_(NewRADescs()), fileSizes_(NewRASizes()), usedFiles_(NewRAFlags()), newDescs_(NewRADescs()),
      working_(NewRADescs())
{
}

QString PhraseDescs::FileDescs(int phrase) const
{
    return InRange(phrase) ? fileDescs_.at(phrase) : QString();
}
void PhraseDescs::SetFileDescs(int phrase, const QString& text)
{
    if (InRange(phrase))
        fileDescs_[phrase] = text;
}
qint32 PhraseDescs::FileSizes(int phrase) const
{
    return InRange(phrase) ? fileSizes_.at(phrase) : 0;
}
void PhraseDescs::SetFileSizes(int phrase, qint32 size)
{
    if (InRange(phrase))
        fileSizes_[phrase] = size;
}
bool PhraseDescs::UsedFiles(int phrase) const
{
    return InRange(phrase) && usedFiles_.at(phrase);
}
void PhraseDescs::SetUsedFiles(int phrase, bool used)
{
    if (InRange(phrase))
        usedFiles_[phrase] = used;
}
QString PhraseDescs::NewDescs(int phrase) const
{
    return InRange(phrase) ? newDescs_.at(phrase) : QString();
}

// Leaves the three input lists alone, because they are filled before the dialog opens.
void PhraseDescs::Load()
{
    newDescs_ = NewRADescs();
    working_ = NewRADescs();
    descChanged_ = false;
}

void PhraseDescs::Unload()
{
    fileDescs_ = NewRADescs();
    fileSizes_ = NewRASizes();
    usedFiles_ = NewRAFlags();
}

std::vector<PhraseDescRow> PhraseDescs::Rows() const
{
    std::vector<PhraseDescRow> rows;
    for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p) {
        PhraseDescRow r;
        r.phrase = p;
        r.active = usedFiles_.at(p);
        const qint32 size = fileSizes_.at(p);
        r.length = size > 0 ? clsAudio::GetRawAudioLength(size) : QString();
        // TakeEdits compares with this same cleaned form. If the two differed, untouched rows
        // would count as edits.
        r.description = CleanDescription(fileDescs_.at(p));
        rows.push_back(r);
    }
    return rows;
}

bool PhraseDescs::TakeEdits(const std::vector<std::pair<int, QString>>& rows)
{
    // Starting from a fresh list drops the edits of an earlier call; a phrase missing from rows
    // keeps the initial value NewRADescs gives it.
    working_ = NewRADescs();
    bool differs = false;
    for (const auto& [phrase, text] : rows) {
        // Phrase 0 passes InRange, so it is excluded separately.
        if (phrase <= 0 || !InRange(phrase))
            continue;
        working_[phrase] = text;
        // Compared with the text the grid was filled with; letter case counts.
        if (text != CleanDescription(fileDescs_.at(phrase)))
            differs = true;
    }
    return differs;
}

bool PhraseDescs::UpdateDescriptions(QString& message)
{
    message.clear();
    // Sends what the last TakeEdits left in the working list. On failure no member has changed
    // yet, so the same edits can be sent again.
    if (!UploadRAFileDescs(SystemIP, SystemPasswd, working_, message))
        return false;
    descChanged_ = true;
    for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p) {
        newDescs_[p] = working_.at(p);
        if (working_.at(p) != fileDescs_.at(p))
            fileDescs_[p] = working_.at(p);
    }
    return true;
}

bool UploadRAFileDescs(const QString& ip, const QString& password, const RADescs& descs, QString& message)
{
    if (!AddressDefined(ip)) {
        message = kNotDefined;
        return false;
    }
    // Set only after a confirmed commit. The early returns below leave just the lambda, so the
    // file removal at the end still runs and the function answers false.
    bool done = false;
    QString scratch;
    QString backCopy;
    Attempt({kModule, "UpdateDescriptions"}, [&] {
        const int fileNo = kRAListFileNo;
        const int transferType = FileIsASCII(fileNo) ? IFtpClient::kAscii : IFtpClient::kBinary;
        RADescs clean = NewRADescs();
        // Stops at the shorter of the two ends, so a short list is not read past its size and the
        // remaining phrases keep their initial value.
        for (int p = kFirstRAPhrase; p <= kLastRAPhrase && p < descs.size(); ++p)
            clean[p] = CleanDescription(descs.at(p));

        // A fresh name of our own in the per-user folder, created exclusively.
        scratch = GetTempFileName(DataFolder(), kRAFileDescsName, QStringLiteral("tmp"));
        if (scratch.isEmpty() || !WriteRAFileDescs(scratch, clean)) {
            message = kNoLocalFile;
            return;
        }
        // The link is tested before the FTP login because the controller takes, returns and
        // commits the file only on commands sent over it.
        if (!QMBIsStillThere()) {
            message = kNoTalk;
            return;
        }
        // The commit makes lasting all the controller holds: files a send
        // left uncommitted too (on this connection or an earlier one), which
        // the user decides.
        const QString uncommitted = Ctx().link.UncommittedSend;
        // Asked before the FTP client exists, so any answer but Yes ends the upload with nothing
        // sent. An empty text means nothing is pending and no question appears.
        if (!uncommitted.isEmpty() &&
            MsgBox(QStringLiteral("The last send to the system was not committed: the system keeps %1.  Committing "
                                  "the descriptions commits those as well.\r\n\r\nDo you want to commit them with "
                                  "the descriptions?")
                       .arg(uncommitted),
                   MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Warning"), 1) != MsgAnswer::Yes) {
            message = kNotAgreed;
            return;
        }
        std::unique_ptr<IFtpClient> ftp = NewFtpClient();
        // Ends the FTP session on every way out of the lambda, a failed connect included. It is
        // declared after ftp and therefore destroyed before it, while the pointer is still valid.
        struct EndSession {
            IFtpClient* ftp;
            ~EndSession()
            {
                if (ftp) {
                    ftp->CancelCommand();
                    ftp->Disconnect();
                }
            }
        } end{ftp.get()};
        if (!ftp || !ftp->Connect(ip, password, FtpModeSetting())) {
            message = kNoConnect;
            return;
        }
        // The scratch file's own bytes are the reference for the comparison, not the list in
        // memory.
        const QByteArray sent = FileBytesOf(scratch);
        backCopy = scratch + QStringLiteral(".back");
        // What the controller holds now is what the commit makes lasting:
        // the descriptions are read back first, and put again where they
        // came back otherwise.
        int failedReads = 0;
        // Two counters steer the loop. A mismatch leaves failedReads at 0, so the next round puts
        // the file again, up to kTries puts. A failed read makes it nonzero, so the next round
        // skips the put and only reads again. For example, put 1, failed read, read that differs,
        // put 2, read that matches: two puts, three reads, then the commit.
        for (int puts = 0;;) {
            if (puts == 0 || failedReads == 0) {
                ++puts;
                if (!ftp->PutFile(scratch, kRAFileDescsName, transferType)) {
                    message = kNoTransfer;
                    return;
                }
                if (!modQMBCommands::SendBlankCommand()) {
                    message = kNoTalk;
                    return;
                }
                // The FTP put alone is not enough: "04" and the two-digit file number make the
                // controller take the file, and a valid prompt must follow before it is read back.
                const QString take = QStringLiteral("04") + QStringLiteral("%1").arg(fileNo, 2, 10, QLatin1Char('0'));
                if (!modQMBCommands::ProcessQMBCommand(take) || !modQMBCommands::ValidPrompt()) {
                    message = kNoTalk;
                    return;
                }
            }
            if (!ReadBack(*ftp, fileNo, backCopy, transferType)) {
                // A read the line spoilt is tried again while the link lasts.
                if (++failedReads == kTries || !modWinCom::Current().isOpen()) {
                    message = kNotReadBack;
                    return;
                }
                continue;
            }
            // Only consecutive failures count towards kTries; a read that came through starts the
            // count afresh, whatever its content.
            failedReads = 0;
            if (FileBytesOf(backCopy) == sent)
                break;
            // Checked after the comparison, so the last permitted put still gets its read back.
            if (puts == kTries) {
                message = kNotAsSent;
                return;
            }
        }
        modQMBCommands::SendBlankCommand();
        int commits = 0;
        // Commits receives how often the command was sent, for the message below. A refusal and a
        // missing answer are told apart, because without an answer the controller may or may not
        // have committed.
        const CommitAnswer commit = CommitWithRetries(kTries, &commits);
        if (commit != CommitAnswer::Confirmed) {
            message = commit == CommitAnswer::Refused
                          ? kNoCommit
                          : QStringLiteral("Update Failed : The commit of the descriptions could not be confirmed: no "
                                           "answer came to the commit command (sent %1)")
                                .arg(commits == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(commits));
            return;
        }
        // The confirmed commit also covered files an earlier send had left pending, so that record
        // ends here and not on any failure path.
        Ctx().link.uncommittedEnded();
        done = true;
    });
    // The name is set only after the FTP login succeeded; on earlier exits it is empty and there
    // is nothing to remove.
    if (!backCopy.isEmpty())
        RemoveFile(backCopy);
    if (!scratch.isEmpty())
        RemoveFile(scratch);
    return done;
}

} // namespace qmb
