// The frame every option window shares, checked on each of them: loading
// makes no edit, OK saves without asking, the close box asks, Cancel drops
// the edits, and a save that fails keeps the window open with its edits.
#include "WindowFixture.h"

#include "core/StoreEdits.h"
#include "editors/features/ui/frmInitTones.h"
#include "editors/features/ui/frmSystemFeatures.h"
#include "shell/EditorContract.h"
#include "shell/ui/OptionWindow.h"

#include <QTabWidget>

namespace qmb::test
{
namespace
{

/// One option window: its menu item, object name, one edit and the
/// stored value that the edit changes.
struct OptionCase {
    const char* item;
    // Also used as the name of the test instance, so it must be unique and a valid test name.
    const char* window;
    const char* table; ///< the table its save writes
    // Must change the stored value whatever it was before, as the tests compare the text before
    // and after the save.
    std::function<void(QWidget*)> edit;
    // Reads the database and not the window, as text, so that numbers and strings compare alike.
    std::function<QString(const Db&)> stored;
};

// The column name is put into the statement as text because SQL cannot bind a column name as a
// parameter.
QString miscText(const Db& db, const char* field)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM MISC").arg(QLatin1String(field))).toString();
}

// A function rather than a global object, so it can be called while the suites are being
// registered, before main runs. The position in the list is the test parameter. A new option
// window needs just one more entry here.
std::vector<OptionCase> Cases()
{
    return {
        {"mnuSystemFeatures", "frmSystemFeatures", "FILETYPE",
         [](QWidget* w) {
             // chkAux is an array member, reached through the window's own class; the check boxes
             // of other cases are found by their object names.
             QCheckBox* aux = dynamic_cast<frmSystemFeatures*>(w)->chkAux[1];
             aux->setChecked(!aux->isChecked());
         },
         [](const Db& db) {
             return db.scalar(QStringLiteral("SELECT Byte3 FROM FILETYPE WHERE FileNo=2")).toString();
         }},
        {"mnuEmergency", "frmEmergency", "MISC",
         [](QWidget* w) {
             auto* c = w->findChild<QCheckBox*>(QStringLiteral("ckTransfer"));
             c->setChecked(!c->isChecked());
         },
         [](const Db& db) { return miscText(db, "EmerXFer2Paging"); }},
        {"mnuQueueTimeout", "frmQueueTimeout", "MISC",
         [](QWidget* w) { w->findChild<QComboBox*>(QStringLiteral("cboTimeout"))->setCurrentIndex(41); },
         [](const Db& db) { return miscText(db, "EmerTimeOut"); }},
        {"mnuSystemInfo", "frmQuoSystemInfo", "MISC",
         [](QWidget* w) { w->findChild<QLineEdit*>(QStringLiteral("txtID"))->setText(QStringLiteral("ABCD1234")); },
         [](const Db& db) { return miscText(db, "SystemID"); }},
        {"mnuInitializeTones", "frmInitTones", "PROGRAMTONERATES",
         [](QWidget* w) {
             QComboBox* c = dynamic_cast<frmInitTones*>(w)->cboTone[0];
             // Picks an entry that is not the current one: from 1 it goes to 2, from anything else
             // to 1.
             c->setCurrentIndex(c->currentIndex() == 1 ? 2 : 1);
         },
         [](const Db& db) {
             return db.scalar(QStringLiteral("SELECT Type FROM PROGRAMTONERATES WHERE ProgramToneRatesId=1"))
                 .toString();
         }},
        {"mnuToneControl", "frmToneControl", "MISC",
         [](QWidget* w) {
             auto* c = w->findChild<QCheckBox*>(QStringLiteral("ConfirmationTone"));
             c->setChecked(!c->isChecked());
         },
         [](const Db& db) { return miscText(db, "ConfTone"); }},
    };
}

// Each test runs once for each entry of Cases(), with the parameter as the index.
class OptionFrame : public WindowFixture, public ::testing::WithParamInterface<int>
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The defaults give a type 4 system in the newer format without phone cards, the same
        // start for each window.
        openConfig();
    }
    // A copy, since the list that Cases() returns is gone at the end of this statement. The
    // parameter is already set when the fixture is constructed, so it can be read in an
    // initializer.
    OptionCase c = Cases()[std::size_t(GetParam())];
    OptionWindow* openIt() { return open<OptionWindow>(c.item, c.window); }
    QString stored() const { return c.stored(db); }
};

TEST_P(OptionFrame, OpensCleanAndBringsTheSameInstanceForward)
{
    const QString before = stored();
    OptionWindow* w = openIt();
    ASSERT_NE(w, nullptr) << c.window;
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_FALSE(w->cmdApply->isEnabled());
    EXPECT_TRUE(w->AskSave());
    // Choosing the menu item a second time must give back the same pointer, and the main window
    // must still have one child.
    EXPECT_EQ(open<OptionWindow>(c.item, c.window), w);
    EXPECT_EQ(main->Children().size(), 1);
    EXPECT_EQ(guard.mainWindow.statusMessages.size(), 0); // the main window took the status texts
    // Filling the controls while loading must neither write to the database nor mark the
    // configuration as changed.
    EXPECT_EQ(stored(), before);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_P(OptionFrame, AnEditEnablesApplyAndApplyStoresAndStaysOpen)
{
    OptionWindow* w = openIt();
    ASSERT_NE(w, nullptr);
    // Taken before the edit, so the comparison after Apply shows that the click wrote something.
    const QString before = stored();
    c.edit(w);
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_TRUE(w->cmdApply->isEnabled());
    w->cmdApply->click();
    EXPECT_FALSE(w->InfoChanged());
    EXPECT_FALSE(w->cmdApply->isEnabled());
    EXPECT_NE(stored(), before);
    EXPECT_TRUE(Ctx().config.DataChanged);
    EXPECT_TRUE(isOpen(c.window));
    EXPECT_TRUE(guard.messages.asked.empty());
}

TEST_P(OptionFrame, OkSavesWithoutAQuestionAndCloses)
{
    OptionWindow* w = openIt();
    ASSERT_NE(w, nullptr);
    const QString before = stored();
    c.edit(w);
    w->cmdOK->click();
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
    // The window is gone from here on, so the remaining checks use the database and the
    // configuration, not w.
    EXPECT_FALSE(isOpen(c.window));
    EXPECT_NE(stored(), before);
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_P(OptionFrame, TheCloseBoxAsksAndItsCancelKeepsTheWindow)
{
    OptionWindow* w = openIt();
    ASSERT_NE(w, nullptr);
    const QString before = stored();
    c.edit(w);
    // The answer is set before closing, because the question is asked and answered inside close().
    guard.messages.answers = {MsgAnswer::Cancel};
    subOf(w)->close();
    // Must hold before the first question is read by index.
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("Accept changes to ") + w->windowTitle() + QLatin1Char('?'));
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Accept Changes"));
    EXPECT_TRUE(isOpen(c.window));
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_TRUE(w->cmdApply->isEnabled());
    // The refused close is also noted in the configuration, not just by the window staying open.
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_EQ(stored(), before);

    // The edit is still pending, so the same window can be closed again; with Yes it saves and
    // goes.
    guard.messages.answers = {MsgAnswer::Yes};
    subOf(w)->close();
    EXPECT_FALSE(isOpen(c.window));
    EXPECT_NE(stored(), before);
}

TEST_P(OptionFrame, CancelDropsTheEditsWithoutAQuestion)
{
    OptionWindow* w = openIt();
    ASSERT_NE(w, nullptr);
    const QString before = stored();
    c.edit(w);
    w->cmdCancel->click();
    EXPECT_TRUE(guard.messages.asked.empty());
    EXPECT_FALSE(isOpen(c.window));
    EXPECT_EQ(stored(), before);
    // The Cancel button sets the same flag as a cancelled close question, although here the window
    // does close.
    EXPECT_TRUE(Ctx().config.UnloadCancelled);
    EXPECT_FALSE(Ctx().config.DataChanged);
}

TEST_P(OptionFrame, AFailedWriteKeepsTheWindowOpenWithItsEdits)
{
    // The write below is meant to fail and report an error, so the guard is told beforehand.
    guard.allowErrors();
    OptionWindow* w = openIt();
    ASSERT_NE(w, nullptr);
    const QString before = stored();
    c.edit(w);
    // Comes after the edit, so that the save is what fails. If the case named a table that its
    // save does not write, OK would succeed and the test would fail.
    failWrites(c.table);
    w->cmdOK->click();
    EXPECT_TRUE(isOpen(c.window));
    EXPECT_TRUE(w->InfoChanged());
    EXPECT_TRUE(w->cmdApply->isEnabled());
    // Reads the same as on a freshly opened window, although OK, which closes without asking, was
    // clicked.
    EXPECT_TRUE(w->AskSave());
    EXPECT_FALSE(Ctx().config.DataChanged);
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(guard.messages.texts().contains(StoreFailedText()));
    EXPECT_FALSE(w->SaveData()); // the main window's save of all editors hears the failure too
    // Cancel writes nothing, so it closes the window even while writes still fail.
    w->cmdCancel->click();
    EXPECT_FALSE(isOpen(c.window));
}

// The end of the range is exclusive, and the count comes from the list itself, so added entries
// are run without a change here.
INSTANTIATE_TEST_SUITE_P(EveryOptionWindow, OptionFrame, ::testing::Range(0, int(Cases().size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(Cases()[std::size_t(info.param)].window);
                         });

} // namespace
} // namespace qmb::test
