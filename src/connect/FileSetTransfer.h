#pragma once
// Moving a whole file set between a folder and the connected controller. The
// send and receive jobs hold the algorithms; their windows only show the
// progress and busy pointer the jobs signal and pass on the user's Cancel,
// which the jobs look at between files.
#include "link/CommitCommand.h"
#include "link/IFtpClient.h"

#include "core/Version.h"
#include "fileset/DatFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace qmb
{

/// Gives the block transfer the catalogue's final and twin names (harmless to repeat).
void RegisterBlockTransferNames();

/// What send and receive share: the busy and cancel flags, the FTP client of
/// a transfer over FTP, and the progress signals.
class FileSetTransferJob : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;
    ~FileSetTransferJob() override;

    /// The FTP host and password (on a serial link "0.0.0.0" and the serial password).
    QString SystemIP;
    QString SystemPasswd;

    bool Busy() const { return busy_; }
    /// The folder of the last transfer started.
    QString LastFolder() const { return folder_; }
    bool CancelRequested() const { return cancel_; }
    /// Asks a running transfer to stop at its next check; abandons an FTP command in progress.
    void Cancel();
    /// Why the last transfer failed, as the failing step said it ("" when it
    /// did not fail or no step said why); the clean-up after a failure does
    /// not change it.
    QString FailureCause() const { return cause_; }

    /// The last file number of the connected controller: 51 when enhanced, else 30.
    static int LastFileNumber();
    /// Wakes the controller before a file: up to 3 blank commands with a pause after each failure.
    static bool WakeForFile();
    /// Fetches file fileNo from the controller ("03nn", then the block
    /// receive or, on a transfer over FTP, the FTP get) into its twin in
    /// folder; true when it came. With emptyCounts, a controller that ends
    /// the file before its first block holds it empty: the twin is written
    /// empty and the fetch counts as done.
    bool ReceiveOneFile(const QString& folder, int fileNo, bool emptyCounts = false);

  signals:
    void progressChanged(int percent);
    void progressShown(bool shown);
    /// The step under way, with the file it concerns ("Sending file 3 of 44:
    /// qmb_bd01.usr"); "" when none is shown.
    void phaseChanged(const QString& text);
    void busyPointer(bool on);
    /// The user asked a running transfer to stop.
    void cancelRequested();
    /// The transfer found the connection to the controller closed; said
    /// once a transfer, before its message.
    void linkClosed();
    /// The transfer ended; result is the job's Result as a number.
    void finished(int result);

  protected:
    void setProgress(int percent) { emit progressChanged(percent); }
    void phase(const QString& text) { emit phaseChanged(text); }
    void status(const QString& text);
    void pointer(bool on) { emit busyPointer(on); }
    /// Connects an FTP client; false (with the message unless cancelled) on failure.
    bool connectFtp();
    /// "Unable to establish system data connection", and why where the
    /// client knows it (a library it needs is missing).
    QString noFtpConnection() const;
    void releaseFtp();
    /// Clears the flags at the end of a transfer.
    void finish();

    /// Keeps the failing step's cause and tells it to the link again after
    /// the clean-up commands that followed; answers it.
    QString keepCause();
    /// Says linkClosed once when the connection is closed.
    void noteClosedLink();
    /// The message of a failure with its cause after it.
    QString withCause(const QString& message) const;

    bool busy_ = false;
    bool cancel_ = false;
    bool closedTold_ = false;
    QString cause_;
    QString folder_;
    std::unique_ptr<IFtpClient> ftp_;
};

/// Sends a folder's set to the connected controller and commits it.
class SendFileSetJob : public FileSetTransferJob
{
    Q_OBJECT
  public:
    enum class Result {
        Sent, ///< every file went and the controller committed them
        /// The folder's set does not suit the controller or is incomplete,
        /// another copy holds the folder, or a save cut off there was not
        /// recovered.
        Refused,
        Declined,     ///< the user said No to a question
        LinkLost,     ///< the link check failed
        Failed,       ///< the FTP connection or a file failed
        Cancelled,    ///< the user's Cancel was noticed
        /// The files went (and were checked when asked), but the commit was
        /// refused or, after its tries, not confirmed.
        CommitFailed,
        /// The files went, but a file read back still differed after it was
        /// sent again, or the set could not be read back: nothing was
        /// committed, the controller's committed set is the earlier one.
        VerifyFailed,
    };
    /// How the read-back check of the last send ended.
    enum class Check {
        NotRun,
        Same,      ///< every file read back equals the file sent (some perhaps after a resend)
        Differs,   ///< a file read back still differs after its resends (the cause names it)
        Unread,    ///< a file could not be read back (the cause says why)
    };
    /// How many times a send puts one file on the controller at most: a
    /// file read back otherwise than sent goes again until then.
    static constexpr int kSendsOfAFile = 3;
    /// How many times the commit command goes when its answer is lost.
    static constexpr int kCommitTries = 3;
    using FileSetTransferJob::FileSetTransferJob;

    /// True only after a successful send when the user asked to leave communications.
    bool ExitComm = false;
    /// Read every file back after the last one went, before the commit,
    /// and compare it with the file sent; a file that differs goes again
    /// (kSendsOfAFile in all), and the set is committed only when every file
    /// read back equals its file. The send windows turn it on by default.
    bool Verify = false;
    /// How the read-back check of the last send ended.
    Check LastCheck() const { return check_; }
    /// How many files of the last send went more than once.
    int FilesResent() const { return resent_; }

    /// Sends the set in folder (a checked path ending in a separator). The
    /// set is read whole under the folder's lock before the first file goes,
    /// and what was read is sent.
    Result Send(const QString& folder);

    /// Switches the music sources off before the files go (sets the
    /// saved states, the changed flag and the ask-user flag).
    void MusicSourcesOff();
    /// Restores the music sources saved by MusicSourcesOff.
    void TurnSourcesBackOn();

    /// How the controller answered the commit command.
    using CommitAnswer = qmb::CommitAnswer;
    /// Sends the commit command once and waits for its prompt as long as the
    /// controller needs to store the set: Refused for ">" and for "?", which
    /// one answer alone cannot tell from a garbled prompt.
    static CommitAnswer CommitSentFiles();
    /// The commit of a send: where the answer is lost or garbled, a blank
    /// command and the commit again (the commit only makes lasting what the
    /// controller holds, so it is safe to repeat), kCommitTries in all, never
    /// over a link known closed. Only ">" and a "?" answered again to the
    /// next try are refusals, and Refused only when no try may have gone
    /// through. sent, when given, is how many times the command went.
    static CommitAnswer CommitWithRetries(int* sent = nullptr);

    /// Reads every file of sent back from the controller into a scratch
    /// folder of its own and compares it with the bytes sent (the block
    /// transfer's zero padding aside); a file that differs is sent again and
    /// read back again, up to kSendsOfAFile sends in all. The user's folder
    /// is not written. On Differs or Unread the cause names the file.
    Check CheckSentFiles(const std::map<int, QByteArray>& sent, bool useFtp);

    std::array<std::uint8_t, 3> savedSources{};
    bool sourcesChanged = false;
    bool askUser = false;

  private:
    /// Puts one file on the controller: the wake-up, "04nn" and the block
    /// transfer (or the FTP put first); false with the cause kept.
    bool sendOneFile(int n, const QByteArray& bytes, bool useFtp);
    /// Ends a send that made nothing lasting: what the controller now holds
    /// and what stays committed, after the failure's own text.
    void tellNotCommitted(const QString& text);

    Check check_ = Check::NotRun;
    int resent_ = 0;
    QStringList resentNames_;
};

/// Receives the connected controller's set into a folder.
class ReceiveFileSetJob : public FileSetTransferJob
{
    Q_OBJECT
  public:
    enum class Result {
        Received, ///< the set is committed in the folder
        Declined, ///< the folder holds a set and the user would not overwrite it
        LinkLost, ///< the link check failed
        NoSystemID,
        Failed, ///< a file, the card set, the header or the commit failed
        Cancelled,
    };
    /// How many times a receive reads one file at most: a file whose
    /// check fails, or whose read failed while the link lasts, is read
    /// again until then.
    static constexpr int kReadsOfAFile = 3;
    using FileSetTransferJob::FileSetTransferJob;

    /// Receives into folder (a checked path ending in a separator).
    Result Receive(const QString& folder);
    /// What a receive that ended Received says: where the set was stored,
    /// that every file passed its check, and the files read again.
    QString ReceivedText() const;
    /// The status line the last receive ended with: where the set was
    /// stored when it was received, else "Ready".
    QString EndStatus() const { return endStatus_; }

  private:
    /// Fetches file n into its twin and checks it as its format defines
    /// it, reading it again (kReadsOfAFile reads in all) while it fails and
    /// the link lasts; false with the cause kept (the check's, naming the
    /// file) when it never passed.
    bool receiveChecked(const QString& folder, int n, int level, Single version);

    QStringList readAgain_;
    QString endStatus_ = QStringLiteral("Ready");
};

/// Says how a file read back differs from the file sent: got is what came
/// back, expected the bytes sent as they come back (a transfer in blocks
/// pads the last block with zeros), sentSize the length of the file sent.
/// Lengths are compared only where they differ; else the first byte that does.
QString HowReadBackDiffers(const QByteArray& got, const QByteArray& expected, qsizetype sentSize);

/// True when the folder's message-sign settings file says the option is in use.
bool FilesUseOstrel(const QString& folder, int sysType, Single version);
/// Writes the message-sign export twin of a received set; this build has no
/// controller type with that option and answers false (no export written).
bool CreateReceivedOstrel(const QString& folder, const SlotLetterArray& slotLetters, int sysType);

} // namespace qmb
