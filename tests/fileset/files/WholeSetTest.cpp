// A whole set through every registered reader and writer: a new
// configuration saved, opened into a fresh working database and saved again
// gives the same files.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/files/RegisterAll.h"
#include "startup/NewDefaults.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/HexDiff.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace qmb;

namespace {

// Keyed by name, so two folders can be compared whatever order they list their files in.
std::map<QString, QByteArray> setFiles(const QString& folder)
{
    std::map<QString, QByteArray> out;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (name == kHeaderFile)
            continue; // carries the date and time of writing
        QFile f(QDir(folder).filePath(name));
        f.open(QIODevice::ReadOnly);
        out[name] = f.readAll();
    }
    return out;
}

// One tool format: the name ends up in the test's name, and the revision must still be the current
// one after the open.
struct Format {
    const char* name;
    Single version;
    const char* revision;
};

class WholeSetTest : public ::testing::TestWithParam<Format> {};

TEST_P(WholeSetTest, ANewConfigurationSurvivesSaveOpenAndSaveAgain)
{
    const Format f = GetParam();
    test::ContextGuard guard;
    // Held by pointer so that the databases can be dropped and replaced halfway through the test.
    auto dbs = std::make_unique<test::ScratchDatabases>();
    ASSERT_TRUE(CardCatalog().InitSystemCards(4));
    RegisterAllFileHandlers();
    // A file number without a handler would be missing from both saves alike, and the comparison
    // below couldn't show it.
    EXPECT_TRUE(UnhandledFiles(4, f.version).isEmpty());

    auto& cfg = Ctx().config;
    cfg.CurSystemType = 4;
    cfg.CurFileVersion = f.version;
    cfg.CurFileRevision = f.revision;
    cfg.SlotLetters.fill(CardCatalog().GetLetterFromType(kCardNone));
    cfg.SlotLetters[0] = CardCatalog().GetLetterFromType(kCardStation);
    DefaultNewFile(cfg.SlotLetters, 4, f.version);

    QTemporaryDir first, second;
    ASSERT_TRUE(SaveAllData2Files(first.path(), false));
    EXPECT_FALSE(UsrFileName(1).isEmpty());
    EXPECT_TRUE(QFile::exists(first.filePath(kHeaderFile)));

    dbs.reset(); // closes the connections before the fresh copy opens them again
    dbs = std::make_unique<test::ScratchDatabases>();
    // Cleared so that the system type used by the second save can't simply be left over from the
    // first.
    cfg.CurSystemType = 0;
    bool raised = false;
    ASSERT_EQ(OpenAllFiles(first.path(), false, raised), kOpenOk);
    EXPECT_FALSE(raised);
    EXPECT_EQ(cfg.CurFileRevision, f.revision);
    ASSERT_TRUE(SaveAllData2Files(second.path(), false));

    const auto a = setFiles(first.path());
    const auto b = setFiles(second.path());
    // Equal counts, together with each name of the first folder found in the second, mean that
    // both hold the same names.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        SCOPED_TRACE(name.toStdString());
        // Stops here when a file is missing, as at() would throw.
        ASSERT_TRUE(b.count(name));
        EXPECT_TRUE(test::SameBytes(bytes, b.at(name)));
    }
}

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores, hence v401 and not 4.01.
INSTANTIATE_TEST_SUITE_P(ToolFormats, WholeSetTest,
                         ::testing::Values(Format{"v401", 4.01f, "(4.01)"}, Format{"v500", 5.0f, "(5.00)"},
                                           Format{"v508", 5.08f, "(5.08)"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
