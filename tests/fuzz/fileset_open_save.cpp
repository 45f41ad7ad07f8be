// A generated set with one file replaced by the input, opened as File > Open
// does and saved as Save As does. One opening settles a set: what was saved
// must open again with no message and nothing changed, and save to the same
// bytes, but for the one change the file rules make on their own:
// a station's dialled code whose last four characters are not a code (a
// chunk nibble of 10, 11, 12 or 15 reads as two characters, so A0 00 reads
// "10000") is written as the chunk 00 00, which reads back as no code and is
// then written FF FF. The check takes a station's code chunk 00 00 for FF FF.
//
// Input: [format] [file index] [the file's bytes]
#include "FuzzSupport.h"

#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/files/BoardFiles.h"
#include "shell/FileSetCommands.h"
#include "core/State.h"

#include <QDir>
#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;

namespace
{

const QByteArray kNoCode(2, char(0xFF));
const QByteArray kZeroCode(2, '\0');

/// The station records' code chunks of a station board file, 00 00 as FF FF.
void NoCodeInBoardFile(QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    const int record = bytes[0] == 0 ? kStationRecordV0 : kStationRecordV1;
    for (int p = 0; p < kStationsPerBoard; ++p) {
        const qsizetype at = 1 + qsizetype(record) * p;
        if (at + 2 <= bytes.size() && bytes.mid(at, 2) == kZeroCode)
            bytes.replace(at, 2, kNoCode);
    }
}

/// A saved set's files with every station code chunk that holds no code as FF FF.
std::map<QString, QByteArray> ReadSaved(const QString& folder)
{
    auto files = ReadFolder(folder);
    for (auto& [name, bytes] : files)
        for (int fileNo = 1; fileNo <= kMaxFileNo; ++fileNo)
            if (BoardOfFile(fileNo) >= 0 && name.compare(UsrFileName(fileNo), Qt::CaseInsensitive) == 0)
                NoCodeInBoardFile(bytes);
    return files;
}

QString Save()
{
    const QString folder = FreshFolder();
    if (SaveSetIntoFolder(folder, QString()) != SaveIntoOutcome::Written)
        Finding(QStringLiteral("an opened set could not be saved"));
    return folder;
}

} // namespace

void qmb::fuzz::MakeSeeds(const QString& folder)
{
    WriteSetFileSeeds(folder, 0, 9);
    // Found by fuzzing: the first format's seventh board file, version 1,
    // whose first station's code chunk A0 00 reads as "10000".
    WriteSeed(folder, QStringLiteral("code-read-as-five-characters"), QByteArray("\x00\x0a\x01\xa0\x00", 5));
    // Found by fuzzing: a 5.08 link file whose secondary link cards 2 to 4
    // all name slot 1 (and card 1 a slot past the card slots); the opening
    // cleared one of them, leaving the next to the next opening.
    WriteSeed(folder, QStringLiteral("link-cards-naming-one-slot"),
              SetFileInput(2, QStringLiteral("qmb_lnk.usr"),
                           QByteArray::fromHex("4d110000003f8a4a92f11341f14f536e0101b5270a456e68616e63a4b632c03acb05"
                                               "1bac205e59")));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    // What the saves read back is this target's concern, not when their
    // files reach the disk: their syncs are not waited for.
    SetSyncHook([](const QString&) { return true; });
    QString name;
    const QString in = SetWithReplacedFile(data, size, name);
    if (in.isEmpty())
        return 0;
    const bool opened = OpenSet(in);
    Note(name + (opened ? QStringLiteral(" replaced: opened") : QStringLiteral(" replaced: refused")));
    if (opened) {
        const QString first = Save();
        const int shown = MessagesShown();
        if (!OpenSet(first))
            Finding(QStringLiteral("a saved set does not open again"));
        if (MessagesShown() != shown || Ctx().config.DataChanged)
            Finding(QStringLiteral("a saved set changed again as it was opened (%1 replaced)").arg(name));
        const QString second = Save();
        CloseSet();
        const auto a = ReadSaved(first);
        const auto b = ReadSaved(second);
        if (a != b) {
            QString diff;
            for (const auto& [file, bytes] : a) {
                const auto other = b.find(file);
                if (other == b.end()) {
                    diff += file + QStringLiteral(" missing from the second save; ");
                    continue;
                }
                if (other->second == bytes)
                    continue;
                qsizetype at = 0;
                while (at < bytes.size() && at < other->second.size() && bytes[at] == other->second[at])
                    ++at;
                diff += QStringLiteral("%1 differs at %2 (%3 / %4 bytes); ")
                            .arg(file)
                            .arg(at)
                            .arg(bytes.size())
                            .arg(other->second.size());
            }
            for (const auto& [file, bytes] : b)
                if (!a.count(file))
                    diff += file + QStringLiteral(" only in the second save; ");
            Finding(QStringLiteral("saved set does not save again the same (%1 replaced): %2").arg(name, diff));
        }
        RemoveFolder(first);
        RemoveFolder(second);
    }
    CloseSet();
    RemoveFolder(in);
    return 0;
}
