// The windows a new user meets first fit a 1366 x 768 screen at scale 1 and
// at scale 2 (683 x 384 in the windows' own units), and sit on the screen.
#include "app/ProgramIcon.h"
#include "connect/ui/DirectConnectProgress.h"
#include "connect/ui/frmConnect.h"
#include "connect/ui/frmRemoteCommands.h"
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Version.h"
#include "core/ui/PathBox.h"
#include "core/ui/frmDebug.h"
#include "shell/Manual.h"
#include "shell/ui/frmAbout.h"
#include "shell/ui/frmManual.h"
#include "shell/ui/frmSaveFiles.h"
#include "startup/CardSlotSetup.h"
#include "startup/ui/frmBoardConfig.h"
#include "startup/ui/frmMapGroups.h"
#include "support/DbTools.h"
#include "support/Fakes.h"
#include "support/LayoutCheck.h"
#include "support/ReachCheck.h"
#include "support/ScratchFolder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qmb::test
{
namespace
{

class WindowsFitTest : public ::testing::Test
{
  protected:
    WindowsFitTest()
    {
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        Ctx().config.CurSystemType = 4;
        Ctx().config.CurFileVersion = kVer5_08;
        Ctx().config.SlotLetters = NewConfigurationSlotLetters(4);
    }

    /// The window, once shown, lies on the screen, and its contents can
    /// shrink to the free area of a 1366 x 768 screen at scale 2.
    void expectFits(QWidget* w, const char* name)
    {
        w->show();
        const QRect free = w->screen()->availableGeometry();
        EXPECT_TRUE(free.contains(w->geometry())) << name << ": " << w->geometry().width() << "x"
                                                  << w->geometry().height() << " at " << w->x() << "," << w->y();
        const int titleBar = w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
        const QSize smallest = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(smallest.width(), 683 - 16) << name;
        EXPECT_LE(smallest.height(), 384 - 40 - titleBar) << name << " (a task bar of 40)";
        // Centred: the same room on the left and the right.
        EXPECT_LE(std::abs((w->x() - free.left()) - (free.right() - w->geometry().right())), 4) << name;
    }

    ScratchFolder data_{"QMB_DATA_DIR"};
    ContextGuard guard;
    ScratchDatabases dbs;
};

TEST_F(WindowsFitTest, TheStartingWindowsFitASmallScreen)
{
    {
        frmMapGroups w;
        w.SetSysType(4);
        expectFits(&w, "frmMapGroups");
        EXPECT_GT(w.width(), w.height() / 2) << "the wrapped message does not make the window a narrow column";
    }
    {
        frmBoardConfig w;
        w.IsNewSystem = true;
        expectFits(&w, "frmBoardConfig");
    }
    {
        frmConnect w;
        expectFits(&w, "frmConnect");
    }
    {
        // The location box is a path box: a usual path shows whole, a longer
        // one from its start and whole in the tooltip; the window does not
        // grow with the path.
        int width = 0;
        for (const QString& below : {QStringLiteral("/a/"),
                                     QStringLiteral("/a rather long folder name/and another one below it/")}) {
            frmNewFolder w(nullptr);
            w.NewFolder = data_.path() + below;
            expectFits(&w, "frmNewFolder");
            EXPECT_FALSE(w.txtLoc->property(kPathBoxProperty).isNull()) << "txtLoc is marked as a path box";
            for (const QString& f : LayoutFaults(&w))
                ADD_FAILURE() << "frmNewFolder (" << below.size() << " characters below the data folder): "
                              << f.toStdString();
            if (width == 0)
                width = w.width();
            EXPECT_EQ(w.width(), width) << "the window grows with the path";
        }
    }
    {
        frmAbout w(nullptr);
        expectFits(&w, "frmAbout");
        EXPECT_GT(w.width(), w.height());
    }
    {
        DirectConnectProgress w;
        expectFits(&w, "frmDirectConnecting");
    }
}

// The help window takes its size from the screen's free area and its
// contents: it lies on the screen with its Close button, and its contents
// list shows each chapter's title whole where the screen has the room.
TEST_F(WindowsFitTest, TheHelpWindowFitsTheScreenAndShowsItsChaptersWhole)
{
    frmManual w(nullptr, ManualFolder() + QLatin1Char('/'));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    expectFits(&w, "frmManual");
    const auto* close = w.findChild<QWidget*>(QStringLiteral("cmdClose"));
    ASSERT_NE(close, nullptr);
    const QRect free = w.screen()->availableGeometry();
    EXPECT_TRUE(free.contains(QRect(close->mapToGlobal(QPoint(0, 0)), close->size()))) << "Close lies off the screen";
    // The list lays its items out once the events of the showing have run.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    auto* contents = w.findChild<QTreeWidget*>(QStringLiteral("lstContents"));
    ASSERT_NE(contents, nullptr);
    ASSERT_GT(contents->topLevelItemCount(), 0) << "the manual's contents are missing";
    // Each title whole, without scrolling the list sideways.
    const QAbstractItemView* view = contents;
    EXPECT_LE(view->sizeHintForColumn(0), contents->viewport()->width()) << "a chapter's title is cut";
    for (const QString& f : LayoutFaults(&w))
        ADD_FAILURE() << "frmManual: " << f.toStdString();
}

TEST_F(WindowsFitTest, RemoteCommandsFitTheScreenAndScrollWhatTheyHaveNoRoomFor)
{
    frmRemoteCommands w(nullptr, false);
    ASSERT_GT(w.grid1->rowCount(), 0) << "the shipped commands are listed";
    w.show();
    QCoreApplication::processEvents();
    const QRect free = w.screen()->availableGeometry();
    EXPECT_TRUE(free.contains(w.geometry())) << w.width() << "x" << w.height() << " at " << w.x() << "," << w.y()
                                             << " on " << free.width() << "x" << free.height();
    const QStringList faults = UnreachableFaults(&w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowsFitTest, ErrorLogColumnsShowTheirHeadingsAndTexts)
{
    guard.allowErrors();
    ReportError(5, QStringLiteral("A description of what went wrong, long enough to need room"),
                QStringLiteral("QMBTool"), QStringLiteral("modSomething"), QStringLiteral("SomeProcedureName"));
    frmDebug w;
    expectFits(&w, "frmDebug");
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grid1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_GE(grid->rowCount(), 1);
    for (int c = 0; c < grid->columnCount(); ++c) {
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c)) << c;
        if (c != 1) {
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(grid->item(0, c)->text())) << c;
        }
    }
}

TEST(ProgramIcon, IsDrawnAtTheUsualSizes)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 48, 256}) {
        const QImage image = icon.pixmap(size, size).toImage();
        EXPECT_EQ(image.width(), size);
        EXPECT_NE(image.pixelColor(size / 2, size / 2), image.pixelColor(0, 0)) << "something is drawn at " << size;
    }
}

} // namespace
} // namespace qmb::test
