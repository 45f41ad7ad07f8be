// The local side of the announcement transfer: phrase numbers from file
// names, which files are listed, the local description file, the edit rules,
// deleting with the description file kept or removed, and previewing through
// the desktop opener.
#include "audio/AnnouncementTransfer.h"
#include "support/Fakes.h"
#include "support/FtpSiteFixture.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qmb;

namespace
{

// The data is exactly as many bytes as the header announces. At 8000 samples a second, 16000
// samples make the "00:02" the list test expects.
QByteArray ControllerWave(int samples)
{
    return clsAudio::ControllerWaveHeader(samples) + QByteArray(samples, char(0x7F));
}

using qmb::test::ReadAll;
using qmb::test::WriteAll;

class LocalFiles : public ::testing::Test
{
  protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    // Answers a pointer into t.local, or null when the name is not listed. Look the row up again
    // after each call that refills the list instead of keeping the pointer.
    const LocalRow* row(const QString& name) const
    {
        for (const LocalRow& r : t.local)
            if (r.file == name)
                return &r;
        return nullptr;
    }
    // Answers -1 for a name that is not listed. The tests hand the result straight to
    // SetCheckLocal, so the file has to be listed first.
    int index(const QString& name) const
    {
        for (int i = 0; i < int(t.local.size()); ++i)
            if (t.local[i].file == name)
                return i;
        return -1;
    }

    test::ContextGuard guard;
    test::ScratchFolder data{"QMB_DATA_DIR"};
    QTemporaryDir dir;
    QTemporaryDir cache;
    // Has to stay below cache: members are built in the order they are declared, and this one
    // takes the cache folder's path.
    AnnouncementTransfer t{cache.path()};
};

} // namespace

TEST(AnnouncementNames, PhraseNumbersFromFileNames)
{
    // A phrase is exactly three digits from 128 to 227 followed by a single extension; 0 stands
    // for no phrase. The extension itself is not compared, so "150.txt" gives 150, while
    // "0128.wav" (four digits), "130" (no extension) and "130.x.wav" (two dots) give 0.
    const struct {
        const char* name;
        int phrase;
    } cases[] = {{"128.wav", 128}, {"227.WAV", 227}, {"200.wav", 200}, {"150.txt", 150}, {"099.wav", 0},
                 {"12.wav", 0},    {"0128.wav", 0},  {"12a.wav", 0},   {"228.wav", 0},   {".wav", 0},
                 {"130", 0},       {"1.3.wav", 0},   {"130.x.wav", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ExtractPhraseID(QString::fromLatin1(c.name)), c.phrase) << c.name;
    // Outside 128 to 227 both builders answer an empty name. One is tried just below the range and
    // the other just above it.
    EXPECT_EQ(BuildLocalFileName(130), QStringLiteral("130.wav"));
    EXPECT_EQ(BuildLocalFileName(127), QString());
    EXPECT_EQ(BuildSysFileName(227), QStringLiteral("227.ra"));
    EXPECT_EQ(BuildSysFileName(228), QString());
}

TEST(AnnouncementNames, DescriptionsLoseControlBytesAndForeignCharacters)
{
    EXPECT_EQ(CleanDescription(QStringLiteral("Lobby\rbell")), QStringLiteral("Lobbybell"));
    // The é stays, while the 0x7F byte, the tab and the euro sign go. Characters are dropped, not
    // replaced by a blank, which is why "Lobby\rbell" closes up to one word.
    EXPECT_EQ(CleanDescription(QString::fromUtf8("Caf\xC3\xA9\x7F\t\xE2\x82\xAC!")),
              QString::fromUtf8("Caf\xC3\xA9!"));
    EXPECT_EQ(CleanDescription(QStringLiteral("Fire drill")), QStringLiteral("Fire drill"));
}

TEST(AnnouncementNames, EditRulesOfThePhraseAndDescriptionCells)
{
    // Column 2 holds the phrase and column 3 the description; column 1 refuses edits. Unchanged
    // text is refused in both editable columns, and an empty entry is accepted as a way to clear
    // the cell. A phrase is trimmed before it is checked, so " 150 " is stored as "150".
    const struct {
        int column;
        const char* old;
        const char* typed;
        bool stored;
        const char* value;
    } cases[] = {
        {2, "130", "12", false, ""},      {2, "130", "150", true, "150"}, {2, "130", "", true, ""},
        {2, "130", " 150 ", true, "150"}, {2, "130", "228", false, ""},   {2, "130", "127", false, ""},
        {2, "130", "130", false, ""},     {2, "", "1a0", false, ""},      {3, "Old", "New", true, "New"},
        {3, "Old", "Old", false, ""},     {3, "Old", "", true, ""},       {3, "", "A\rB", true, "AB"},
        {1, "x.wav", "y.wav", false, ""},
    };
    for (const auto& c : cases) {
        QString value;
        const bool stored = AcceptLocalEdit(c.column, QString::fromLatin1(c.old), QString::fromLatin1(c.typed), value);
        EXPECT_EQ(stored, c.stored) << c.column << " " << c.typed;
        // The value only counts when the edit is accepted; for refused edits the table's last
        // field is just filler.
        if (stored) {
            EXPECT_EQ(value, QString::fromLatin1(c.value)) << c.typed;
        }
    }
}

TEST(AnnouncementNames, ResultTexts)
{
    EXPECT_EQ(GetSendStatusMsg(150, QStringLiteral("0000"), 0, 0), QStringLiteral("Successful: Sent to phrase 150"));
    EXPECT_EQ(GetSendStatusMsg(150, QStringLiteral("0002"), 0, 0), QStringLiteral("Failed: Page using resources"));
    // The last argument is in seconds: 90 becomes 01:30. The 10 before it does not show up in the
    // text.
    EXPECT_EQ(GetSendStatusMsg(150, QStringLiteral("0003"), 10, 90), QStringLiteral("Failed: Flash Available 01:30"));
    EXPECT_EQ(GetSendStatusMsg(150, QStringLiteral("0004"), 0, 0), QStringLiteral("Failed: System Busy"));
    // A code without a text of its own, here 0001, ends as the bare "Failed".
    EXPECT_EQ(GetSendStatusMsg(150, QStringLiteral("0001"), 0, 0), QStringLiteral("Failed"));
    // 750 seconds are 12 minutes 30. With the flag false the same number is ignored.
    EXPECT_EQ(TimeAvailableText(true, 750), QStringLiteral("Time Available : 12:30"));
    EXPECT_EQ(TimeAvailableText(false, 750), QStringLiteral("Time Available : Unknown"));
}

TEST_F(LocalFiles, TheFolderListsItsWaveFilesWithPhrasesDescriptionsAndLengths)
{
    WriteAll(file(QStringLiteral("128.wav")), ControllerWave(16000));
    WriteAll(file(QStringLiteral("227.WAV")), ControllerWave(8000));
    WriteAll(file(QStringLiteral("greeting.wav")), QByteArray("not a wave"));
    // This file, the .raw file and the folder named like a wave must stay out of the list, which
    // leaves three rows out of the six entries made here.
    WriteAll(file(QStringLiteral(".hidden.wav")), ControllerWave(8000));
    WriteAll(file(QStringLiteral("130.raw")), QByteArray(800, 'x'));
    QDir(dir.path()).mkdir(QStringLiteral("129.wav"));
    RADescs descs = NewRADescs();
    descs[128] = QStringLiteral("Morning bell");
    // The carriage return goes into the file on purpose; the row below must show "Lockdown"
    // without it.
    descs[227] = QStringLiteral("Lock\rdown");
    ASSERT_TRUE(WriteRAFileDescs(file(kLocalDescsName), descs));

    EXPECT_TRUE(t.FillGridLocal(dir.path()));
    ASSERT_EQ(t.local.size(), 3u);
    ASSERT_TRUE(row(QStringLiteral("128.wav")));
    EXPECT_EQ(row(QStringLiteral("128.wav"))->phrase, QStringLiteral("128"));
    EXPECT_EQ(row(QStringLiteral("128.wav"))->desc, QStringLiteral("Morning bell"));
    EXPECT_EQ(row(QStringLiteral("128.wav"))->length, QStringLiteral("00:02"));
    ASSERT_TRUE(row(QStringLiteral("227.WAV")));
    EXPECT_EQ(row(QStringLiteral("227.WAV"))->phrase, QStringLiteral("227"));
    EXPECT_EQ(row(QStringLiteral("227.WAV"))->desc, QStringLiteral("Lockdown"));
    ASSERT_TRUE(row(QStringLiteral("greeting.wav")));
    // Content that is no wave does not keep a .wav file out of the list; it only leaves the length
    // empty. The phrase is empty because the name holds no number.
    EXPECT_EQ(row(QStringLiteral("greeting.wav"))->phrase, QString());
    EXPECT_EQ(row(QStringLiteral("greeting.wav"))->length, QString());
    for (const LocalRow& r : t.local)
        EXPECT_FALSE(r.checked);

    // An unreadable description file: the files are still listed.
    WriteAll(file(kLocalDescsName), QByteArray());
    QFile(file(kLocalDescsName)).setPermissions(QFileDevice::WriteOwner);
    // An account that may read any file, such as root, can still open it, so the checks only run
    // where the permission takes effect.
    if (!QFile(file(kLocalDescsName)).open(QIODevice::ReadOnly)) {
        guard.allowErrors();
        // False here reports the description file, not an empty list: the rows are there, only
        // without descriptions.
        EXPECT_FALSE(t.FillGridLocal(dir.path()));
        EXPECT_EQ(t.local.size(), 3u);
        EXPECT_EQ(row(QStringLiteral("128.wav"))->desc, QString());
    }

    // A folder that does not exist is a failure, but an empty folder name is not. Both leave the
    // list empty, so rows of the folder shown before do not linger.
    EXPECT_FALSE(t.FillGridLocal(dir.filePath(QStringLiteral("gone"))));
    EXPECT_TRUE(t.local.empty());
    EXPECT_TRUE(t.FillGridLocal(QString()));
    EXPECT_TRUE(t.local.empty());
}

TEST_F(LocalFiles, DeletingKeepsOrRemovesTheDescriptionFile)
{
    for (const char* name : {"130.wav", "131.wav", "other.wav"})
        WriteAll(file(QString::fromLatin1(name)), ControllerWave(800));
    RADescs descs = NewRADescs();
    descs[130] = QStringLiteral("One");
    descs[131] = QStringLiteral("Two");
    ASSERT_TRUE(WriteRAFileDescs(file(kLocalDescsName), descs));
    t.LocalFolder = dir.path();
    ASSERT_TRUE(t.FillGridLocal(dir.path()));
    std::vector<std::int32_t> waits;
    // Records the pauses asked for instead of sleeping through them.
    t.view.wait = [&](std::int32_t ms) { waits.push_back(ms); };

    // One of two described files: the file is rewritten without it.
    t.SetCheckLocal(index(QStringLiteral("130.wav")), true);
    // An empty text means that no deletion failed.
    EXPECT_EQ(t.DeleteLocalFiles(), QString());
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("130.wav"))));
    EXPECT_EQ(t.local.size(), 2u);
    EXPECT_EQ(waits, std::vector<std::int32_t>{1500});
    RADescs back = NewRADescs();
    ASSERT_TRUE(ReadRAFileDescs(file(kLocalDescsName), back));
    EXPECT_EQ(back[130], QString());
    EXPECT_EQ(back[131], QStringLiteral("Two"));
    // The file keeps its full size however few descriptions are left: 100 phrases of 16 bytes
    // each.
    EXPECT_EQ(ReadAll(file(kLocalDescsName)).size(), 1600);

    // The last described file: the description file goes too.
    t.SetCheckLocal(index(QStringLiteral("131.wav")), true);
    EXPECT_EQ(t.DeleteLocalFiles(), QString());
    // other.wav is still in the folder, but it has no phrase and so no description to keep the
    // file for.
    EXPECT_FALSE(QFile::exists(file(kLocalDescsName)));
    ASSERT_EQ(t.local.size(), 1u);
    EXPECT_EQ(t.local[0].file, QStringLiteral("other.wav"));

    // A file that cannot go stays with its failure text.
    WriteAll(file(QStringLiteral("140.wav")), ControllerWave(800));
    ASSERT_TRUE(t.FillGridLocal(dir.path()));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The probe really tries to delete the file. Where the folder's permissions do not hold, as
    // for root, it succeeds and the checks below are skipped.
    const bool locked = !QFile(file(QStringLiteral("140.wav"))).remove();
    if (locked) {
        t.SetCheckLocal(index(QStringLiteral("140.wav")), true);
        EXPECT_EQ(t.DeleteLocalFiles(), QStringLiteral("Unable to delete all selected files from the local directory"));
        const LocalRow* r = row(QStringLiteral("140.wav"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, QStringLiteral("Deletion Failed"));
        EXPECT_EQ(r->kind, StatusKind::Failure);
    }
    // Without the write permission back, the temporary folder could not be emptied at the end.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Stop: the rows not reached show "Canceled".
    ASSERT_TRUE(t.FillGridLocal(dir.path()));
    for (int i = 0; i < int(t.local.size()); ++i)
        t.SetCheckLocal(i, true);
    // Set before the call, so DeleteLocalFiles must not clear the flag on entry; otherwise the
    // rows would be deleted and not marked.
    t.CancelRequested = true;
    t.DeleteLocalFiles();
    for (const LocalRow& r : t.local)
        EXPECT_EQ(r.status, QStringLiteral("Canceled"));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("other.wav"))));
}

TEST_F(LocalFiles, PreviewGoesThroughTheDesktopOpener)
{
    WriteAll(file(QStringLiteral("150.wav")), ControllerWave(800));
    t.LocalFolder = dir.path();
    ASSERT_TRUE(t.FillGridLocal(dir.path()));
    QStringList opened;
    // Captured by reference, so that changing it later makes the same opener refuse.
    bool accept = true;
    t.view.openDocument = [&](const QString& p) {
        opened << p;
        return accept;
    };
    QString message, title;
    EXPECT_TRUE(t.PreviewLocalFile(0, message, title));
    EXPECT_EQ(opened, QStringList{folder() + QStringLiteral("150.wav")});

    accept = false;
    EXPECT_FALSE(t.PreviewLocalFile(0, message, title));
    EXPECT_EQ(message, QStringLiteral("The file '150.wav' cannot be previewed at this time."));
    EXPECT_EQ(title, QStringLiteral("Preview Error"));

    QFile::remove(file(QStringLiteral("150.wav")));
    // The list was not refilled after the removal, so row 0 still names the missing file.
    EXPECT_FALSE(t.PreviewLocalFile(0, message, title));
    EXPECT_EQ(message, QStringLiteral("The file '150.wav' cannot be found."));
    EXPECT_EQ(title, QStringLiteral("File Missing"));
    // Two calls for three previews: a missing file is noticed before the opener is asked.
    EXPECT_EQ(opened.size(), 2);
}
