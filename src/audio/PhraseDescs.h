#pragma once
// The announcement descriptions dialog without its window: the lists it is
// handed and hands back, the rows of its grid, the rule that decides whether
// anything changed, and the upload of the list to the controller (run through
// the audio windows' command ticker, so only while no other audio command holds
// the link).
#include "audio/BusyCommandTicker.h"
#include "fileset/files/RAListFiles.h"

#include <QString>
#include <functional>

namespace qmb
{

/// Longest description the controller keeps.
inline constexpr int kDescMaxChars = 15;

/// A description as it may be shown, edited and sent: characters that cannot
/// travel as one printable byte of the controller's code page are left out
/// (control bytes, 0x7F, characters the code page lacks), surrounding blanks
/// removed. Everything else the code page holds stays, so texts the
/// controller sent come back to it unchanged.
QString CleanDescription(const QString& text);

/// One grid row of the dialog.
struct PhraseDescRow {
    int phrase = 0;
    bool active = false; ///< the controller holds a recording
    QString length;      ///< "m:ss" of the recording, "" when it has no size
    QString description;
};

/// The lists the dialog is handed, and the results it hands back. Indexes
/// outside 0..227 read as empty/0/False and are not written.
class PhraseDescs
{
  public:
    PhraseDescs();

    // Inputs, set before the dialog opens.
    QString FileDescs(int phrase) const;
    void SetFileDescs(int phrase, const QString& text);
    qint32 FileSizes(int phrase) const;
    void SetFileSizes(int phrase, qint32 size);
    bool UsedFiles(int phrase) const;
    void SetUsedFiles(int phrase, bool used);
    QString SystemIP;
    QString SystemPasswd;

    // Results.
    bool DescChanged() const { return descChanged_; }
    QString NewDescs(int phrase) const;

    /// Opening: clears the results and the working list.
    void Load();
    /// Closing: clears the input lists (the results stay readable).
    void Unload();

    /// The 100 rows of phrases 128 to 227, descriptions cleaned.
    std::vector<PhraseDescRow> Rows() const;

    /// OK: the grid's (phrase, description) pairs become the working list;
    /// true when at least one differs from what came in (case counts).
    bool TakeEdits(const std::vector<std::pair<int, QString>>& rows);
    const RADescs& Working() const { return working_; }

    /// Uploads the working list and, once the controller committed it, makes
    /// it the new descriptions. False with the failure text in message.
    bool UpdateDescriptions(QString& message);

  private:
    RADescs fileDescs_;
    RASizes fileSizes_;
    RAFlags usedFiles_;
    RADescs newDescs_;
    RADescs working_;
    bool descChanged_ = false;
};

/// The steps of the upload, in order, with the failure text of each step.
/// The descriptions list goes to an exclusively created scratch file in the
/// per-user data folder, which is removed whatever happens.
bool UploadRAFileDescs(const QString& ip, const QString& password, const RADescs& descs, QString& message);

} // namespace qmb
