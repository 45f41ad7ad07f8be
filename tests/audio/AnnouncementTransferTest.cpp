// The controller side of the announcement transfer against the tests' FTP
// server and the simulated controller's type-5 replies: the controller's
// lists and time available, sending, receiving, deleting and previewing.
#include "audio/AnnouncementTransfer.h"
#include "audio/FtpLinkFixture.h"
#include "link/LinkFixture.h"
#include "link/LinkSession.h"
#include "link/clsFTP.h"
#include "link/modQMBCommands.h"
#include "startup/Settings.h"
#include "support/FtpServer.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

using namespace qmb;
using namespace qmb::test;

namespace
{

// Byte i is (7 * i + seed) modulo 256, so seed 1 starts 1, 8, 15 and seed 5 starts 5, 12, 19. The
// changing bytes let a comparison catch shifted, cut or swapped data, which a constant fill would
// not.
QByteArray Samples(int n, char seed = 1)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) & 0xFF);
    return b;
}

// What one phrase has in the controller's lists. The size counts bytes of sound without a wave
// header, and 8000 of them show as one second.
struct Announcement {
    qint32 size = 0;
    QByteArray desc;
};

class AnnouncementTransferTest : public FtpLinkTest
{
  protected:
    void SetUp() override
    {
        FtpLinkTest::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failed base set-up would
        // otherwise carry on here and use a simulator that may not be there.
        if (HasFatalFailure())
            return;
        t = std::make_unique<AnnouncementTransfer>(cache.path());
        t->SystemIP = QStringLiteral("127.0.0.1");
        t->SystemPasswd = QStringLiteral("1234");
        t->LocalFolder = local.path();
        // Pauses are skipped to keep the tests from really sleeping.
        t->view.wait = [](std::int32_t) {};
        // Drops what the set-up itself sent, so that the tests see only their own commands.
        sim->log.clear();
    }
    void TearDown() override
    {
        // The transfer goes first, while the link and the server of the base fixture still exist.
        t.reset();
        FtpLinkTest::TearDown();
    }
    QString localFile(const QString& name) const { return local.filePath(name); }

    /// The controller's three lists for these announcements (and any raw slot bytes given).
    void putLists(const std::map<int, Announcement>& present, const std::map<int, QByteArray>& rawSlots = {})
    {
        // Each list has 100 slots, one for each phrase from 128 to 227: 4 bytes for a name, 4 for
        // a size and 16 for a description. Phrase 130 is slot 2, so its name and size start at
        // byte 8 and its description at byte 32. Unused slots stay zero.
        QByteArray names(400, '\0'), sizes(400, '\0'), descs(1600, '\0');
        for (const auto& [phrase, a] : present) {
            const int k = phrase - 128;
            names.replace(4 * k, 3, QByteArray::number(phrase));
            for (int i = 0; i < 4; ++i)
                sizes[4 * k + i] = char((quint32(a.size) >> (8 * i)) & 0xFF);
            // Overwrites in place, so a description must not be longer than 16 bytes or it would
            // run into the next slot.
            descs.replace(16 * k, int(a.desc.size()), a.desc);
        }
        // Keyed by slot number, not by phrase, and written last so that the given bytes win over a
        // name set above.
        for (const auto& [k, bytes] : rawSlots)
            names.replace(4 * k, int(bytes.size()), bytes);
        PutFile(rootFile(QStringLiteral("mnt/audio/racFileNames")), names);
        PutFile(rootFile(QStringLiteral("mnt/audio/racFileSizes")), sizes);
        PutFile(rootFile(QStringLiteral("mnt/audio/racFileDescs")), descs);
    }
    /// A local controller wave of n samples; answers its row.
    int addLocal(const QString& name, int samples)
    {
        PutFile(localFile(name), clsAudio::ControllerWaveHeader(samples) + Samples(samples));
        // The whole folder is listed again, so row numbers from earlier calls may no longer fit.
        // Add the files first and call aim() afterwards.
        t->FillGridLocal(local.path());
        int found = -1;
        for (int i = 0; i < int(t->local.size()); ++i)
            if (t->local[i].file == name)
                found = i;
        return found;
    }
    // Writes the cells directly, past the edit rules of AcceptLocalEdit, so a test can hand the
    // send a description that typing would have cleaned.
    void aim(int index, const QString& phrase, const QString& desc)
    {
        t->local[std::size_t(index)].phrase = phrase;
        t->local[std::size_t(index)].desc = desc;
        t->SetCheckLocal(index, true);
    }
    // Matches the announce (600) and commit (601) lines of a phrase between 100 and 299, written
    // with a leading zero. The question for the time available, 600 followed by zeros, does not
    // match, nor do the 610 delete lines.
    QStringList audioLines() const { return sim->lines().filter(QRegularExpression(QStringLiteral("^60[01]0[12]"))); }
    // The server's command record grows until clearCommands() is called, so clear it first when
    // only the fetches of a later step matter.
    bool fetchedLists() const { return server.commands().contains(QStringLiteral("RETR /mnt/audio/racFileNames")); }
    // Looks for local copies of the controller's lists; a refresh has to remove them whether it
    // succeeds or not.
    QStringList scratchLeft() const
    {
        return QDir(data.filePath(QString())).entryList({QStringLiteral("racFile*")}, QDir::Files);
    }

    QTemporaryDir local;
    QTemporaryDir cache;
    std::unique_ptr<AnnouncementTransfer> t;
};

} // namespace

TEST_F(AnnouncementTransferTest, TheControllerListShowsThePresentSlotsAndTheTimeAvailable)
{
    // Slot 12 belongs to phrase 140 but is named "141", and slot 22 holds "1x0". Neither may
    // appear: a slot counts only when its name is its own phrase number. Phrase 200 has size 0 and
    // is still listed, with its control byte removed.
    putLists({{130, {8000, "Welcome"}}, {200, {0, "Closing\x01"}}}, {{12, QByteArray("141")}, {22, QByteArray("1x0")}});
    // The last four digits are minutes and seconds: 1230 reads as 12:30. The first four are the
    // result code.
    sim->config.audioReply = QStringLiteral("000004511230");
    EXPECT_TRUE(t->RefreshSystemFiles());
    ASSERT_EQ(t->system.size(), 2u);
    EXPECT_EQ(t->system[0].phrase, 130);
    EXPECT_EQ(t->system[0].desc, QStringLiteral("Welcome"));
    EXPECT_EQ(t->system[0].length, QStringLiteral("00:01"));
    EXPECT_EQ(t->system[1].phrase, 200);
    EXPECT_EQ(t->system[1].desc, QStringLiteral("Closing"));
    EXPECT_EQ(t->system[1].length, QStringLiteral("00:00"));
    EXPECT_TRUE(t->DescsRead);
    EXPECT_EQ(t->TimeAvailable, QStringLiteral("Time Available : 12:30"));
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("600000000000000")));
    EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(' ').toStdString();

    // No description list: the rows stay, without descriptions, and Edit is off.
    QFile::remove(rootFile(QStringLiteral("mnt/audio/racFileDescs")));
    // The x spoils the last four digits, so the time has to show as unknown instead of a number
    // read halfway.
    sim->config.audioReply = QStringLiteral("00000451123x");
    // False although both rows were read: one missing list is enough to fail the refresh, but it
    // does not empty the grid.
    EXPECT_FALSE(t->RefreshSystemFiles());
    ASSERT_EQ(t->system.size(), 2u);
    EXPECT_EQ(t->system[0].desc, QString());
    EXPECT_FALSE(t->DescsRead);
    EXPECT_EQ(t->TimeAvailable, QStringLiteral("Time Available : Unknown"));
    EXPECT_TRUE(scratchLeft().isEmpty());

    // No address: no FTP at all and an empty list.
    const int sessions = server.sessions();
    t->SystemIP = QStringLiteral("0.0.0.0");
    EXPECT_FALSE(t->RefreshSystemFiles());
    EXPECT_TRUE(t->system.empty());
    EXPECT_EQ(server.sessions(), sessions);
    EXPECT_TRUE(scratchLeft().isEmpty());
}

TEST_F(AnnouncementTransferTest, ASendAnnouncesPutsAndCommits)
{
    putLists({{150, {800, "Hello"}}});
    const int row = addLocal(QStringLiteral("150.wav"), 800);
    ASSERT_GE(row, 0);
    aim(row, QStringLiteral("150"), QStringLiteral("Hello"));
    QString message;
    EXPECT_TRUE(t->SendFilesToSystem(message)) << message.toStdString();
    EXPECT_EQ(message, QString());
    const QStringList lines = audioLines();
    ASSERT_EQ(lines.size(), 2);
    // The line is 600, the phrase in four digits, the size in eight hexadecimal digits and the
    // description. 800 samples are 0x320, so the wave header is not counted. The commit line
    // differs only in starting with 601.
    EXPECT_EQ(lines[0], QStringLiteral("600015000000320Hello"));
    EXPECT_EQ(lines[1], QStringLiteral("601015000000320Hello"));
    // Only the bare samples are uploaded; the wave header stays behind.
    EXPECT_EQ(FileBytes(rootFile(QStringLiteral("tmp/150.ra"))), Samples(800));
    const int put = int(server.commands().indexOf(QStringLiteral("STOR /tmp/150.ra")));
    EXPECT_GE(put, 0);
    EXPECT_EQ(t->local[std::size_t(row)].status, QStringLiteral("Successful: Sent to phrase 150"));
    EXPECT_EQ(t->local[std::size_t(row)].kind, StatusKind::Success);
    EXPECT_FALSE(t->local[std::size_t(row)].checked);
    // Something was stored: the controller list is fetched again.
    EXPECT_TRUE(fetchedLists());
    ASSERT_EQ(t->system.size(), 1u);
    // A file named after its phrase keeps its description in the local file.
    EXPECT_EQ(t->LocalFileDescs[150], QStringLiteral("Hello"));
    RADescs back = NewRADescs();
    ASSERT_TRUE(ReadRAFileDescs(localFile(kLocalDescsName), back));
    EXPECT_EQ(back[150], QStringLiteral("Hello"));
    // One description still fills the full 100 slots of 16 bytes.
    EXPECT_EQ(FileBytes(localFile(kLocalDescsName)).size(), 1600);
    QDir cacheDir(cache.path());
    // The file converted for the upload must not be left in the cache folder after the send.
    EXPECT_TRUE(cacheDir.entryList(QDir::Files).isEmpty()) << cacheDir.entryList(QDir::Files).join(' ').toStdString();

    // The same file sent to another phrase leaves the local descriptions alone.
    server.clearCommands();
    // The local description goes by the number in the file's name, not by the phrase it is sent
    // to. 150.wav sent to 151 therefore changes neither entry 150 nor entry 151.
    aim(row, QStringLiteral("151"), QStringLiteral("Other"));
    EXPECT_TRUE(t->SendFilesToSystem(message));
    EXPECT_EQ(t->LocalFileDescs[150], QStringLiteral("Hello"));
    EXPECT_EQ(t->LocalFileDescs[151], QString());
}

TEST_F(AnnouncementTransferTest, EachRefusalOfASendHasItsText)
{
    putLists({});
    const int row = addLocal(QStringLiteral("150.wav"), 800);
    FtpServer::Config dropped;
    // Far less than the 800 bytes to upload, so the connection breaks in the middle of the file.
    dropped.dropAfterBytes = 10;
    const struct {
        const char* name;
        // One reply for each command, in order, with the result code in the first four digits.
        // "commit busy" needs two: 0000 lets the announcement through, then 0004 refuses the
        // commit.
        QStringList replies;
        bool drop;
        const char* text;
        // Whether the upload and the commit line are expected. A refused announcement stops before
        // both, and a broken upload stops before the commit.
        bool put;
        bool commit;
    } cases[] = {
        {"busy", {"000401000200"}, false, "Failed: System Busy", false, false},
        {"no space", {"000305000130"}, false, "Failed: Flash Available 01:30", false, false},
        {"page", {"000201000200"}, false, "Failed: Page using resources", false, false},
        {"put fails", {"000001000200"}, true, "Failed: Transfer Error", true, false},
        {"commit busy", {"000001000200", "000401000200"}, false, "Failed: System Busy", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->log.clear();
        server.clearCommands();
        // Set on each pass, so the dropped connection of one case does not carry over into the
        // next.
        server.setConfig(c.drop ? dropped : FtpServer::Config{});
        sim->config.audioReplies = c.replies;
        aim(row, QStringLiteral("150"), QString());
        QString message;
        EXPECT_FALSE(t->SendFilesToSystem(message));
        EXPECT_EQ(message, QStringLiteral("Unable to send all selected files to the system"));
        EXPECT_EQ(t->local[std::size_t(row)].status, QString::fromLatin1(c.text));
        EXPECT_EQ(t->local[std::size_t(row)].kind, StatusKind::Failure);
        // A failed row stays checked, whereas a sent one loses its check.
        EXPECT_TRUE(t->local[std::size_t(row)].checked);
        EXPECT_EQ(server.commands().contains(QStringLiteral("STOR /tmp/150.ra")), c.put);
        EXPECT_EQ(!sim->lines().filter(QStringLiteral("6010150")).isEmpty(), c.commit);
        // Nothing stored: the controller list is not fetched again.
        EXPECT_FALSE(fetchedLists());
    }
}

TEST_F(AnnouncementTransferTest, ThreeRowsWithAFailureInTheMiddle)
{
    putLists({});
    addLocal(QStringLiteral("130.wav"), 400);
    addLocal(QStringLiteral("131.wav"), 400);
    addLocal(QStringLiteral("132.wav"), 400);
    // The checks below go by row number, so the rows are put in name order first: 130, 131, 132.
    std::sort(t->local.begin(), t->local.end(), [](const LocalRow& a, const LocalRow& b) { return a.file < b.file; });
    for (int i = 0; i < 3; ++i)
        aim(i, t->local[std::size_t(i)].phrase, QString());
    // Five replies for three files: announce and commit for 130, the refused announcement for 131,
    // then announce and commit for 132. A refused row takes only one, so one reply more or less
    // would shift the results of the rows after it.
    sim->config.audioReplies = {QStringLiteral("000001000200"), QStringLiteral("000001000200"),
                                QStringLiteral("000401000200"), QStringLiteral("000001000200"),
                                QStringLiteral("000001000200")};
    QStringList status;
    t->view.statusLine = [&](const QString& s) { status << s; };
    QString message;
    // One failure makes the whole send answer false, although the rows before and after it went
    // through. The lists are still fetched again because something was stored.
    EXPECT_FALSE(t->SendFilesToSystem(message));
    EXPECT_EQ(message, QStringLiteral("Unable to send all selected files to the system"));
    EXPECT_EQ(t->local[0].status, QStringLiteral("Successful: Sent to phrase 130"));
    EXPECT_EQ(t->local[1].status, QStringLiteral("Failed: System Busy"));
    EXPECT_EQ(t->local[2].status, QStringLiteral("Successful: Sent to phrase 132"));
    EXPECT_EQ(t->local[0].kind, StatusKind::Success);
    EXPECT_EQ(t->local[1].kind, StatusKind::Failure);
    EXPECT_FALSE(t->local[0].checked);
    EXPECT_TRUE(t->local[1].checked);
    EXPECT_FALSE(t->local[2].checked);
    EXPECT_TRUE(status.contains(QStringLiteral("Building list of system files...")));
    EXPECT_TRUE(fetchedLists());
    // The refusal came at the announcement, so this file must not be uploaded.
    EXPECT_FALSE(server.commands().contains(QStringLiteral("STOR /tmp/131.ra")));
}

TEST_F(AnnouncementTransferTest, StopMarksTheLaterRowsCanceled)
{
    putLists({});
    for (const char* name : {"140.wav", "141.wav", "142.wav", "143.wav"})
        addLocal(QString::fromLatin1(name), 4000);
    std::sort(t->local.begin(), t->local.end(), [](const LocalRow& a, const LocalRow& b) { return a.file < b.file; });
    for (int i = 0; i < 4; ++i)
        aim(i, t->local[std::size_t(i)].phrase, QString());
    // Stop while the second file is on its way.
    t->view.rowChanged = [&](ListSide side, int i) {
        if (side == ListSide::Local && i == 1 && t->local[1].status == QStringLiteral("Sending to phrase 141"))
            t->Cancel();
    };
    QString message;
    EXPECT_FALSE(t->SendFilesToSystem(message));
    EXPECT_EQ(t->local[0].status, QStringLiteral("Successful: Sent to phrase 140"));
    // The row under way ends as a transfer error; "Canceled" is kept for rows that were not
    // started.
    EXPECT_EQ(t->local[1].status, QStringLiteral("Failed: Transfer Error"));
    EXPECT_EQ(t->local[2].status, QStringLiteral("Canceled"));
    EXPECT_EQ(t->local[3].status, QStringLiteral("Canceled"));
    EXPECT_EQ(t->local[3].kind, StatusKind::Failure);
    // 141 was announced but must not be committed, and nothing at all may be sent for 142 and 143.
    EXPECT_FALSE(sim->lines().filter(QStringLiteral("6000141")).isEmpty());
    EXPECT_TRUE(sim->lines().filter(QStringLiteral("6010141")).isEmpty());
    EXPECT_TRUE(sim->lines().filter(QStringLiteral("6000142")).isEmpty());
    EXPECT_TRUE(sim->lines().filter(QStringLiteral("6000143")).isEmpty());
}

TEST_F(AnnouncementTransferTest, ADescriptionWithAControlByteIsSentCleaned)
{
    putLists({});
    const int row = addLocal(QStringLiteral("150.wav"), 80);
    // Placed in the row unfiltered, so the cleaning has to happen during the send itself.
    aim(row, QStringLiteral("150"), QStringLiteral("Fire\rdrill\x7F"));
    QString message;
    EXPECT_TRUE(t->SendFilesToSystem(message)) << message.toStdString();
    const QStringList lines = audioLines();
    ASSERT_EQ(lines.size(), 2);
    // 80 samples are 0x50, and the description closes up to "Firedrill".
    EXPECT_EQ(lines[0], QStringLiteral("600015000000050Firedrill"));
    // A carriage return left in the text would end the command early, and the rest would arrive as
    // a line of its own starting with "drill".
    for (const QString& l : sim->lines())
        EXPECT_FALSE(l.startsWith(QStringLiteral("drill"))) << l.toStdString();
}

TEST_F(AnnouncementTransferTest, ReceivingTurnsAnnouncementsIntoWaveFiles)
{
    // 201 is in the lists, but no 201.ra is put on the server, so its transfer has to fail while
    // 200 succeeds.
    putLists({{200, {8000, "Evening"}}, {201, {800, "Gone"}}});
    PutFile(rootFile(QStringLiteral("mnt/audio/200.ra")), Samples(8000, 5));
    // A local file of the same name is already there and has to be replaced completely.
    PutFile(localFile(QStringLiteral("200.wav")), QByteArray("old"));
    ASSERT_TRUE(t->RefreshSystemFiles());
    ASSERT_EQ(t->system.size(), 2u);
    t->SetCheckSystem(0, true);
    t->SetCheckSystem(1, true);
    // The refresh above fetched the lists; without clearing, the check at the end would find that
    // fetch.
    server.clearCommands();
    QString message;
    EXPECT_FALSE(t->ReceiveFilesFromSystem(message));
    EXPECT_EQ(message, QStringLiteral("Unable to receive all selected files from the system"));
    // A header for the received size is put in front of the raw samples, which makes the result a
    // playable wave.
    EXPECT_EQ(FileBytes(localFile(QStringLiteral("200.wav"))), clsAudio::ControllerWaveHeader(8000) + Samples(8000, 5));
    EXPECT_EQ(t->system[0].status, QStringLiteral("Successful"));
    EXPECT_FALSE(t->system[0].checked);
    EXPECT_EQ(t->system[1].status, QStringLiteral("Failed: Transfer Error"));
    EXPECT_TRUE(t->system[1].checked);
    // The local list shows the new file with the controller's description.
    ASSERT_EQ(t->local.size(), 1u);
    EXPECT_EQ(t->local[0].file, QStringLiteral("200.wav"));
    EXPECT_EQ(t->local[0].desc, QStringLiteral("Evening"));
    EXPECT_EQ(t->local[0].length, QStringLiteral("00:01"));
    RADescs back = NewRADescs();
    ASSERT_TRUE(ReadRAFileDescs(localFile(kLocalDescsName), back));
    EXPECT_EQ(back[200], QStringLiteral("Evening"));
    // The controller's lists are not fetched again.
    EXPECT_FALSE(fetchedLists());
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(AnnouncementTransferTest, DeletingRemovesTheCheckedRows)
{
    putLists({{130, {800, "A"}}, {140, {800, "B"}}, {200, {800, "C"}}});
    ASSERT_TRUE(t->RefreshSystemFiles());
    ASSERT_EQ(t->system.size(), 3u);
    server.clearCommands();
    sim->log.clear();
    t->SetCheckSystem(0, true);
    t->SetCheckSystem(2, true);
    QString message;
    EXPECT_TRUE(t->DeleteSystemFiles(message));
    // The delete command is 610 and the phrase in three digits, unlike the four digits of the 600
    // and 601 lines.
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("610130")));
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("610200")));
    EXPECT_FALSE(sim->lines().contains(QStringLiteral("610140")));
    // The deleted rows leave the list, so 140 moves up to row 0, the row the refused delete below
    // has to check.
    ASSERT_EQ(t->system.size(), 1u);
    EXPECT_EQ(t->system[0].phrase, 140);
    EXPECT_FALSE(t->SystemFileUsed[130]);
    EXPECT_EQ(t->SystemFileDescs[200], QString());
    // The time available is asked again; the lists are not fetched again.
    EXPECT_EQ(sim->lines().last(), QStringLiteral("600000000000000"));
    EXPECT_FALSE(fetchedLists());

    // A refused delete leaves the row checked with its failure.
    CommandFault refused;
    refused.wrongPrompt = QByteArray("?");
    refused.always = true;
    // Tied to the exact line for phrase 140, the one row that is left.
    sim->setFault(QStringLiteral("610140"), refused);
    t->SetCheckSystem(0, true);
    EXPECT_FALSE(t->DeleteSystemFiles(message));
    ASSERT_EQ(t->system.size(), 1u);
    EXPECT_EQ(t->system[0].status, QStringLiteral("Deletion Failed"));
    EXPECT_TRUE(t->system[0].checked);
    // The phrase still counts as used, since the controller did not confirm the delete.
    EXPECT_TRUE(t->SystemFileUsed[140]);
}

TEST_F(AnnouncementTransferTest, PreviewFetchesConvertsAndOpens)
{
    putLists({{130, {800, "A"}}, {131, {800, "B"}}});
    // Only 130 has its sound file on the server; 131 is just listed, which makes its preview fail.
    PutFile(rootFile(QStringLiteral("mnt/audio/130.ra")), Samples(800));
    ASSERT_TRUE(t->RefreshSystemFiles());
    QStringList opened;
    t->view.openDocument = [&](const QString& p) {
        opened << p;
        return true;
    };
    QString message;
    // Takes the row and its phrase side by side, and the two have to belong together: row 0 is
    // 130, row 1 is 131.
    EXPECT_TRUE(t->PreviewSystemFile(0, 130, message));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], t->Audio().GetPreviewFileName(130));
    // The opener gets a complete wave, header and samples, not the raw file as fetched.
    EXPECT_EQ(FileBytes(opened[0]), clsAudio::ControllerWaveHeader(800) + Samples(800));
    // A preview that worked leaves no text in the row; a failed one does, as the checks below
    // show.
    EXPECT_EQ(t->system[0].status, QString());

    EXPECT_FALSE(t->PreviewSystemFile(1, 131, message));
    EXPECT_EQ(message, QStringLiteral("Unable to generate preview for Phrase 131"));
    EXPECT_EQ(t->system[1].status, QStringLiteral("Failed: Transfer Error"));
    EXPECT_EQ(t->system[1].kind, StatusKind::Failure);
}
