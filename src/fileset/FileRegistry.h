#pragma once
// The table of the set's numbered files: one handler per file number with its
// reader, its writer and its defaults. The open and save frames walk it; each
// file's module registers its handler, so new files plug in without touching
// the frames.
#include "core/Database.h"
#include "core/Version.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qmb {

/// What a reader knows about the set it reads.
struct FileReadContext {
    int fileNo = 0;        ///< catalogue number 1 to 51
    int setSysType = 0;    ///< system type of the set (from its header)
    Single setVersion = 0; ///< CPU format of the set (from its header)
    QString folder;        ///< the set's folder
    int curSysType = 0;    ///< system type of the open configuration
    Single curVersion = 0; ///< CPU format of the open configuration
    /// The frame calls each handler's stepOver once the files of the
    /// reading step are read: a reader may hold rows back for a later file
    /// of its step, to write each row once with the bytes of both.
    bool stepOverFollows = false;
};

/// Rows that the writers of one save read once for several of its files:
/// the rows of a query by its text, read when first asked for. Only for
/// tables that no writer of the save changes.
class SaveReads
{
  public:
    const ValueTable& table(const QString& sql);

  private:
    std::map<QString, ValueTable> tables_;
};

/// What a writer is asked to produce.
struct FileWriteContext {
    int fileNo = 0;
    int sysType = 0;     ///< system type to write (the open configuration's)
    Single version = 0;  ///< CPU format to write
    QString folder;      ///< the set's folder
    /// Shared by every file of one save; null where a file is written alone.
    std::shared_ptr<SaveReads> reads;
};

struct FileHandler {
    int fileNo = 0;
    /// Reads the whole file (its bytes as stored, version byte at offset 0)
    /// into the working database; false on failure.
    std::function<bool(const QByteArray& data, const FileReadContext& ctx)> read;
    /// Builds the whole file (version byte first) from the working database;
    /// false on failure (the set is then not saved).
    std::function<bool(QByteArray& out, const FileWriteContext& ctx)> write;
    /// Fills the working database when the set lacks the file; may be empty.
    std::function<void(const FileReadContext& ctx)> defaults;
    /// Writes what the reader held back (see FileReadContext::stepOverFollows)
    /// and was not written by a later file of the step; may be empty.
    std::function<void()> stepOver;
};

/// Adds or replaces the handler of a file number.
void RegisterFileHandler(FileHandler handler);
/// Removes the handler of a file number (tests start from a known table).
void UnregisterFileHandler(int fileNo);
/// The handler of a file number, or null.
const FileHandler* FindFileHandler(int fileNo);
/// Every registered handler, by file number.
std::vector<const FileHandler*> AllFileHandlers();

} // namespace qmb
