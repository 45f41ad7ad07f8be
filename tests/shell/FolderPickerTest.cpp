#include "shell/ui/FolderPicker.h"
#include "core/ui/PathBox.h"
#include "core/Utility.h"
#include "shell/ui/frmSaveFiles.h"
#include "support/Fakes.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

class FolderPickerTest : public ::testing::Test
{
  protected:
    FolderPickerTest() : picker(&window)
    {
        for (const char* sub : {"a/b1/c1", "a/b1/c2", "a/b2"})
            QDir(root.path()).mkpath(QString::fromLatin1(sub));
        auto* grid = new QGridLayout(&window);
        picker.PlaceIn(grid, new QLabel(QStringLiteral("Folder"), &window));
        window.resize(300, 400);
        window.show();
        EXPECT_EQ(picker.SetDirPath(root.filePath(QStringLiteral("a"))), FolderPicker::Move::Ok);
    }
    QPoint rowCentre(int row) const { return picker.Dir1->visualItemRect(picker.Dir1->item(row)).center(); }
    QString shown() const { return QDir::cleanPath(picker.DirPath()); }

    ContextGuard guard;
    QTemporaryDir root;
    QDialog window;
    FolderPicker picker;
};

TEST_F(FolderPickerTest, ADoubleClickEntersTheFolderUnderThePointerOnly)
{
    ASSERT_EQ(picker.Dir1->item(1)->text(), QStringLiteral("b1"));
    // What a widget gets of a double-click: press, release, double-click,
    // release, all at one spot (the second press becomes the double-click).
    QWidget* list = picker.Dir1->viewport();
    const QPoint at = rowCentre(1);
    QTest::mousePress(list, Qt::LeftButton, {}, at);
    QTest::mouseRelease(list, Qt::LeftButton, {}, at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, list->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(list, &dbl);
    QTest::mouseRelease(list, Qt::LeftButton, {}, at);
    EXPECT_EQ(shown(), root.filePath(QStringLiteral("a/b1")));
    EXPECT_EQ(QDir::cleanPath(picker.txtPath->text()), root.filePath(QStringLiteral("a/b1")));
}

TEST_F(FolderPickerTest, SingleClicksApartEachEnterAFolder)
{
    const int interval = QApplication::doubleClickInterval();
    const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
    QApplication::setDoubleClickInterval(40);
    // A click, then a wait until the double-click interval has passed since
    // it (counted from after the click, so from after the folder was entered).
    QElapsedTimer sinceClick;
    const auto clickApart = [&](int row) {
        QTest::mouseClick(picker.Dir1->viewport(), Qt::LeftButton, {}, rowCentre(row));
        sinceClick.start();
    };
    const auto intervalPassed = [&] {
        return QTest::qWaitFor([&] { return sinceClick.elapsed() > QApplication::doubleClickInterval(); });
    };
    clickApart(1);
    EXPECT_EQ(shown(), root.filePath(QStringLiteral("a/b1")));
    ASSERT_TRUE(intervalPassed());
    ASSERT_EQ(picker.Dir1->item(1)->text(), QStringLiteral("c1"));
    clickApart(1);
    EXPECT_EQ(shown(), root.filePath(QStringLiteral("a/b1/c1")));
    ASSERT_TRUE(intervalPassed());
    clickApart(0); // ".."
    EXPECT_EQ(shown(), root.filePath(QStringLiteral("a/b1")));
}


TEST_F(FolderPickerTest, ThePathBoxHoldsAUsualFolderWholeAndTellsALongOneInItsTooltip)
{
    // A usual folder of sets reads whole in the box, in the font in use.
    QCoreApplication::processEvents();
    const QString usual = QStringLiteral("/home/username/Documents/Systems/North Campus/");
    EXPECT_GE(picker.txtPath->contentsRect().width(), picker.txtPath->fontMetrics().horizontalAdvance(usual));
    // A longer one scrolls in the box; its tooltip tells it whole.
    const QString deep = root.filePath(QStringLiteral("a/b1/c1"));
    QDir(deep).mkpath(QStringLiteral("A folder with a long name/and another within it"));
    const QString longer = deep + QStringLiteral("/A folder with a long name/and another within it");
    ASSERT_EQ(picker.SetDirPath(longer), FolderPicker::Move::Ok);
    EXPECT_EQ(QDir::cleanPath(picker.txtPath->toolTip()), longer);
    EXPECT_EQ(picker.txtPath->toolTip(), picker.txtPath->text());
}


TEST_F(FolderPickerTest, AwayFromTheFocusAPathTooLongForTheBoxShowsItsFolderWholeAndLeavesOutTheMiddle)
{
    const QString end = QStringLiteral("/North Campus/");
    const QString path = QStringLiteral("/home/installer/Documents/Tessaly Sets/Districts/Second District") + end;
    const QFontMetrics fm = picker.txtPath->fontMetrics();
    const QString dots = QString(QChar(0x2026));
    // Pure: whole where it fits; else the folder's own name whole after the
    // start that fits; else as much of the end as fits.
    EXPECT_EQ(ElidedPath(path, fm, fm.horizontalAdvance(path)), path);
    for (int width : {fm.horizontalAdvance(path) - 1, fm.horizontalAdvance(path) / 2,
                      fm.horizontalAdvance(QStringLiteral("/home") + dots + end)}) {
        const QString shown = ElidedPath(path, fm, width);
        EXPECT_TRUE(shown.endsWith(dots + end) || shown.endsWith(end)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(dots)) << shown.toStdString();
        EXPECT_TRUE(path.startsWith(shown.left(shown.indexOf(dots)))) << shown.toStdString();
        EXPECT_LE(fm.horizontalAdvance(shown), width) << shown.toStdString();
    }
    const QString tight = ElidedPath(path, fm, fm.horizontalAdvance(QStringLiteral("Campus/")));
    EXPECT_TRUE(tight.startsWith(dots) && QString(end).endsWith(tight.mid(1))) << tight.toStdString();

    // The picker's box, narrower than the path: the folder's name shows.
    auto* box = dynamic_cast<PathLineEdit*>(picker.txtPath);
    ASSERT_NE(box, nullptr) << "the path box draws its path shortened in the middle";
    window.resize(fm.horizontalAdvance(path) / 2, 400);
    box->setMinimumWidth(0);
    window.setMinimumWidth(0);
    QDir(root.path()).mkpath(QStringLiteral("Tessaly Sets/Districts/Second District/North Campus"));
    ASSERT_EQ(picker.SetDirPath(root.filePath(QStringLiteral("Tessaly Sets/Districts/Second District/North Campus"))),
              FolderPicker::Move::Ok);
    box->setFixedWidth(fm.horizontalAdvance(path) / 3);
    QCoreApplication::processEvents();
    ASSERT_FALSE(box->hasFocus());
    const QString shown = box->shownText();
    EXPECT_TRUE(shown.endsWith(end)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(dots)) << shown.toStdString();
    EXPECT_EQ(box->text(), FixPath(QDir::cleanPath(root.filePath(QStringLiteral("Tessaly Sets/Districts/Second District/North Campus")))))
        << "the text is the whole path";
    EXPECT_EQ(box->toolTip(), box->text());
}

// The box shows the folder's own name whole as long as the user does not
// edit the path: also with the focus, taken as the window opens or by Tab,
// the whole path selected. A key or a click that moves the cursor, or a
// key typed, makes it a plain text box around the cursor; the focus leaving
// or coming back, or a path the program puts in it, shortens it again. Its
// text is the whole path throughout.
TEST_F(FolderPickerTest, APathTooLongForTheBoxShowsItsFolderWholeUntilTheUserEditsIt)
{
    const QString folder = root.filePath(QStringLiteral("Tessaly Sets/Districts/Second District/North Campus"));
    ASSERT_TRUE(QDir().mkpath(folder));
    auto* box = dynamic_cast<PathLineEdit*>(picker.txtPath);
    ASSERT_NE(box, nullptr);
    const QString path = FixPath(QDir::cleanPath(folder));
    const QString end = QStringLiteral("/North Campus/");
    ASSERT_EQ(picker.SetDirPath(folder), FolderPicker::Move::Ok);
    box->setMinimumWidth(0);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(path) / 2);
    QApplication::setActiveWindow(&window);
    picker.Dir1->setFocus();
    QCoreApplication::processEvents();
    const auto shortened = [&] {
        const QString shown = box->shownText();
        return shown != path && shown.endsWith(end) && shown.contains(QChar(0x2026));
    };
    ASSERT_TRUE(shortened()) << box->shownText().toStdString();

    // Taking the focus selects the whole path; it still shows shortened.
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(box->hasFocus());
    EXPECT_EQ(box->selectedText(), path);
    EXPECT_FALSE(box->isBeingEdited());
    EXPECT_TRUE(shortened()) << box->shownText().toStdString();
    // A key that changes nothing (copying) does not start the editing.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(shortened());

    // A key that moves the cursor does; the text is drawn as typed.
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_TRUE(box->isBeingEdited());
    EXPECT_EQ(box->shownText(), path);
    EXPECT_EQ(box->text(), path);

    // Enter puts the folder gone to in the box: shortened again.
    QTest::keyClick(box, Qt::Key_End);
    for (int i = 0; i < int(QStringLiteral("North Campus/").size()); ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_TRUE(box->isBeingEdited());
    EXPECT_EQ(box->text() + QStringLiteral("North Campus/"), path);
    EXPECT_EQ(picker.GoToTypedFolder([] {}), FixPath(QDir::cleanPath(root.filePath(QStringLiteral("Tessaly Sets/Districts/Second District")))));
    EXPECT_FALSE(box->isBeingEdited());
    EXPECT_TRUE(box->shownText().endsWith(QStringLiteral("/Second District/"))) << box->shownText().toStdString();

    // Typed over the whole selection: the user's text, whatever it is.
    ASSERT_EQ(picker.SetDirPath(folder), FolderPicker::Move::Ok);
    picker.Dir1->setFocus();
    box->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(shortened());
    QTest::keyClicks(box, QStringLiteral("/s"));
    EXPECT_TRUE(box->isBeingEdited());
    EXPECT_EQ(box->text(), QStringLiteral("/s"));
    EXPECT_EQ(box->shownText(), QStringLiteral("/s"));
    // The focus leaving ends the editing; the user's text stays as typed.
    picker.Dir1->setFocus();
    EXPECT_FALSE(box->isBeingEdited());
    EXPECT_EQ(box->text(), QStringLiteral("/s"));

    // A click in the shortened path puts the cursor where it points: at
    // the right end, the end of the path, which then shows around it.
    ASSERT_EQ(picker.SetDirPath(folder), FolderPicker::Move::Ok);
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(shortened());
    const QPoint right(box->width() - box->contentsMargins().right() - 3, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, right);
    EXPECT_TRUE(box->isBeingEdited());
    EXPECT_EQ(box->cursorPosition(), path.size());
    EXPECT_FALSE(box->hasSelectedText());
    // ... in the folder's name, the same place in the name.
    picker.Dir1->setFocus();
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(shortened());
    {
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const int left = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).left() +
                         box->textMargins().left() + 2;
        const QString shown = box->shownText();
        const QFontMetrics fm = box->fontMetrics();
        // Between the "m" and the "p" of "Campus".
        const qsizetype at = shown.size() - 4;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(left + fm.horizontalAdvance(shown.left(at)), box->height() / 2));
        EXPECT_EQ(box->cursorPosition(), path.size() - 4) << shown.toStdString();
    }
    // ... and at the left end, its start.
    picker.Dir1->setFocus();
    box->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(shortened());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->contentsMargins().left() + 3, box->height() / 2));
    EXPECT_TRUE(box->isBeingEdited());
    EXPECT_EQ(box->cursorPosition(), 0);
    EXPECT_EQ(box->text(), path);
    EXPECT_EQ(box->toolTip(), path);
}

TEST_F(FolderPickerTest, AProposedFolderIsShownInTheFolderItGoesInAndMadeWhenTaken)
{
    const QString proposed = root.filePath(QStringLiteral("a/New set 1")) + QLatin1Char('/');
    ASSERT_TRUE(picker.ProposeNewFolder(proposed));
    EXPECT_EQ(shown(), QDir::cleanPath(root.filePath(QStringLiteral("a"))));
    EXPECT_EQ(picker.txtPath->text(), proposed);
    EXPECT_FALSE(QFileInfo::exists(proposed)) << "not made before it is taken";
    EXPECT_EQ(picker.GoToTypedFolder([] {}), proposed);
    EXPECT_TRUE(QFileInfo(proposed).isDir());
    EXPECT_TRUE(guard.messages.asked.empty()) << "made without a question";
    EXPECT_TRUE(picker.ProposedFolder().isEmpty());
}


TEST_F(FolderPickerTest, NewFolderBesideAProposedFolderIsMadeInTheFolderTheListShows)
{
    const QString proposed = root.filePath(QStringLiteral("a/New set 1")) + QLatin1Char('/');
    ASSERT_TRUE(picker.ProposeNewFolder(proposed));
    QString location;
    ModalDriver driver;
    driver.then(QStringLiteral("frmNewFolder"), [&](QWidget* w) {
        location = w->findChild<QLineEdit*>(QStringLiteral("txtLoc"))->text();
        w->findChild<QLineEdit*>(QStringLiteral("txtName"))->setText(QStringLiteral("North Campus"));
        ClickButton(w, "cmdOk");
    });
    driver.start();
    MakeFolderInPicker(&window, picker);
    ASSERT_TRUE(driver.done());
    EXPECT_EQ(location, root.filePath(QStringLiteral("a/New Folder")));
    EXPECT_TRUE(QFileInfo(root.filePath(QStringLiteral("a/North Campus"))).isDir());
    EXPECT_EQ(shown(), QDir::cleanPath(root.filePath(QStringLiteral("a/North Campus"))));
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join('|').toStdString();
}

TEST_F(FolderPickerTest, TheListFollowsAFolderTypedAsTheBoxIsLeft)
{
    QApplication::setActiveWindow(&window);
    const struct {
        const char* typed;
        const char* listed; // the folder the list shows afterwards
    } cases[] = {
        {"a/b1/c2", "a/b1/c2"},         // a folder: the list goes there
        {"a/b2/", "a/b2"},              // with the separator at its end
        {"a/b1/not yet", "a/b1"},       // not there: the folder it would go in
        {"no/such/folders", "a"},       // nowhere to show: the list stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(picker.SetDirPath(root.filePath(QStringLiteral("a"))), FolderPicker::Move::Ok);
        picker.txtPath->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(picker.txtPath->hasFocus());
        const QString typed = root.filePath(QString::fromLatin1(c.typed));
        picker.txtPath->selectAll();
        QTest::keyClicks(picker.txtPath, typed);
        QTest::keyClick(picker.txtPath, Qt::Key_Tab);
        EXPECT_FALSE(picker.txtPath->hasFocus());
        EXPECT_EQ(shown(), QDir::cleanPath(root.filePath(QString::fromLatin1(c.listed))));
        EXPECT_EQ(QDir::cleanPath(picker.Dir1->property(kListedFolderProperty).toString()), shown());
        if (QFileInfo(typed).isDir()) {
            EXPECT_EQ(QDir::cleanPath(picker.txtPath->text()), shown());
        } else {
            EXPECT_EQ(picker.txtPath->text(), typed) << "what the user typed stays";
        }
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("a/b1/not yet")))) << "nothing made";
    }
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join('|').toStdString();
}

TEST_F(FolderPickerTest, EnterInThePathBoxGoesToTheFolderAndPressesNoButton)
{
    // A window whose button is pressed by Enter, as Open and Send are.
    auto* button = new QPushButton(QStringLiteral("&Open"), &window);
    button->setDefault(true);
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    QApplication::setActiveWindow(&window);
    picker.txtPath->setFocus(Qt::TabFocusReason);
    picker.txtPath->setText(root.filePath(QStringLiteral("a/b2")));
    QTest::keyClick(picker.txtPath, Qt::Key_Return);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(shown(), root.filePath(QStringLiteral("a/b2")));
    EXPECT_EQ(QDir::cleanPath(picker.txtPath->text()), shown());
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join('|').toStdString();
}

TEST_F(FolderPickerTest, TheDriveListSaysWhatItIs)
{
    // Its box shows no more than "/": the label beside it and its tooltip tell.
    const auto* label = window.findChild<QLabel*>(QStringLiteral("lblDrive"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Drive:"));
    EXPECT_EQ(label->buddy(), picker.Drive1);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(picker.Drive1->toolTip().startsWith(QStringLiteral("Drive"))) << picker.Drive1->toolTip().toStdString();
}

TEST_F(FolderPickerTest, NewFolderBesideAFolderTypedIsMadeWhereTheListThenStands)
{
    const struct {
        const char* typed;
        const char* madeIn;
    } cases[] = {{"a/b1/c1", "a/b1/c1"}, {"a/b2/not yet", "a/b2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(picker.SetDirPath(root.filePath(QStringLiteral("a"))), FolderPicker::Move::Ok);
        // Typed, and the button reached without leaving the box (its key).
        picker.txtPath->setText(root.filePath(QString::fromLatin1(c.typed)));
        QString location;
        ModalDriver driver;
        driver.then(QStringLiteral("frmNewFolder"), [&](QWidget* w) {
            location = w->findChild<QLineEdit*>(QStringLiteral("txtLoc"))->text();
            ClickButton(w, "cmdOk");
        });
        driver.start();
        MakeFolderInPicker(&window, picker);
        ASSERT_TRUE(driver.done());
        const QString made = root.filePath(QString::fromLatin1(c.madeIn) + QStringLiteral("/New Folder"));
        EXPECT_EQ(location, made);
        EXPECT_TRUE(QFileInfo(made).isDir());
        EXPECT_EQ(shown(), made);
    }
    EXPECT_TRUE(guard.messages.asked.empty()) << guard.messages.texts().join('|').toStdString();
}

} // namespace
} // namespace qmb::test
