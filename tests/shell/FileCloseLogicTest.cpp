// The Close and Save roads against a host that stands in for the main
// window: the paths that need an editor to refuse or a window to stay.
#include "core/State.h"
#include "shell/FileSetCommands.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace qmb::test {
namespace {

// Answers from plain fields instead of windows: a case sets what the host reports, runs a command
// and then reads the three counters.
class FakeHost : public IFileCommandHost {
public:
    QString folder;
    bool saveEnabled = true;
    bool editorsClose = true;   ///< closeAllForms succeeds
    bool editorRefuses = false; ///< closing raises UnloadCancelled (an editor's question was cancelled)
    QString saveWindowAnswer;   ///< what the Save Files window gives back
    int closedState = 0, saveWindows = 0, sends = 0;

    QString CurrentFolder() const override { return folder; }
    void SetCurrentFolder(const QString& f) override { folder = f; }
    bool SaveEnabled() const override { return saveEnabled; }
    // There are two ways to fail. With editorRefuses the flag is raised here; with editorsClose
    // false it is not, so a flag found afterwards in that case was raised by the command under
    // test.
    bool closeAllForms(int, bool, bool) override
    {
        if (editorRefuses)
            Ctx().config.UnloadCancelled = true;
        return editorsClose && !editorRefuses;
    }
    bool FormsAllClosed(int) const override { return editorsClose && !editorRefuses; }
    bool SaveAllOpenChildren() override { return true; }
    // Emptying the folder is part of reaching the closed state. A count of zero afterwards means
    // that the close stopped before this step.
    void FileClose_DoMenu_Options() override
    {
        ++closedState;
        folder.clear();
    }
    void UpdateFileSaveOption() override {}
    void AddMRU(const QString&) override {}
    void SetStatusMsg(const QString&) override {}
    void SetBusy(bool) override {}
    void SetFolderCaption(const QString&) override {}
    QString ShowSaveFiles(const QString&) override
    {
        ++saveWindows;
        return saveWindowAnswer;
    }
    bool SendFolder(const QString&) override
    {
        ++sends;
        return false;
    }
    void Disconnect() override {}
};

TEST(FileCloseLogic, AnEditorThatRefusesToCloseStopsCloseAfterYes)
{
    ContextGuard guard;
    FakeHost host;
    host.folder = QStringLiteral("/sets/school/");
    host.editorRefuses = true;
    guard.messages.answers = {MsgAnswer::Yes};
    FileClose(host, true);
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_EQ(host.closedState, 0);
    EXPECT_EQ(guard.messages.asked.size(), 1u) << "no further question";
    EXPECT_EQ(host.saveWindows, 0);
}

TEST(FileCloseLogic, NoWithAWindowThatStaysKeepsTheConfiguration)
{
    ContextGuard guard;
    FakeHost host;
    host.folder = QStringLiteral("/sets/school/");
    host.editorsClose = false;
    guard.messages.answers = {MsgAnswer::No};
    FileClose(host, true);
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_EQ(host.closedState, 0);
}

TEST(FileCloseLogic, ANewConfigurationClosedWithNoIsNotOfferedToTheController)
{
    ContextGuard guard;
    // The link is up and the folder is empty, so the missing folder is what keeps the send
    // question away.
    Ctx().link.Connected = true;
    FakeHost host;
    guard.messages.answers = {MsgAnswer::No};
    FileClose(host, true);
    EXPECT_FALSE(Ctx().config.UnloadCancelled);
    EXPECT_EQ(host.closedState, 1);
    EXPECT_EQ(guard.messages.texts(), QStringList{QStringLiteral("Do you want to save changes to New System?")});
    EXPECT_EQ(host.sends, 0);
}

TEST(FileCloseLogic, NothingChangedWithAControllerStillOffersTheFolder)
{
    ContextGuard guard;
    Ctx().link.Connected = true;
    FakeHost host;
    host.folder = QStringLiteral("/sets/school/");
    // Nothing to save means no save question, so the single Yes in the script answers the offer to
    // send.
    host.saveEnabled = false;
    guard.messages.answers = {MsgAnswer::Yes};
    FileClose(host, true);
    EXPECT_EQ(guard.messages.texts(),
              QStringList{QStringLiteral("Do you want to send the files /sets/school/ to the system?")});
    EXPECT_EQ(host.sends, 1);
    // Not when the caller closes for a transfer of its own.
    FakeHost again;
    // The first close emptied host.folder, so the path is assigned anew instead of being copied
    // from there.
    again.folder = host.folder = QStringLiteral("/sets/school/");
    again.saveEnabled = false;
    // The link is still up and a folder is set; the second argument is what suppresses the offer
    // here.
    FileClose(again, false);
    EXPECT_EQ(again.sends, 0);
}

TEST(FileCloseLogic, SaveOfANewConfigurationCancelledInTheWindowChangesNothing)
{
    ContextGuard guard;
    Ctx().config.DataChanged = true;
    FakeHost host;
    // The window gives back an empty folder, which ends the save before the changed flag or the
    // current folder is touched.
    EXPECT_FALSE(PerformSaveFiles(host, false, false));
    EXPECT_EQ(host.saveWindows, 1);
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_TRUE(host.folder.isEmpty());

    host.saveWindowAnswer = QStringLiteral("/sets/new/");
    // The fake writes nothing and leaves the context alone, so clearing DataChanged and recording
    // the folder in CurDataDir is the command's own work.
    EXPECT_TRUE(PerformSaveFiles(host, true, false));
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(host.folder, QStringLiteral("/sets/new/"));
    EXPECT_EQ(Ctx().config.CurDataDir, QStringLiteral("/sets/new/"));
}

} // namespace
} // namespace qmb::test
