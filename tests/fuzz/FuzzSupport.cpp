/*
 * Holds one process-wide state behind a lazily run SetUp and hands fuzz targets file sets to work
 * on. A set is generated once per format and kept as a base; a target's input then picks a format
 * and a file, and a fresh copy of that base gets the file's bytes swapped for the input's. Opening
 * or creating a configuration goes through one working database, so the previous one is closed
 * first. Failures of the harness itself end in Finding, which aborts, so callers need no error
 * path for them.
 */
#include "FuzzSupport.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Messages.h"
#include "core/State.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/OwnFolders.h"
#include "support/SetGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace qmb::fuzz
{

namespace
{

/// Answers every question with its default button and shows nothing.
class QuietMessages : public IMessageService
{
  public:
    MsgAnswer ask(const MsgRequest& r) override
    {
        // A running total for the whole process that is not reset between inputs; the messages
        // caused by one input are the difference between two readings.
        ++shown;
        return AnswerForButton(r.buttons, r.defaultButton);
    }
    int shown = 0;
};

struct Run {
    /// Home, per-user folders and data folder of the run's own, made before the application.
    std::optional<test::OwnFolders> own{std::in_place};
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir scratch;
    QuietMessages messages;
    std::map<int, QString> baseSets;
    int folders = 0;
};

// Null until SetUp has run, so the functions that read it call SetUp first, directly or through
// BaseSet or FreshFolder.
Run* run = nullptr;

/// The run's folders go when the program ends (libFuzzer and the plain
/// program both end through exit); the rest of the run lives on to the end,
/// since objects it uses may already be gone by then.
void RemoveScratch()
{
    if (!run)
        return;
    run->scratch.remove();
    run->own.reset();
}

} // namespace

void SetUp()
{
    if (run)
        return;
    run = new Run; // lives for the whole process (see RemoveScratch)
    if (!QCoreApplication::instance()) {
        // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
        // static rather than locals of this call.
        static int argc = 1;
        static char name[] = "qmb-fuzz";
        static char* argv[] = {name, nullptr};
        run->app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (!run->scratch.isValid() || !run->own->isValid())
        Finding(QStringLiteral("cannot make a scratch folder"));
    std::atexit(RemoveScratch);
    // The context keeps a plain pointer into the run, which stays valid because the run is never
    // deleted.
    Ctx().messages = &run->messages;
    Ctx().errorObserver = [](const ErrorRecord&) {};
    InitSysOptions();
    CardCatalog().InitSystemCards(std::int16_t(Ctx().build.ToolSysType));
    RegisterAllFileHandlers();
}

void WriteSeed(const QString& folder, const QString& name, const QByteArray& data)
{
    QFile f(QDir(folder).filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        Finding(QStringLiteral("cannot write the seed ") + f.fileName());
}

// With parts = 2, the bytes 00 03 a b c d give "abc" and "d": the length 3 is read, three bytes
// are taken and the rest is the last part. The result has max(parts, 1) entries even for an empty
// input, the missing ones being empty.
QList<QByteArray> SplitParts(const QByteArray& input, int parts)
{
    QList<QByteArray> out;
    qsizetype at = 0;
    for (int i = 0; i + 1 < parts; ++i) {
        qsizetype length = 0;
        // With fewer than two bytes left the length stays 0, and a single leftover byte is skipped
        // by the clamp below instead of reaching the last part.
        if (at + 2 <= input.size())
            length = (std::uint8_t(input[at]) << 8) | std::uint8_t(input[at + 1]);
        at = std::min(at + 2, input.size());
        length = std::min(length, input.size() - at);
        out.push_back(input.mid(at, length));
        at += length;
    }
    out.push_back(input.mid(at));
    return out;
}

QByteArray JoinParts(const QList<QByteArray>& parts)
{
    QByteArray out;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size()) {
            // Two bytes hold at most 65535, so a longer part is cut to that and does not come back
            // whole from SplitParts. A length of 300 (0x012C) is written as 01 2C. The last part
            // has no length and no limit.
            const auto length = std::min<qsizetype>(parts[i].size(), 0xFFFF);
            out.append(char(length >> 8)).append(char(length & 0xFF));
            out.append(parts[i].left(length));
        } else {
            out.append(parts[i]);
        }
    }
    return out;
}

int FormatCount()
{
    return int(test::ToolSetFormats().size());
}

Single FormatVersion(int format)
{
    return test::ToolSetFormats().at(std::size_t(format % FormatCount())).version;
}

QString BaseSet(int format)
{
    SetUp();
    // Reduced before the lookup so that equivalent numbers share one set: with three formats, 4
    // and 1 both use "base1".
    format %= FormatCount();
    auto found = run->baseSets.find(format);
    if (found != run->baseSets.end())
        return found->second;
    const QString folder = run->scratch.filePath(QStringLiteral("base%1").arg(format));
    QDir().mkpath(folder);
    QString error;
    if (!test::GenerateSet(folder, test::ToolSetFormats().at(std::size_t(format)), 7u + std::uint32_t(format), nullptr,
                           &error))
        Finding(QStringLiteral("cannot generate a set: ") + error);
    // Recorded only after generation succeeded. Callers get the shared folder itself, so they must
    // copy it before changing a file, or later inputs would start from the changed set.
    run->baseSets[format] = folder;
    return folder;
}

namespace
{

// Sorted by name because an input stores a file as its index in this list; the functions that
// write and read that index must see the same order.
QStringList SetFiles(int format)
{
    return QDir(BaseSet(format)).entryList(QDir::Files, QDir::Name);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        Finding(QStringLiteral("cannot read ") + path);
    return f.readAll();
}

} // namespace

// Both leading bytes wrap around, so an input of two or more bytes selects an existing format and
// file: with three formats and ten files, 04 0C means format 1 and file 2. Exactly two bytes leave
// that file empty. For a shorter input, name is left untouched.
QString SetWithReplacedFile(const std::uint8_t* data, std::size_t size, QString& name)
{
    if (size < 2)
        return QString();
    const int format = data[0] % FormatCount();
    const QStringList files = SetFiles(format);
    name = files.at(data[1] % files.size());
    const QString folder = FreshFolder();
    CopyFolder(BaseSet(format), folder);
    QFile f(QDir(folder).filePath(name));
    const QByteArray bytes = Bytes(data + 2, size - 2);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Finding(QStringLiteral("cannot write ") + f.fileName());
    return folder;
}

QByteArray SetFileInput(int format, const QString& name, const QByteArray& bytes)
{
    const QStringList files = SetFiles(format);
    // The index goes into one byte, so the form can address only the first 256 files of a set.
    for (qsizetype at = 0; at < files.size(); ++at)
        if (files[at].compare(name, Qt::CaseInsensitive) == 0)
            return QByteArray(1, char(format)) + char(at) + bytes;
    Finding(QStringLiteral("the generated set holds no ") + name);
}

// Starting at first + format makes the formats cover different files: with first 0 and step 3,
// format 0 writes files 0, 3, 6 and format 1 writes 1, 4, 7. The step must be positive for the
// loop to end.
void WriteSetFileSeeds(const QString& folder, int first, int step)
{
    for (int format = 0; format < FormatCount(); ++format) {
        const QStringList files = SetFiles(format);
        for (int i = first + format; i < files.size(); i += step)
            WriteSeed(folder, QStringLiteral("%1-%2").arg(format).arg(files[i]),
                      QByteArray(1, char(format)) + char(i) + ReadAll(QDir(BaseSet(format)).filePath(files[i])));
    }
}

QString FreshFolder()
{
    SetUp();
    // The counter only goes up, so a name is not reused even after RemoveFolder has deleted the
    // earlier folder.
    const QString folder = run->scratch.filePath(QStringLiteral("f%1").arg(++run->folders));
    QDir().mkpath(folder);
    return folder;
}

std::map<QString, QByteArray> ReadFolder(const QString& folder)
{
    return test::ReadSetFolder(folder);
}

void CopyFolder(const QString& from, const QString& to)
{
    const QDir source(from);
    // QFile::copy refuses to overwrite, so a file of the same name already in the target ends in a
    // finding. Subfolders are not copied.
    for (const QString& name : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            Finding(QStringLiteral("cannot copy ") + name);
}

void RemoveFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
}

bool NewConfiguration(Single version)
{
    SetUp();
    CloseWorkingDatabase();
    return CreateNewConfiguration(Ctx().build.ToolSysType, version);
}

bool OpenSet(const QString& folder)
{
    SetUp();
    CloseWorkingDatabase();
    // Cleared so that a change flag left by the previous input does not carry over into this
    // opening.
    Ctx().config.DataChanged = false;
    return OpenSetAndFinalize(folder, true) == OpenOutcome::Opened;
}

void CloseSet()
{
    CloseWorkingDatabase();
}

int MessagesShown()
{
    SetUp();
    return run->messages.shown;
}

void Note(const QString& what)
{
    // Read once, on the first call; a variable that is set but empty counts as off.
    static const bool verbose = !qEnvironmentVariableIsEmpty("QMB_FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "qmb-fuzz: %s\n", qPrintable(what));
}

void Finding(const QString& what)
{
    std::fprintf(stderr, "qmb-fuzz: %s\n", qPrintable(what));
    std::fflush(stderr);
    // abort skips the atexit handlers, so RemoveScratch does not run and the scratch folders stay
    // on disk after a finding.
    std::abort();
}

} // namespace qmb::fuzz

// Runs before the first input in both kinds of build, since the plain program calls it too. Unlike
// --seeds there, the seed folder is not emptied first, so files already in it stay unless a seed
// has the same name.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qmb::fuzz::SetUp();
    const QString seeds = qEnvironmentVariable("QMB_FUZZ_SEEDS");
    if (!seeds.isEmpty()) {
        QDir().mkpath(seeds);
        qmb::fuzz::MakeSeeds(seeds);
    }
    return 0;
}
