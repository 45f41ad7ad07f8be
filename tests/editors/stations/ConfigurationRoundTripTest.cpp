// Stations programmed through Configuration > System on a new configuration
// travel with the file set and come back when the set is opened again.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "editors/stations/ui/StationCommands.h"
#include "editors/stations/ui/frmSystemConfig.h"
#include "fileset/files/RegisterAll.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/FileOpenSave.h"
#include "shell/ui/frmMaine.h"
#include "startup/WorkingDb.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

// Drives the open or save dialog from inside a ModalDriver step: puts the path in its box and
// presses the named button. A dialog that is still visible after that has not taken the path, so
// it is cancelled; otherwise its modal loop would keep the test waiting.
void typePathAnd(QWidget* w, const QString& path, const char* button)
{
    w->findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(path);
    ClickButton(w, button);
    if (w->isVisible())
        ClickButton(w, "cmdCancel");
}

class ConfigurationRoundTrip : public ::testing::Test
{
  protected:
    ConfigurationRoundTrip()
    {
        // A main window closed by an earlier test ends the application's
        // event loop; a short run of the loop clears that again.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        RegisterAllFileHandlers();
        window = std::make_unique<frmMaine>();
        Ctx().mainWindow = window.get();
        SetMainWindow(window.get());
        InstallFileOpenSave(*window);
        InstallStationCommands(*window);
    }
    ~ConfigurationRoundTrip() override
    {
        // The child windows are closed while the main window still exists. The working database is
        // closed last, so it is still there for anything the windows do on their way out.
        window->closeAllForms(0, false, false);
        window.reset();
        SetMainWindow(nullptr);
        CloseWorkingDatabase();
    }
    frmSystemConfig* configWindow() const
    {
        // Gives null when no such child is open, which the test relies on after closing the file
        // set.
        return dynamic_cast<frmSystemConfig*>(FindChildWindow(*window, QStringLiteral("frmSystemConfig")));
    }
    void trigger(const char* item) { window->Item(QString::fromLatin1(item))->trigger(); }

    // Declared first, so the scratch folder is in place before the guard and the window members
    // and is destroyed after them.
    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
    std::unique_ptr<frmMaine> window;
};

TEST_F(ConfigurationRoundTrip, StationsAreSavedWithTheFileSetAndOpenedAgain)
{
    // The steps are queued and started before the menu item is triggered, because the trigger does
    // not return until the modal dialogs have closed.
    ModalDriver create;
    create.then(QStringLiteral("frmSelectCPU"), [](QWidget* w) {
        w->findChild<QRadioButton*>(QStringLiteral("optNTP"))->setChecked(true);
        ClickButton(w, "cmdOK");
    });
    create.then(QStringLiteral("frmBoardConfig"), [](QWidget* w) { ClickButton(w, "cmdOK"); });
    create.start();
    trigger("mnuFileNew");
    ASSERT_TRUE(create.done());
    frmSystemConfig* w = configWindow();
    ASSERT_NE(w, nullptr) << "a new configuration opens the configuration window";
    ASSERT_EQ(w->archno->text(), QStringLiteral("101"));
    // Both edits are left unsaved in the window, so Save As has to store them itself. The code 55
    // differs from the default 101, so a configuration merely built again from defaults would not
    // pass.
    w->archno->setText(QStringLiteral("55"));
    w->txtCallerID->setText(QStringLiteral("Office"));

    QTemporaryDir dir;
    ModalDriver save;
    save.then(QStringLiteral("frmSaveFiles"), [&](QWidget* d) { typePathAnd(d, dir.path(), "cmdSave"); });
    save.start();
    trigger("mnuFileSaveAs");
    ASSERT_TRUE(save.done());
    // With the window gone and the database closed, what is read later can only have come from the
    // saved files.
    trigger("mnuFileClose");
    EXPECT_EQ(configWindow(), nullptr);
    EXPECT_FALSE(ConfigDb().isOpen());

    ModalDriver open;
    open.then(QStringLiteral("frmOpenFiles"), [&](QWidget* d) { typePathAnd(d, dir.path(), "cmdOpen"); });
    open.then(QStringLiteral("frmBoardConfig"), [](QWidget* d) { ClickButton(d, "cmdOK"); });
    open.start();
    trigger("mnuFileOpen");
    ASSERT_TRUE(open.done());
    // The earlier pointer belongs to the window that was closed, so the new one has to be looked
    // up.
    w = configWindow();
    ASSERT_NE(w, nullptr) << "an opened configuration shows the configuration window";
    EXPECT_EQ(w->archno->text(), QStringLiteral("55"));
    EXPECT_EQ(w->txtCallerID->text(), QStringLiteral("Office"));
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace qmb::test
