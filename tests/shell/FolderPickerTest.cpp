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
#include <QScopeGuard>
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

} // namespace
} // namespace qmb::test
