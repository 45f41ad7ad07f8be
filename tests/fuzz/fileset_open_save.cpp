// A generated set with one file replaced by the input, opened as File > Open
// does and saved as Save As does. What was saved must read back and save to
// the same bytes.
//
// Input: [format] [file index] [the file's bytes]
#include "FuzzSupport.h"

#include "shell/FileSetCommands.h"
#include "core/State.h"

#include <QDir>
#include <QFile>

using namespace qmb;
using namespace qmb::fuzz;

namespace
{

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
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SetUp();
    QString name;
    const QString in = SetWithReplacedFile(data, size, name);
    if (in.isEmpty())
        return 0;
    const bool opened = OpenSet(in);
    Note(name + (opened ? QStringLiteral(" replaced: opened") : QStringLiteral(" replaced: refused")));
    if (opened) {
        const QString first = Save();
        if (!OpenSet(first))
            Finding(QStringLiteral("a saved set does not open again"));
        const QString second = Save();
        CloseSet();
        const auto a = ReadFolder(first);
        const auto b = ReadFolder(second);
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
