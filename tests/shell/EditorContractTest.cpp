/*
 * Checks the rule for the recent-folder list, the test for the link window's name, and the
 * decision made when an editor is asked to unload. The unload cases run EditorQueryUnload on a
 * FakeEditor while a ContextGuard hands out the scripted answer and records what was asked. Each
 * row builds a new guard and a new editor, so answers and save counts start afresh.
 */
#include "shell/EditorContract.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace qmb::test {
namespace {

TEST(RecentListTest, AddingAFolderFollowsTheListRules)
{
    using L = std::array<QString, 4>;
    // Row two trims the folder to D, drops the d that matches it in any case and puts the new
    // spelling first. Row five leaves the list alone: A already matches the first entry, so the
    // old spelling stays.
    const struct {
        L before;
        const char* folder;
        L after;
    } cases[] = {
        {{"a", "b", "c", "d"}, "e", {"e", "a", "b", "c"}},
        {{"a", "b", "c", "d"}, "  D ", {"D", "a", "b", "c"}},
        {{"a", "b", "c", "d"}, "C", {"C", "a", "b", "d"}},
        {{"a", "b", "c", "d"}, "b", {"b", "a", "c", "d"}},
        {{"a", "b", "c", "d"}, "A", {"a", "b", "c", "d"}},
        {{" x ", "", "", ""}, "y", {"y", "x", "", ""}},
        {{"", "", "", ""}, "", {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        const L got = AddToRecentList(c.before, QString::fromLatin1(c.folder));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], c.after[i]) << '"' << c.folder << "\" entry " << i;
    }
}

TEST(RecentListTest, LinkWindowIsKnownByNameInAnyCase)
{
    for (const char* n : {"frmDate", "FrmDate", "FRMDATE"})
        EXPECT_TRUE(IsCommForm(QString::fromLatin1(n))) << n;
    for (const char* n : {"frmDates", "frmSystem", ""})
        EXPECT_FALSE(IsCommForm(QString::fromLatin1(n))) << n;
}

class FakeEditor : public IEditorWindow {
public:
    bool changed = true, ask = true, saveWorks = true;
    int saves = 0;
    bool InfoChanged() const override { return changed; }
    void SetInfoChanged(bool c) override { changed = c; }
    bool AskSave() const override { return ask; }
    void SetAskSave(bool a) override { ask = a; }
    bool SaveData() override
    {
        ++saves;
        return saveWorks;
    }
};

TEST(EditorUnloadTest, AnswersDecideWhetherTheEditorCloses)
{
    // With ask off, the queued Cancel is not used: the editor saves once and closes without a
    // question.
    const struct {
        bool ask;
        MsgAnswer answer;
        bool saveWorks;
        bool closes;
        int saves;
    } cases[] = {
        {true, MsgAnswer::Yes, true, true, 1},  {true, MsgAnswer::No, true, true, 0},
        {true, MsgAnswer::Cancel, true, false, 0}, {true, MsgAnswer::Yes, false, false, 1},
        {false, MsgAnswer::Cancel, true, true, 1},
    };
    for (const auto& c : cases) {
        ContextGuard guard;
        guard.messages.answers.push_back(c.answer);
        FakeEditor e;
        e.ask = c.ask;
        e.saveWorks = c.saveWorks;
        EXPECT_EQ(EditorQueryUnload(e, QStringLiteral("Relays")), c.closes);
        EXPECT_EQ(e.saves, c.saves);
        EXPECT_EQ(Ctx().config.UnloadCancelled, !c.closes);
        if (c.ask) {
            ASSERT_EQ(guard.messages.asked.size(), 1u);
            EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("Accept changes to Relays?"));
            EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Accept Changes"));
        } else {
            EXPECT_TRUE(guard.messages.asked.empty());
        }
        if (!c.closes) {
            // A refused close must leave asking switched on, so that the next attempt puts the
            // question again.
            EXPECT_TRUE(e.ask);
        }
        EXPECT_EQ(guard.mainWindow.updateFileSaveCalls, c.closes ? 1 : 0);
    }
}

} // namespace
} // namespace qmb::test
