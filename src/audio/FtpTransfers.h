#pragma once
// The transfers of whole files to and from a controller that takes its files
// by FTP: the voice-chip image (sent and fetched), the firmware archive, and
// the recorded-announcement descriptions loaded into the open configuration.
// Each runs one FTP login from start to end; the windows only ask the user
// and show what these report.
#include <QString>

#include <functional>
#include <memory>

namespace qmb
{

class IFtpClient;

/// The colours of the audio windows' status line.
enum class StatusKind {
    Progress, ///< blue: work in progress
    Failure,  ///< red
    Success,  ///< green
};
using StatusSink = std::function<void(StatusKind, const QString&)>;

/// False for "" and "0.0.0.0".
bool AddressDefined(const QString& ip);
/// The per-user FTP mode (0 passive, 1 active; 0 when absent).
int FtpModeSetting();
/// A new FTP client that logs to the transfer log (null when none is available).
std::unique_ptr<IFtpClient> NewFtpClient();
/// A scratch file's path in the per-user data folder.
QString ScratchPath(const QString& name);

/// The text of a controller's reply to an audio file command.
QString GetSendStatusMsg(const QString& status, long firstSeconds, long secondSeconds);

// ---- Voice-chip image ---------------------------------------------------------
inline const QString kVciRemoteName = QStringLiteral("phrases.vci");
inline const QString kVciScratchName = QStringLiteral("phrases.tmp");

/// Connects, asks the controller's permission, puts the image and has the
/// controller store it; every step is reported through show.
void SendVciFile(const QString& ip, const QString& password, const QString& path, long length, const StatusSink& show);
/// Fetches the controller's image through the scratch file into target.
void ReceiveVciFile(const QString& ip, const QString& password, const QString& target, const StatusSink& show);

/// The last folder of the image transfer (with its trailing separator); ""
/// when none was stored or it no longer exists.
QString LoadVciDirectory();
/// Stores the folder of path; false when it has none or it does not exist.
bool SaveVciDirectory(const QString& path);

// ---- Firmware -------------------------------------------------------------------
inline const QString kFirmwareRemoteName = QStringLiteral("update.tar");

struct FirmwareResult {
    bool programmed = false;
    QString failure; ///< the failure text ("" when programmed)
};
/// Puts the archive as update.tar and has the controller program it.
FirmwareResult ProgramFirmware(const QString& ip, const QString& password, const QString& path);

// ---- Announcement descriptions ------------------------------------------------------
struct PhraseLoadResult {
    bool loaded = false;
    bool changed = false; ///< RAFILES rows were rewritten
    QString error;        ///< the reason after "Load Failed : "
};
/// Fetches the controller's description list and merges it into RAFILES; the
/// scratch file is removed whatever happens.
PhraseLoadResult LoadAudioPhrasesFromSystem(const QString& ip, const QString& password);

} // namespace qmb
