// A list fitted to its items measures as QComboBox does, whatever its items,
// font and style, and follows every change of them: a list of the same items
// measured in another window takes the widths the first one measured.
#include "core/ui/ItemFittedList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QStyleFactory>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace qmb::test
{
namespace
{

/// The list and a QComboBox given the same items, font and settings.
struct Pair {
    QWidget window;
    // The window owns both lists through Qt's parent link and deletes them with itself, so a Pair
    // frees nothing. As both are its children, a stylesheet set on the window reaches both.
    ItemFittedList* fitted = new ItemFittedList(&window);
    QComboBox* plain = new QComboBox(&window);
    Pair()
    {
        fitted->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        plain->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    // Each change goes to both lists through a QComboBox pointer, as code that knows only the base
    // class would make it. A change left out on one side would make the next comparison
    // meaningless.
    template <class F> void both(F f)
    {
        f(static_cast<QComboBox*>(fitted));
        f(plain);
    }
    void expectSame(const char* what) const
    {
        EXPECT_EQ(fitted->sizeHint(), plain->sizeHint()) << what;
        EXPECT_EQ(fitted->minimumSizeHint(), plain->minimumSizeHint()) << what;
    }
    /// Where QComboBox keeps a measure a change did not make it take again
    /// (a placeholder, an icon), the list measures as a QComboBox made anew
    /// with the same items and settings.
    void expectAsNew(const char* what) const
    {
        // The new list is a child of the same window, so it inherits the same stylesheet, and it
        // leaves the window again when this method returns. A style set on plain itself is not
        // copied, so call this only while the lists have none of their own.
        QComboBox fresh(const_cast<QWidget*>(&window));
        fresh.setFont(plain->font());
        fresh.setSizeAdjustPolicy(plain->sizeAdjustPolicy());
        fresh.setMinimumContentsLength(plain->minimumContentsLength());
        fresh.setPlaceholderText(plain->placeholderText());
        for (int i = 0; i < plain->count(); ++i)
            fresh.addItem(plain->itemIcon(i), plain->itemText(i));
        EXPECT_EQ(fitted->sizeHint(), fresh.sizeHint()) << what;
    }
};

const QStringList kCodes{QStringLiteral("101"), QStringLiteral("2040"), QStringLiteral("WWWW"),
                         QStringLiteral("Admin station, lobby"), QStringLiteral("ilil")};

TEST(ItemFittedList, MeasuresAsQComboBoxDoesAndFollowsEveryChange)
{
    Pair p;
    // Measuring the empty lists first means a measure already exists when the items arrive, so the
    // next comparison shows that it gets replaced.
    p.expectSame("no items");
    p.both([](QComboBox* c) { c->addItems(kCodes); });
    p.expectSame("items");
    // Kept because expectSame alone would also pass if both lists held on to an old measure: the
    // width must grow with the longer item and return to exactly this size without it.
    const QSize withItems = p.fitted->sizeHint();
    p.both([](QComboBox* c) { c->addItem(QStringLiteral("A much longer item than any before it"), 7); });
    p.expectSame("a longer item added");
    EXPECT_GT(p.fitted->sizeHint().width(), withItems.width());
    // The added item is the last: five codes and one more make a count of 6, so index 5 goes.
    p.both([](QComboBox* c) { c->removeItem(c->count() - 1); });
    p.expectSame("the longer item removed");
    EXPECT_EQ(p.fitted->sizeHint(), withItems);
    p.both([](QComboBox* c) { c->setItemText(0, QStringLiteral("An item renamed to a long text")); });
    p.expectSame("an item renamed");
    p.both([](QComboBox* c) { c->clear(); });
    p.expectSame("cleared");
    p.both([](QComboBox* c) { c->addItems(kCodes); });

    // Another font, a style of its own, a stylesheet on the window.
    p.both([](QComboBox* c) {
        QFont f = c->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        f.setBold(true);
        c->setFont(f);
    });
    p.expectSame("a larger bold font");
    // The factory gives null for a style it does not have, and the step is then skipped. setStyle
    // takes no ownership, so this pointer must keep the style alive while the lists use it.
    std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Windows")));
    if (style) {
        p.both([&](QComboBox* c) { c->setStyle(style.get()); });
        p.expectSame("another style");
    }
    p.window.setStyleSheet(QStringLiteral("QComboBox { padding: 3px 9px; }"));
    p.expectSame("a stylesheet");
    p.window.setStyleSheet(QString());
    // A null style returns each list to the application's. This has to come before the end of the
    // test, where the style is destroyed ahead of the lists, and before expectAsNew, whose new
    // list has no style of its own.
    p.both([](QComboBox* c) { c->setStyle(nullptr); });
    p.expectSame("the style back");

    // Where QComboBox measures more than the texts: an icon, a least number
    // of characters, a placeholder, another policy; and another model.
    p.both([](QComboBox* c) { c->setMinimumContentsLength(30); });
    p.expectSame("a least number of characters");
    p.both([](QComboBox* c) { c->setMinimumContentsLength(0); });
    p.expectSame("no least number");
    p.both([](QComboBox* c) { c->setPlaceholderText(QStringLiteral("Choose a station from the whole list")); });
    p.expectAsNew("a placeholder");
    p.both([](QComboBox* c) { c->setPlaceholderText(QString()); });
    p.both([](QComboBox* c) {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::red);
        c->setItemIcon(1, QIcon(pixmap));
    });
    p.expectAsNew("an icon");
    p.both([](QComboBox* c) { c->setItemIcon(1, QIcon()); });
    p.expectSame("the icon gone");
    p.both([](QComboBox* c) { c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon); });
    p.expectSame("another policy");
    // The policy before this one does not measure the item texts, so it is put back before the
    // models are compared.
    p.both([](QComboBox* c) { c->setSizeAdjustPolicy(QComboBox::AdjustToContents); });
    // setModel does not take ownership: these models stay with the test, and each owns the items
    // appended to it.
    QStandardItemModel a, b;
    for (const QString& t : kCodes) {
        a.appendRow(new QStandardItem(t));
        b.appendRow(new QStandardItem(t));
    }
    p.fitted->setModel(&a);
    p.plain->setModel(&b);
    p.expectSame("a model of its own");
    // The rows go straight into the models and not through the lists, so the fitted list has to
    // notice a change made by a model it was given later.
    a.appendRow(new QStandardItem(QStringLiteral("An item the new model gained")));
    b.appendRow(new QStandardItem(QStringLiteral("An item the new model gained")));
    p.expectSame("the new model's item");
}

TEST(ItemFittedList, FittedToItemsItMeasuresAsAdjustToContentsWithoutBuildingItsPopUp)
{
    QWidget window;
    auto* fitted = new ItemFittedList(&window);
    auto* plain = new QComboBox(&window);
    // The same call serves both kinds of list: the fitted one then reports fitsToItems, while a
    // plain QComboBox gets the AdjustToContents policy.
    FitListToItems(fitted);
    FitListToItems(plain);
    EXPECT_TRUE(fitted->fitsToItems());
    EXPECT_EQ(plain->sizeAdjustPolicy(), QComboBox::AdjustToContents);
    const auto same = [&](const char* what) {
        EXPECT_EQ(fitted->sizeHint(), plain->sizeHint()) << what;
        EXPECT_EQ(fitted->minimumSizeHint(), plain->minimumSizeHint()) << what;
    };
    same("no items");
    for (QComboBox* c : {static_cast<QComboBox*>(fitted), plain})
        c->addItems(kCodes);
    same("items");
    for (QComboBox* c : {static_cast<QComboBox*>(fitted), plain})
        c->addItem(QStringLiteral("A much longer item than any before it"));
    same("a longer item");
    // Item 0 is "101", not the widest, so the longer item still decides the width.
    for (QComboBox* c : {static_cast<QComboBox*>(fitted), plain})
        c->removeItem(0);
    same("an item removed");
    // findChild searches all descendants, so a view inside a pop-up's container would be found
    // too. By now the list has been measured, filled and shortened, but not shown.
    EXPECT_EQ(fitted->findChild<QAbstractItemView*>(), nullptr) << "the pop-up was built before it dropped down";
    EXPECT_NE(plain->findChild<QAbstractItemView*>(), nullptr) << "QComboBox's own was not: the check sees none";
    for (QComboBox* c : {static_cast<QComboBox*>(fitted), plain}) {
        QFont f = c->font();
        f.setPointSizeF(f.pointSizeF() * 1.5);
        c->setFont(f);
    }
    same("a larger font");
    window.show();
    same("shown");
    // Its layout is told of a change of items, as QComboBox's is.
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(fitted);
    layout->addWidget(plain);
    // Activating the layout settles its sizes first, so the width taken next is one that the added
    // items must make out of date.
    layout->activate();
    const QSize before = layout->sizeHint();
    for (QComboBox* c : {static_cast<QComboBox*>(fitted), plain})
        c->addItem(QStringLiteral("An item longer again than the longest of them all"));
    EXPECT_GT(layout->sizeHint().width(), before.width());
    // The layout's total could grow through the plain list alone, so each entry is checked by
    // itself: 0 is the fitted list, 1 the plain one.
    const int fittedWidth = layout->itemAt(0)->sizeHint().width();
    EXPECT_EQ(fittedWidth, layout->itemAt(1)->sizeHint().width());
    EXPECT_EQ(fittedWidth, plain->sizeHint().width());
}

TEST(ItemFittedList, AListOfTheSameItemsInAnotherWindowMeasuresAlike)
{
    Pair first;
    first.both([](QComboBox* c) { c->addItems(kCodes); });
    first.expectSame("the first window");
    // The first pair is still alive here, and each fitted list is also checked against the
    // QComboBox in its own window, so two equally wrong sizes would not pass.
    Pair second;
    second.both([](QComboBox* c) { c->addItems(kCodes); });
    second.expectSame("the second window");
    EXPECT_EQ(first.fitted->sizeHint(), second.fitted->sizeHint());
}

} // namespace
} // namespace qmb::test
