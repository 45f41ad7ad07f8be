#include "core/ui/WindowUtil.h"
#include "core/ui/WindowSizing.h"
#include "support/Fakes.h"
#include "support/ReachCheck.h"
#include "support/ScrollBarCheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace qmb;

TEST(WindowUtil, CenterScreenPutsAWindowInTheMiddle)
{
    test::ContextGuard guard;
    QDialog dlg;
    dlg.resize(300, 200);
    CenterScreen(&dlg);
    const QRect screen = dlg.screen()->availableGeometry();
    ASSERT_GT(screen.width(), 300) << "a screen wider than the window";
    ASSERT_GT(screen.height(), 200);
    // Equal margins on either side, to the pixel an odd difference leaves.
    const QRect frame = dlg.frameGeometry();
    const int left = frame.left() - screen.left();
    const int right = screen.right() - frame.right();
    const int top = frame.top() - screen.top();
    const int bottom = screen.bottom() - frame.bottom();
    EXPECT_GT(left, 0);
    EXPECT_GT(top, 0);
    EXPECT_LE(std::abs(left - right), 1) << left << " " << right;
    EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;

    QDialog huge;
    huge.resize(screen.width() * 2, screen.height() * 2);
    CenterScreen(&huge);
    EXPECT_EQ(huge.pos(), screen.topLeft()); // no negative left or top
}

TEST(WindowUtil, ADialogCentredBeforeItIsShownIsCentredWithItsShownSize)
{
    test::ContextGuard guard;
    QWidget owner;
    owner.resize(400, 300);
    // As a dialog does in its constructor: centred before its contents are
    // filled in and before it has a size of its own (an owned window starts
    // at 100 x 30).
    QDialog dlg(&owner);
    dlg.setWindowTitle(QStringLiteral("Station Phrases and Groups"));
    auto* layout = new QVBoxLayout(&dlg);
    CenterScreen(&dlg);
    for (int i = 0; i < 12; ++i)
        layout->addWidget(new QLineEdit(QStringLiteral("a line of text that takes some room %1").arg(i)));
    dlg.show();
    QCoreApplication::processEvents();
    const QRect screen = dlg.screen()->availableGeometry();
    EXPECT_GT(dlg.height(), 200);
    EXPECT_LE(std::abs(dlg.frameGeometry().center().x() - screen.center().x()), 2) << dlg.frameGeometry().x();
    EXPECT_LE(std::abs(dlg.frameGeometry().center().y() - screen.center().y()), 2) << dlg.frameGeometry().y();

    QDialog narrow(&owner);
    narrow.setWindowTitle(QStringLiteral("Welcome to the programming tool of the controller"));
    auto* one = new QVBoxLayout(&narrow);
    one->addWidget(new QPushButton(QStringLiteral("OK")));
    CenterScreen(&narrow);
    narrow.show();
    QFont bold = narrow.font();
    bold.setBold(true);
    EXPECT_GT(narrow.width(), QFontMetrics(bold).horizontalAdvance(narrow.windowTitle())) << "the title shows whole";
}

TEST(WindowUtil, RoomForTheTitleNeverLetsADialogShrinkBelowWhatItsControlsNeed)
{
    // Wider than a window is first given (two thirds of the screen) but on
    // the screen: the dialog must still show its list whole.
    test::ContextGuard guard;
    const int wide = QGuiApplication::primaryScreen()->availableGeometry().width() * 3 / 4;
    QWidget owner;
    QDialog dlg(&owner);
    dlg.setWindowTitle(QStringLiteral("System Messages"));
    auto* list = new QLineEdit(&dlg);
    list->setMinimumWidth(wide);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(list);
    CenterScreen(&dlg);
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_GE(dlg.width(), wide + layout->contentsMargins().left() + layout->contentsMargins().right());
    EXPECT_TRUE(dlg.rect().contains(list->geometry())) << "the list shows whole";
}

TEST(WindowUtil, LongCombosDropDownWhole)
{
    test::ContextGuard guard;
    QComboBox shortCombo, longCombo;
    for (int i = 0; i < 8; ++i)
        shortCombo.addItem(QString::number(i));
    for (int i = 0; i < 30; ++i)
        longCombo.addItem(QString::number(i));
    const int before = shortCombo.maxVisibleItems();
    SizeCombo(nullptr, &shortCombo);
    SizeCombo(nullptr, &longCombo);
    EXPECT_EQ(shortCombo.maxVisibleItems(), before);
    EXPECT_EQ(longCombo.maxVisibleItems(), 30);
    SizeComboInFrame(nullptr, &longCombo, nullptr, 12);
    EXPECT_EQ(longCombo.maxVisibleItems(), 12);
    SizeComboInFrame(nullptr, &longCombo, nullptr, 5);
    EXPECT_EQ(longCombo.maxVisibleItems(), 12);
}

TEST(WindowUtil, SetSelectedSelectsTheFocusedText)
{
    test::ContextGuard guard;
    QDialog dlg;
    dlg.setObjectName("frmSample");
    auto* layout = new QVBoxLayout(&dlg);
    auto* txt = new QLineEdit("hello", &dlg);
    txt->setObjectName("txtName");
    layout->addWidget(txt);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, 60000));
    txt->setFocus();
    txt->deselect();
    ASSERT_TRUE(QTest::qWaitFor([txt] { return QApplication::focusWidget() == txt; }, 60000));
    ASSERT_TRUE(txt->selectedText().isEmpty());
    SetSelected();
    EXPECT_EQ(txt->selectedText(), "hello");
    EXPECT_TRUE(FormOpen("FRMSAMPLE"));
    dlg.close();
}

TEST(WindowUtil, FormOpenKnowsOnlyOpenWindows)
{
    test::ContextGuard guard;
    EXPECT_FALSE(FormOpen("frmNothing"));
    {
        QDialog dlg;
        dlg.setObjectName("frmTones");
        EXPECT_TRUE(FormOpen("frmtones"));
    }
    EXPECT_FALSE(FormOpen("frmTones"));
}

TEST(WindowUtil, ABusyPointerTakesBackOnlyItsOwnOverride)
{
    test::ContextGuard guard;
    ResetPointer();
    QApplication::setOverrideCursor(Qt::ArrowCursor); // someone else's
    {
        BusyPointer busy;
        busy.on();
        busy.on(); // set at most once
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        busy.set(false);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        busy.set(true);
    } // the command ends
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    ResetPointer();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace
{

/// A child window that lets itself be closed only when allowed.
class Refusing : public QWidget
{
  public:
    bool allow = false;
    int asked = 0;

  protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++asked;
        if (allow)
            event->accept();
        else
            event->ignore();
    }
};

} // namespace

TEST(WindowUtil, CloseWindowClosesAChildWindowsFrameAndKeepsItWhenTheWindowRefuses)
{
    test::ContextGuard guard;
    QMdiArea area;
    auto* window = new Refusing;
    QPointer<QMdiSubWindow> sub = area.addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    sub->show();

    EXPECT_FALSE(CloseWindow(window));
    EXPECT_EQ(window->asked, 1) << "the window is asked once";
    EXPECT_TRUE(sub->isVisible()) << "a refusal keeps the frame";
    EXPECT_TRUE(window->isVisible());

    window->allow = true;
    EXPECT_TRUE(CloseWindow(window));
    EXPECT_EQ(window->asked, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull()) << "the frame goes with its window";
    EXPECT_TRUE(area.subWindowList().isEmpty());

    Refusing alone; // a window of its own closes itself
    alone.allow = true;
    alone.show();
    EXPECT_TRUE(CloseWindow(&alone));
    EXPECT_FALSE(alone.isVisible());
}

TEST(WindowTitle, RoomIsKeptForTheIconAndThreeButtonsWhateverButtonsTheWindowAsksFor)
{
    test::ContextGuard guard;
    // Window managers draw the icon, minimise, maximise and close on a
    // dialog that asks for a close button only, as on any other window.
    QDialog closeOnly(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QWidget every(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                               Qt::WindowCloseButtonHint);
    for (QWidget* w : {static_cast<QWidget*>(&closeOnly), &every})
        w->setWindowTitle(QStringLiteral("Change System Password"));
    EXPECT_EQ(TitleWidthNeeded(&closeOnly), TitleWidthNeeded(&every));

    QFont bold = closeOnly.font();
    bold.setBold(true);
    const int text = QFontMetrics(bold).horizontalAdvance(closeOnly.windowTitle());
    EXPECT_GE(TitleWidthNeeded(&closeOnly) - text, 4 * TitleBarHeight(&closeOnly))
        << "at least a square of title bar for the icon and each button";

    auto* layout = new QVBoxLayout(&closeOnly);
    layout->addWidget(new QPushButton(QStringLiteral("OK")));
    CenterScreen(&closeOnly);
    closeOnly.show();
    QCoreApplication::processEvents();
    EXPECT_GE(closeOnly.width(), TitleWidthNeeded(&closeOnly)) << "the dialog is made wide enough";
}

TEST(WindowUtil, AHiddenChildWindowsScrollingPageLaysOutWhatChangesOnIt)
{
    test::ContextGuard guard;
    QMdiArea area; // as in a main window not shown yet: the child window is hidden
    area.resize(300, 80);
    auto* window = new QWidget;
    auto* text = new QLabel(QStringLiteral("Short."), window);
    text->setWordWrap(true);
    auto* yes = new QPushButton(QStringLiteral("&Yes"), window);
    auto* ok = new QPushButton(QStringLiteral("&OK"), window);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), window);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(yes);
    row->addWidget(ok);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text);
    layout->addLayout(row);
    ok->hide();
    cancel->hide();
    area.addSubWindow(window);
    ScrollWhenSmaller(window);
    GrowToContents(window);

    // The next step: another instruction, other buttons.
    text->setText(QStringLiteral("A much longer instruction that takes more than one line in a window this narrow, "
                                 "and more again."));
    yes->hide();
    ok->show();
    cancel->show();
    GrowToContents(window);
    QCoreApplication::processEvents();

    ASSERT_FALSE(window->isVisible());
    for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)}) {
        const QSize least = w->minimumSizeHint();
        EXPECT_GE(w->width(), least.width()) << w->metaObject()->className();
        EXPECT_GE(w->height(), least.height()) << w->metaObject()->className();
    }
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "the longer text has its lines";
    EXPECT_FALSE(ok->geometry().intersects(cancel->geometry()));
    EXPECT_FALSE(text->geometry().intersects(ok->geometry()));
    EXPECT_GE(ok->geometry().left(), text->geometry().left());
}

namespace qmb
{
namespace
{

// The layouts of a window nested a few deep each take a turn of the event loop.
void settleAreaLayouts()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Shows a window in a child window that fills the area, its controls on a
// page that scrolls where the area is smaller than they ask for.
QMdiSubWindow* showScrollingInArea(QMdiArea& area, QWidget* window)
{
    ScrollWhenSmaller(window);
    QMdiSubWindow* sub = area.addSubWindow(window);
    area.show();
    sub->show();
    sub->setGeometry(area.rect());
    settleAreaLayouts();
    return sub;
}

TEST(WindowUtil, AChildWindowsScrollingPageTakesThePlaceOfAScrollAreaOnItWhereItScrollsSideways)
{
    test::ContextGuard guard;
    QMdiArea area;
    area.resize(320, 220);
    auto* window = new QWidget;
    auto* heading = new QLabel(QStringLiteral("A heading wider than the area"), window);
    heading->setMinimumWidth(520);
    auto* inner = new QScrollArea(window);
    inner->setObjectName(QStringLiteral("inner"));
    inner->setWidgetResizable(true);
    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    for (int i = 0; i < 20; ++i)
        rowsLayout->addWidget(new QLabel(QStringLiteral("Row %1").arg(i), rows));
    inner->setWidget(rows);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(heading);
    layout->addWidget(inner, 1);
    const int own = inner->minimumHeight();
    QMdiSubWindow* sub = showScrollingInArea(area, window);

    // The page scrolls sideways: the rows' bar would lie beyond its view.
    auto* page = window->findChild<QScrollArea*>(QStringLiteral("windowScroll"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(page->verticalScrollBar()->isVisible()) << "the page scrolls the rows up and down";
    EXPECT_FALSE(inner->verticalScrollBar()->isVisible()) << "the rows scroll at one level";
    EXPECT_GE(inner->viewport()->height(), rows->minimumSizeHint().height());
    EXPECT_EQ(test::UnreachableFaults(sub).join(QLatin1Char('\n')).toStdString(), "");

    // With room across, the rows scroll in their own area again.
    area.resize(700, 220);
    sub->setGeometry(area.rect());
    settleAreaLayouts();
    EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
    EXPECT_EQ(inner->minimumHeight(), own);
    EXPECT_TRUE(inner->verticalScrollBar()->isVisible());
    EXPECT_EQ(test::UnreachableFaults(sub).join(QLatin1Char('\n')).toStdString(), "");
}

// Where a child window's page scrolls up and down, a grid on it wider than
// the view gives its columns to the page too (its bar at its foot would lie
// below the view), and so its rows; with the room back, the grid scrolls
// them itself again. Every bar tells where its view is, also as clicks in
// its trough step it.
TEST(WindowUtil, AChildWindowsScrollingPageTakesTheColumnsOfAGridOnItWhereItScrollsUpAndDown)
{
    test::ContextGuard guard;
    QMdiArea area;
    area.resize(320, 200);
    auto* window = new QWidget;
    auto* heading = new QLabel(QStringLiteral("Heading"), window);
    heading->setMinimumHeight(120);
    auto* grid = new QTableWidget(3, 12, window);
    grid->setObjectName(QStringLiteral("grid"));
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, 80);
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                           3 * grid->verticalHeader()->defaultSectionSize() +
                           grid->horizontalScrollBar()->sizeHint().height() + 2 * grid->frameWidth());
    grid->setMinimumWidth(200);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(heading);
    layout->addWidget(grid, 1);
    const int ownHeight = grid->minimumHeight();
    QMdiSubWindow* sub = showScrollingInArea(area, window);

    auto* page = window->findChild<QScrollArea*>(QStringLiteral("windowScroll"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->verticalScrollBar()->isVisible());
    EXPECT_TRUE(page->horizontalScrollBar()->isVisible()) << "the page scrolls the grid's columns";
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << "the columns scroll at one level";
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible()) << "the rows scroll at one level";
    EXPECT_EQ(test::UnreachableFaults(sub).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(test::ScrollBarFaults(sub).join(QLatin1Char('\n')).toStdString(), "");

    // With room up and down, the grid scrolls its columns itself again.
    area.resize(320, 600);
    sub->setGeometry(area.rect());
    settleAreaLayouts();
    EXPECT_FALSE(page->verticalScrollBar()->isVisible());
    EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid->minimumHeight(), ownHeight);
    EXPECT_EQ(grid->minimumWidth(), 200);
    EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
    EXPECT_EQ(test::UnreachableFaults(sub).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(test::ScrollBarFaults(sub).join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace
} // namespace qmb
