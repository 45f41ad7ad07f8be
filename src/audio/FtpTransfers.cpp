/*
 * Moves the VCI file, the firmware and the phrase descriptions between the local disk and the
 * controller. Each transfer opens its own FTP login through FtpSession, which ends it on every way
 * out, and stops at the first step that fails. Sending the VCI file and programming firmware also
 * need commands on the controller link, which is separate from the FTP login, and their order
 * around the upload matters. Downloads land in a scratch file first, and only a complete one is
 * used. Outcomes go to the caller's status sink or come back in a result struct.
 */
#include "audio/FtpTransfers.h"

#include "audio/clsAudio.h"
#include "core/ErrorReport.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"
#include "fileset/files/RAListFiles.h"
#include "link/IFtpClient.h"
#include "link/LinkSession.h"
#include "link/modQMBCommands.h"
#include "startup/Settings.h"

#include <QFileInfo>

namespace qmb
{

namespace
{
constexpr long kFtpCommandWaitMs = 60000;
constexpr long kFirmwareWaitMs = 30000;

/// One FTP login that ends (cancel, disconnect) when it goes out of scope.
class FtpSession
{
  public:
    FtpSession() : ftp_(NewFtpClient()) {}
    // Also runs after a failed connect; the client is missing only when none could be made.
    ~FtpSession()
    {
        if (ftp_) {
            ftp_->CancelCommand();
            ftp_->Disconnect();
        }
    }
    bool connect(const QString& ip, const QString& password)
    {
        // A missing client counts as a failed connect. The arrow operator does not check for one,
        // so use it only after this answered true.
        return ftp_ && ftp_->Connect(ip, password, FtpModeSetting());
    }
    IFtpClient* operator->() const { return ftp_.get(); }

  private:
    std::unique_ptr<IFtpClient> ftp_;
};
} // namespace

bool AddressDefined(const QString& ip)
{
    // Tests for the two unset forms only; the format of other text is not checked.
    return !ip.isEmpty() && ip != QStringLiteral("0.0.0.0");
}

int FtpModeSetting()
{
    // Looked up at each connect; without a stored setting the mode is 0.
    return NumberOfText(GetSetting(QStringLiteral("FTPMode"), QStringLiteral("0")));
}

// May answer null, which the caller must check. A log path set in the link state takes precedence
// over the default FileTransfer.log.
std::unique_ptr<IFtpClient> NewFtpClient()
{
    auto ftp = MakeFtpClient();
    if (ftp)
        ftp->SetLogFile(Ctx().link.TransferLogPath.isEmpty() ? DataFile(QStringLiteral("FileTransfer.log"))
                                                             : Ctx().link.TransferLogPath);
    return ftp;
}

QString ScratchPath(const QString& name)
{
    return DataFile(name);
}

// Only status 0003 uses the seconds: the first value is the time required, the second the time
// available. A status not listed here, the empty one included, gets the general failure text.
QString GetSendStatusMsg(const QString& status, long firstSeconds, long secondSeconds)
{
    if (status == QStringLiteral("0000"))
        return QStringLiteral("Successful : The selected file was sent to the system");
    if (status == QStringLiteral("0004"))
        return QStringLiteral("Failed : The system is currently busy");
    if (status == QStringLiteral("0002"))
        return QStringLiteral("Failed : An active page is currently using system resources");
    if (status == QStringLiteral("0003"))
        return QStringLiteral("Failed : Time Required = ") +
               clsAudio::BuildTimeString(static_cast<std::int32_t>(firstSeconds)) +
               QStringLiteral(", Time Available = ") +
               clsAudio::BuildTimeString(static_cast<std::int32_t>(secondSeconds));
    return QStringLiteral("Failed : Errors occurred and the file could not be sent");
}

void SendVciFile(const QString& ip, const QString& password, const QString& path, long length, const StatusSink& show)
{
    Attempt({"frmTransferVCI", "cmdSend_Click"}, [&] {
        show(StatusKind::Progress, QStringLiteral("Connecting to system for file transfer..."));
        FtpSession ftp;
        if (!ftp.connect(ip, password)) {
            show(StatusKind::Failure, QStringLiteral("Failed : Unable to connect to system for file transfer"));
            return;
        }
        show(StatusKind::Progress, QStringLiteral("Getting permission to transfer file..."));
        // The permission request travels over the controller link, so a working FTP login does not
        // show that it can be sent.
        if (!QMBIsStillThere()) {
            show(StatusKind::Failure, QStringLiteral("Failed : Lost communications with system"));
            return;
        }
        QString status;
        long first = 0, second = 0;
        // The second argument marks the stage: 0 asks for permission before the upload, 1 has the
        // file saved after it. A false answer means the command itself failed; a refusal comes
        // back as true with a status other than 0000, for example 0004 when the system is busy.
        if (!modQMBCommands::SendAudioFileCommand(kFtpCommandWaitMs, 0, 1, 0, length, QString(), status, first,
                                                  second)) {
            show(StatusKind::Failure, QStringLiteral("Failed : Unable to get permission for file transfer"));
            return;
        }
        // A refusal ends the send before any data is uploaded.
        if (status != QStringLiteral("0000")) {
            show(StatusKind::Failure, GetSendStatusMsg(status, first, second));
            return;
        }
        show(StatusKind::Progress, QStringLiteral("Sending file to the system..."));
        if (!ftp->PutFile(path, kVciRemoteName, IFtpClient::kBinary)) {
            show(StatusKind::Failure, QStringLiteral("Failed : Unable to transfer file to the system"));
            return;
        }
        show(StatusKind::Progress, QStringLiteral("Waiting for system to save file to memory..."));
        // The upload alone is not the end: success is shown only when this second command answers
        // 0000. It repeats the length given in the permission request.
        if (!modQMBCommands::SendAudioFileCommand(kFtpCommandWaitMs, 1, 1, 0, length, QString(), status, first,
                                                  second)) {
            show(StatusKind::Failure, QStringLiteral("Failed : Unable to save file to system memory"));
            return;
        }
        show(status == QStringLiteral("0000") ? StatusKind::Success : StatusKind::Failure,
             GetSendStatusMsg(status, first, second));
    });
}

void ReceiveVciFile(const QString& ip, const QString& password, const QString& target, const StatusSink& show)
{
    Attempt({"frmTransferVCI", "cmdReceive_Click"}, [&] {
        const QString scratch = ScratchPath(kVciScratchName);
        show(StatusKind::Progress, QStringLiteral("Connecting to system for file transfer..."));
        // Stored before the connection is tried, so the chosen folder is remembered even when the
        // transfer fails.
        SaveVciDirectory(target);
        FtpSession ftp;
        if (!ftp.connect(ip, password)) {
            show(StatusKind::Failure, QStringLiteral("Failed : Unable to connect to system for file transfer"));
            return;
        }
        show(StatusKind::Progress, QStringLiteral("Preparing to transfer file..."));
        // A scratch file left from an earlier run must go first, or it could be taken for the new
        // download.
        if (!RemoveFile(scratch)) {
            show(StatusKind::Failure, QStringLiteral("Failed : Unable to initialize local file system"));
            return;
        }
        show(StatusKind::Progress, QStringLiteral("Receiving file from the system..."));
        if (!ftp->GetAudioFile(kVciRemoteName, scratch, IFtpClient::kBinary)) {
            show(StatusKind::Failure, QStringLiteral("Failed : Unable to receive file from the system"));
        } else {
            show(StatusKind::Progress, QStringLiteral("Saving local copy of file..."));
            // The target is written only after a complete download, so a failed transfer leaves an
            // existing file there as it was.
            if (CopyFile(scratch, target))
                show(StatusKind::Success, QStringLiteral("Successful : The file was received from the system"));
            else
                show(StatusKind::Failure, QStringLiteral("Failed : Unable to save local copy of the file"));
        }
        // Reached after a failed download or copy as well, so no partial file stays behind.
        RemoveFile(scratch);
    });
}

QString LoadVciDirectory()
{
    const QString dir = GetSetting(QStringLiteral("VCIFilePath"), QString());
    // A remembered folder that no longer exists counts as none.
    return !dir.isEmpty() && DirExists(dir) ? dir : QString();
}

bool SaveVciDirectory(const QString& path)
{
    const QString dir = ExtractPath(path);
    // A path without an existing folder leaves the earlier setting in place.
    if (dir.isEmpty() || !DirExists(dir))
        return false;
    SaveSetting(QStringLiteral("VCIFilePath"), dir);
    return true;
}

FirmwareResult ProgramFirmware(const QString& ip, const QString& password, const QString& path)
{
    FirmwareResult r;
    Attempt({"frmFirmware", "cmdProgram_Click"}, [&] {
        bool sent = false;
        {
            // The inner scope ends the FTP login before the programming command is sent.
            FtpSession ftp;
            if (!ftp.connect(ip, password))
                r.failure = QStringLiteral("Failed : Unable to connect to system for file transfer");
            else if (!ftp->PutFile(path, kFirmwareRemoteName, IFtpClient::kBinary))
                r.failure = QStringLiteral("Failed : Unable to transfer file to the system");
            else
                sent = true;
        }
        if (!sent)
            return;
        // Any value but 0000 and 0004 would do as the preset: when the link is gone, no command is
        // sent and the result falls through to the general failure.
        QString status = QStringLiteral("0001");
        if (QMBIsStillThere())
            status = modQMBCommands::SendProgramFirmware(kFirmwareWaitMs);
        if (status == QStringLiteral("0000"))
            r.programmed = true;
        else if (status == QStringLiteral("0004"))
            r.failure = QStringLiteral("Failed : System is busy.  Please try again later.");
        else
            r.failure = QStringLiteral("Failed : Firmware programming could not be completed");
    });
    // Covers a run cut short by an exception, which sets no text. The caller can thus rely on a
    // failure text whenever programmed is false.
    if (!r.programmed && r.failure.isEmpty())
        r.failure = QStringLiteral("Failed : Firmware programming could not be completed");
    return r;
}

PhraseLoadResult LoadAudioPhrasesFromSystem(const QString& ip, const QString& password)
{
    PhraseLoadResult r;
    Attempt({"frmMaine", "mnuLoadRAFiles_Click"}, [&] {
        const QString scratch = ScratchPath(QStringLiteral("racFileDescs.tmp"));
        // Removed first, so that old descriptions cannot be read as the controller's current ones.
        if (!RemoveFile(scratch)) {
            r.error = QStringLiteral("Unable to remove temporary descriptions file");
            return;
        }
        if (!AddressDefined(ip)) {
            r.error = QStringLiteral("System IP Address is not properly defined");
            return;
        }
        {
            // The login ends with this block, before the file is read and the local data updated.
            FtpSession ftp;
            if (!ftp.connect(ip, password))
                r.error = QStringLiteral("Unable to connect to system for data transfer");
            else if (!ftp->GetAudioFile(kRAFileDescsName, scratch, IFtpClient::kBinary))
                r.error = QStringLiteral("Unable to retrieve audio file descriptions");
        }
        RADescs descs = NewRADescs();
        // An empty error text is the go-ahead for each later step. The first failure therefore
        // keeps its message, and control still reaches the removal of the scratch file below.
        if (r.error.isEmpty() && !ReadRAFileDescs(scratch, descs))
            r.error = QStringLiteral("Unable to read audio file descriptions");
        if (r.error.isEmpty()) {
            bool changed = false;
            // Only descriptions were fetched, so the flags and sizes are passed as freshly made
            // lists.
            if (UpdateRAFilesInDB(NewRAFlags(), NewRASizes(), descs, changed))
                r.loaded = true;
            else
                r.error = QStringLiteral("Local data could not be properly updated");
            // Handed on whether or not the update succeeded, so loaded and changed must be read
            // separately.
            r.changed = changed;
        }
        RemoveFile(scratch);
    });
    return r;
}

} // namespace qmb
