#include "shell/ui/FolderPicker.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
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

} // namespace
} // namespace qmb::test
