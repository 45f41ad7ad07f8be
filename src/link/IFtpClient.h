#pragma once
// The FTP client that controller types with FTP transfers use to move files.
// The transfer roads reach it only through this interface; the program
// installs a maker for the real client, and without one every connect fails.
#include <QString>

#include <functional>
#include <memory>

namespace qmb
{

class IFtpClient
{
  public:
    /// Transfer types of PutFile and GetFile.
    static constexpr int kBinary = 1;
    static constexpr int kAscii = 2;

    virtual ~IFtpClient() = default;
    /// Where the client writes its transfer log.
    virtual void SetLogFile(const QString& path) = 0;
    /// Logs in to the controller's FTP service; mode 1 is active, anything else passive.
    virtual bool Connect(const QString& host, const QString& password, int mode) = 0;
    /// Puts a local file under a remote name in the controller's temporary folder.
    virtual bool PutFile(const QString& localPath, const QString& remoteName, int transferType) = 0;
    /// Fetches a remote file from the controller's temporary folder into a local path.
    virtual bool GetFile(const QString& remoteName, const QString& localPath, int transferType) = 0;
    /// Fetches a remote file from the controller's audio folder into a local path.
    virtual bool GetAudioFile(const QString& /*remoteName*/, const QString& /*localPath*/, int /*transferType*/)
    {
        return false;
    }
    /// Why the client cannot transfer at all (a library it needs is
    /// missing, say), for the user; empty when it can.
    virtual QString Problem() const { return QString(); }
    /// Abandons the command in progress.
    virtual void CancelCommand() = 0;
    virtual void Disconnect() = 0;
};

using FtpClientMaker = std::function<std::unique_ptr<IFtpClient>()>;

/// Installs the maker of FTP clients (null: none available).
void SetFtpClientMaker(FtpClientMaker maker);
/// A new client, or null when no maker is installed.
std::unique_ptr<IFtpClient> MakeFtpClient();

} // namespace qmb
