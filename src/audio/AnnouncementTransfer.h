#pragma once
// What the Transfer Audio Files window does, without the window: the local
// folder of announcement wave files with its description file, the
// controller's announcement lists and the recording time still free, and
// the commands that send, receive, delete and preview announcements. The
// window shows the two lists held here and calls these procedures; the
// procedures tell it through View what to redraw.
#include "audio/FtpTransfers.h"
#include "audio/PhraseDescs.h"
#include "audio/clsAudio.h"
#include "fileset/files/RAListFiles.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qmb
{

class IFtpClient;

inline const QString kLocalDescsName = QStringLiteral("racFileDescs.loc");

/// The descriptions of a list, each cleaned (CleanDescription).
void SendableDescriptions(RADescs& descs);

/// The announcement (128 to 227) a local file name stands for: one to three
/// digits before the last "."; 0 for any other name.
int ExtractPhraseID(const QString& fileName);
/// "NNN.wav" for an announcement, else "".
QString BuildLocalFileName(int phrase);
/// "NNN.ra" for an announcement, else "".
QString BuildSysFileName(int phrase);
/// The names of the visible plain files of a folder that end in ".wav"
/// (in any case), in the order the folder listing gives them.
QStringList LocalWaveFiles(const QString& folder);
/// Whether an edit of the local list's Phrase (column 2) or Description
/// (column 3) cell is stored: typed is the editor's text, old the cell's
/// text when the edit began; on true, value is what the cell takes.
bool AcceptLocalEdit(int column, const QString& old, const QString& typed, QString& value);
/// The result text of an announce or commit of one announcement.
QString GetSendStatusMsg(int phrase, const QString& status, long firstSeconds, long secondSeconds);
/// "Time Available : MM:SS", or "Time Available : Unknown".
QString TimeAvailableText(bool known, long seconds);

/// One row of the local list (grid row = index + 1).
struct LocalRow {
    bool checked = false;
    QString file;
    QString phrase; ///< destination phrase text ("" when none)
    QString desc;
    QString length;
    QString status;
    StatusKind kind = StatusKind::Success;
};

/// One row of the controller list (grid row = index + 1).
struct SystemRow {
    bool checked = false;
    int phrase = 0;
    QString desc;
    QString length;
    QString status;
    StatusKind kind = StatusKind::Success;
};

enum class ListSide { Local, System };

class AnnouncementTransfer
{
  public:
    /// The audio object works in cachePath ("" for the per-user cache).
    explicit AnnouncementTransfer(const QString& cachePath = QString());
    ~AnnouncementTransfer();

    struct View {
        std::function<void(ListSide, int)> rowChanged;    ///< a row's cells changed
        std::function<void(ListSide, int)> showRow;       ///< scroll the row into view
        std::function<void(ListSide)> listChanged;        ///< rows came or went
        std::function<void(const QString&)> statusLine;   ///< the window's status line
        std::function<void(std::int32_t)> wait;           ///< waits letting the window run
        std::function<bool(const QString&)> openDocument; ///< the desktop's player for a file
    } view;

    QString SystemIP;
    QString SystemPasswd;
    int FTPModeSetting = 0;
    bool ConverterInstalled = false;
    bool CancelRequested = false;
    bool ProcessAudio = false; ///< the "Process Audio" box is checked
    QString LocalFolder;       ///< the text of the folder line

    std::vector<LocalRow> local;
    std::vector<SystemRow> system;
    RAFlags SystemFileUsed = NewRAFlags();
    RASizes SystemFileSizes = NewRASizes();
    RADescs SystemFileDescs = NewRADescs();
    RADescs LocalFileDescs = NewRADescs();
    bool DescsRead = false; ///< the last refresh read the controller's descriptions
    QString TimeAvailable;  ///< the label's text

    clsAudio& Audio() { return audio_; }
    IFtpClient* Ftp() const { return ftp_.get(); }

    /// Stop: the transfer and the conversion in progress are aborted and
    /// every later row is marked "Canceled".
    void Cancel();
    /// Cancels and drops the FTP login.
    void Close();

    // ---- local side ----
    bool FillGridLocal(const QString& folder);
    bool AnyCheckedLocal() const;
    void SetCheckLocal(int index, bool on);
    void SetFileStatusLocal(int index, StatusKind kind, const QString& text);
    /// Deletes the checked local files (the caller asked first); answers
    /// the final message ("" when all went well).
    QString DeleteLocalFiles();
    /// The name of the file to preview, or a message and title when none can be.
    bool PreviewLocalFile(int index, QString& message, QString& title);

    // ---- controller side ----
    bool RefreshSystemFiles();
    bool SetTimeAvailable();
    bool AnyCheckedSystem() const;
    void SetCheckSystem(int index, bool on);
    void SetFileStatusSystem(int index, StatusKind kind, const QString& text);
    /// True when some checked local row has no destination phrase.
    bool AnyMissingPhraseID() const;

    // ---- commands of the command timer ----
    bool SendFilesToSystem(QString& message);
    bool ReceiveFilesFromSystem(QString& message);
    bool DeleteSystemFiles(QString& message);
    bool PreviewSystemFile(int index, int phrase, QString& message);
    /// The descriptions now on the controller after the description window
    /// stored them: the lists and the rows' Description cells follow.
    void ApplyNewDescs(const RADescs& descs);

    void ClearStatus();

  private:
    bool GetTempSystemFiles(const QString& names, const QString& sizes, const QString& descs);
    bool FillGridSystem();
    void changed(ListSide side, int index);
    void show(ListSide side, int index);
    void listChanged(ListSide side);
    void statusLine(const QString& text);
    // What both lists do alike, for the list of the side.
    bool anyChecked(ListSide side) const;
    void setCheck(ListSide side, int index, bool on);
    void setFileStatus(ListSide side, int index, StatusKind kind, const QString& text);
    /// Whether a row of a run over the checked rows is worked on: it is
    /// checked and no cancel came (a cancel marks it "Canceled").
    bool takeRow(ListSide side, int index);
    /// The end of a row's send or receive: done unchecks it and shows the
    /// result as a success; otherwise the result shows as a failure.
    void rowResult(ListSide side, int index, bool done, const QString& result);
    /// Removes the rows (ascending indices) after the pause that shows their results.
    void dropRows(ListSide side, const std::vector<int>& indices);
    bool connectFtp();
    void endFtp();
    /// Sets a description of the list when the moved phrase's rule says so.
    static bool TakeDescription(RADescs& descs, int phrase, const QString& desc, bool descsFileExisted);

    clsAudio audio_;
    std::unique_ptr<IFtpClient> ftp_;
};

} // namespace qmb
