// Sets built byte by byte with varied contents, in each of the tool's three
// CPU formats: opening one and saving it into another folder must give every
// file back byte for byte, header included (its date and time aside).
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/files/RegisterAll.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/HexDiff.h"
#include "support/SetGenerator.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qmb;

namespace {

struct Case {
    test::SetFormat format;
    std::uint32_t seed;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(info.param.format.name) + "_seed" + std::to_string(info.param.seed);
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (const test::SetFormat& f : test::ToolSetFormats())
        for (std::uint32_t seed : {1u, 2u, 3u})
            cases.push_back({f, seed});
    return cases;
}

class GeneratedSetRoundTrip : public ::testing::TestWithParam<Case> {};

TEST_P(GeneratedSetRoundTrip, OpeningAndSavingGivesEveryFileBackUnchanged)
{
    const Case c = GetParam();
    test::ContextGuard guard;
    test::ScratchDatabases dbs;
    RegisterAllFileHandlers();
    QTemporaryDir source, target;
    test::GeneratedSet info;
    QString error;
    ASSERT_TRUE(test::GenerateSet(source.path(), c.format, c.seed, &info, &error)) << error.toStdString();

    bool raised = true;
    ASSERT_EQ(OpenAllFiles(source.path() + QLatin1Char('/'), false, raised), kOpenOk);
    EXPECT_FALSE(raised);
    EXPECT_FALSE(Ctx().config.DataChanged) << "a generated set needs no correction";
    EXPECT_TRUE(ShortFilesOfLastOpen().isEmpty()) << ShortFilesOfLastOpen().join(' ').toStdString();
    EXPECT_EQ(Ctx().config.CurFileRevision, QString::fromLatin1(c.format.revision));
    for (int i = 0; i < kNumSlots; ++i)
        EXPECT_EQ(Ctx().config.SlotLetters[std::size_t(i)], info.slotLetters[std::size_t(i)]) << "slot " << i + 1;

    ASSERT_TRUE(SaveAllData2Files(target.path() + QLatin1Char('/'), false));

    const auto before = test::ReadSetFolder(source.path());
    const auto after = test::ReadSetFolder(target.path());
    std::vector<QString> names, again;
    for (const auto& [name, bytes] : before)
        names.push_back(name);
    for (const auto& [name, bytes] : after)
        again.push_back(name);
    EXPECT_EQ(names, again);
    for (const auto& [name, bytes] : before) {
        SCOPED_TRACE(name.toStdString());
        const auto it = after.find(name);
        if (it == after.end())
            continue;
        EXPECT_TRUE(test::SameBytes(bytes, it->second));
    }
}

INSTANTIATE_TEST_SUITE_P(ToolFormats, GeneratedSetRoundTrip, ::testing::ValuesIn(AllCases()), CaseName);

TEST(ShortFiles, ASetWithCutFilesOpensAndNamesExactlyThoseFiles)
{
    struct Cut {
        const char* file;
        int keep; ///< bytes kept; negative: bytes dropped from the end
    };
    // Cut inside the day values, just the end marker, inside the station
    // records, inside the system file's later sections.
    const Cut cuts[] = {{"qmb_ev_a.usr", 12}, {"qmb_ev_b.usr", -1}, {"qmb_bd01.usr", 500}, {"qmb_admn.usr", 300}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.file);
        test::ContextGuard guard;
        test::ScratchDatabases dbs;
        RegisterAllFileHandlers();
        QTemporaryDir source;
        ASSERT_TRUE(test::GenerateSet(source.path(), test::ToolSetFormats().back(), 5));
        QFile f(source.filePath(QString::fromLatin1(cut.file)));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (cut.file == std::string("qmb_ev_b.usr")) {
            // The generated schedule must end in its marker for this cut to mean anything.
            ASSERT_EQ(std::uint8_t(f.readAll().back()), 255);
        }
        ASSERT_TRUE(f.resize(cut.keep >= 0 ? cut.keep : f.size() + cut.keep));
        f.close();

        bool raised = false;
        EXPECT_EQ(OpenAllFiles(source.path(), false, raised), kOpenOk);
        EXPECT_EQ(ShortFilesOfLastOpen(), QStringList{QString::fromLatin1(cut.file)});
    }
}

TEST(SetGenerator, TheSameSeedGivesTheSameSetAndAnotherSeedAnotherOne)
{
    test::ContextGuard guard;
    QTemporaryDir a, b, c;
    const test::SetFormat f = test::ToolSetFormats().back();
    ASSERT_TRUE(test::GenerateSet(a.path(), f, 7));
    ASSERT_TRUE(test::GenerateSet(b.path(), f, 7));
    ASSERT_TRUE(test::GenerateSet(c.path(), f, 8));
    EXPECT_EQ(test::ReadSetFolder(a.path()), test::ReadSetFolder(b.path()));
    EXPECT_NE(test::ReadSetFolder(a.path()), test::ReadSetFolder(c.path()));
    // Every file the format uses is there, and nothing else.
    const auto files = test::ReadSetFolder(a.path());
    int used = 0;
    for (int no = 1; no <= kMaxFileNo; ++no)
        if (FileIsUsed(no, 4, f.version)) {
            ++used;
            EXPECT_TRUE(files.count(UsrFileName(no))) << no;
        }
    EXPECT_EQ(int(files.size()), used + 1);
}

} // namespace
