#pragma once
// The FTP client for controllers that take their files by FTP. One login
// serves every transfer from Connect to Disconnect; each step is written to
// the transfer log, never the password.
#include "link/IFtpClient.h"

#include <QString>
#include <QStringList>

namespace qmb
{

class clsFTP : public IFtpClient
{
  public:
    clsFTP();
    ~clsFTP() override;
    clsFTP(const clsFTP&) = delete;
    clsFTP& operator=(const clsFTP&) = delete;

    QString LogFile() const { return logPath_; }
    /// Stores the path; a non-empty one starts a new log with the date and time.
    void SetLogFile(const QString& path) override;
    bool Connect(const QString& host, const QString& password, int mode) override;
    bool PutFile(const QString& localPath, const QString& remoteName, int transferType) override;
    bool GetFile(const QString& remoteName, const QString& localPath, int transferType) override;
    bool GetAudioFile(const QString& remoteName, const QString& localPath, int transferType) override;
    /// Fetches "/mnt/audio/" + name when fromAudioFolder, else "/tmp/" + name.
    bool GetFile(const QString& remoteName, const QString& localPath, int transferType, bool fromAudioFolder);
    void CancelCommand() override;
    void Disconnect() override;

    /// Why the client cannot transfer (the library it needs is missing,
    /// named with the Debian package that brings it); empty when it can.
    QString Problem() const override;
    /// Why the FTP library could not be loaded; empty when it is loaded.
    static QString LibraryProblem();
    /// For tests: the clients made from now on use the library of this
    /// name (lib<name>.so.4) in place of libcurl; empty goes back to libcurl.
    static void LoadLibraryInPlaceForTests(const QString& name);

    bool Cancelled() const { return cancel_; }
    bool Passive() const { return passive_; }
    /// The transfer type in force (0 none, 1 binary, 2 ASCII).
    int CurrentType() const { return currentType_; }
    /// How many type changes were made since Connect (for checks by hand and tests).
    int TypeChanges() const { return typeChanges_; }

    /// The port of the controller's FTP service: 21 unless the hidden setting
    /// "FTPPort" names another (used by the tests' local server).
    static int ServicePort();

  private:
    bool SetFTPType(int type);
    /// Logs that there is no component, and why: false.
    bool NoComponent() const;
    bool WriteToLog(const QString& text) const;
    bool perform(const QString& remotePath, const QString& localPath, bool upload);
    /// Runs the prepared transfer to its end; the library's result code.
    int run();
    /// Ends the login: its connection is closed (with QUIT) and forgotten.
    void closeConnection();
    QString url(const QString& remotePath) const;
    void applyOptions();
    static int progress(void* self, long long, long long, long long, long long);
    static int trace(void* handle, int kind, char* data, size_t size, void* self);

    void* curl_ = nullptr;
    void* multi_ = nullptr; ///< holds the login's connection from Connect to Disconnect
    QString logPath_;
    QString host_;
    QString password_;
    bool passive_ = true;
    bool cancel_ = false;
    bool busy_ = false; ///< a transfer is running (re-entry from its event loop is refused)
    int currentType_ = 0;
    int typeChanges_ = 0;
    QStringList trace_;
    char error_[256] = {};
};

} // namespace qmb
