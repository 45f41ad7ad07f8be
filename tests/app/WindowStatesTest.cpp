// The states of a window: a list or option that shows other controls is
// found by trying it and each state it shows is visited once; controls that
// show nothing new give no state; everything is set back afterwards.
#include "support/WindowStates.h"
#include "support/Fakes.h"
#include "core/ui/RowTabBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

class PanelWindow : public QWidget
{
  public:
    PanelWindow()
    {
        setObjectName(QStringLiteral("frmPanels"));
        auto* layout = new QVBoxLayout(this);
        mode = add<QComboBox>("cboMode");
        mode->addItems({QStringLiteral("0 - None"), QStringLiteral("1 - Times"), QStringLiteral("2 - Days"),
                        QStringLiteral("3 - Also none")});
        quiet = add<QCheckBox>("chkQuiet");
        quiet->setText(QStringLiteral("Quiet"));
        optA = add<QRadioButton>("optA");
        optA->setText(QStringLiteral("A"));
        optA->setChecked(true);
        optB = add<QRadioButton>("optB");
        optB->setText(QStringLiteral("B"));
        times = add<QWidget>("panelTimes");
        days = add<QWidget>("panelDays");
        extra = add<QWidget>("panelExtra");
        for (QWidget* w : {static_cast<QWidget*>(mode), static_cast<QWidget*>(quiet), static_cast<QWidget*>(optA),
                           static_cast<QWidget*>(optB), times, days, extra})
            layout->addWidget(w);
        times->hide();
        days->hide();
        extra->hide();
        connect(mode, &QComboBox::currentIndexChanged, this, [this](int i) {
            times->setVisible(i == 1);
            days->setVisible(i == 2);
        });
        connect(optB, &QRadioButton::toggled, extra, &QWidget::setVisible);
    }
    template <class W> W* add(const char* name)
    {
        auto* w = new W(this);
        w->setObjectName(QLatin1String(name));
        return w;
    }
    QComboBox* mode;
    QCheckBox* quiet;
    QRadioButton* optA;
    QRadioButton* optB;
    QWidget* times;
    QWidget* days;
    QWidget* extra;
};

TEST(WindowStates, EachStateAListOrOptionShowsIsVisitedOnceAndAllIsSetBack)
{
    ContextGuard guard;
    PanelWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    WalkStep step{
        w.objectName(), QStringLiteral("Page 1"), QStringLiteral("5.08"), QStringLiteral("mnuPanels"), &w, &w};
    QStringList screens;
    QStringList shownThen;
    const StatesWalked walked = WalkStates(step, [&](const WalkStep& s) {
        screens << s.screen;
        QStringList shown;
        for (QWidget* p : {w.times, w.days, w.extra})
            if (p->isVisible())
                shown << p->objectName();
        shownThen << shown.join(QLatin1Char('+'));
    });
    EXPECT_EQ(screens, (QStringList{QStringLiteral("Page 1, cboMode=1 - Times"),
                                    QStringLiteral("Page 1, cboMode=2 - Days"), QStringLiteral("Page 1, optB=B")}));
    EXPECT_EQ(shownThen,
              (QStringList{QStringLiteral("panelTimes"), QStringLiteral("panelDays"), QStringLiteral("panelExtra")}));
    EXPECT_EQ(walked.states, 3);
    EXPECT_TRUE(walked.problems.isEmpty()) << walked.problems.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(w.mode->currentIndex(), 0);
    EXPECT_FALSE(w.quiet->isChecked());
    EXPECT_TRUE(w.optA->isChecked());
    EXPECT_FALSE(w.times->isVisible() || w.days->isVisible() || w.extra->isVisible());

    // Each control is tried once for the life of the window.
    int again = 0;
    WalkStates(step, [&](const WalkStep&) { ++again; });
    EXPECT_EQ(again, 0);
}


/// A window with a long list of actions (only some of which show a panel),
/// a list of views that shows one list of stations in several ways, and a
/// list of groups that only ticks other stations in it.
class ListsWindow : public QWidget
{
  public:
    ListsWindow()
    {
        setObjectName(QStringLiteral("frmLists"));
        auto* layout = new QVBoxLayout(this);
        action = add<QComboBox>("cboAction", layout);
        for (int i = 1; i <= 114; ++i)
            action->addItem(i <= 12 ? QStringLiteral("%1 - Tone").arg(i) : QStringLiteral("%1 - Phrase").arg(i));
        action->addItem(QStringLiteral("Relay Card 3"));
        view = add<QComboBox>("cboView", layout);
        view->addItems({QStringLiteral("By Station"), QStringLiteral("By Archnum"), QStringLiteral("By Caller ID"),
                        QStringLiteral("By Station again")});
        group = add<QComboBox>("cboGroup", layout);
        group->addItems({QStringLiteral("1 - Main Hall"), QStringLiteral("2 - Gym")});
        duration = add<QWidget>("panelDuration", layout);
        relay = add<QWidget>("panelRelay", layout);
        relay->hide();
        stations = add<QListWidget>("lv1", layout);
        for (int i = 0; i < 5; ++i) {
            auto* it = new QListWidgetItem(stations);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(Qt::Unchecked);
        }
        showView(0);
        connect(action, &QComboBox::currentIndexChanged, this, [this](int i) {
            duration->setVisible(i < 12);
            relay->setVisible(i == 114);
        });
        connect(view, &QComboBox::currentIndexChanged, this, [this](int v) { showView(v); });
        connect(group, &QComboBox::currentIndexChanged, this, [this](int g) {
            for (int i = 0; i < stations->count(); ++i)
                stations->item(i)->setCheckState(i % 2 == g ? Qt::Checked : Qt::Unchecked);
        });
    }
    void showView(int v)
    {
        for (int i = 0; i < stations->count(); ++i)
            stations->item(i)->setText(v == 1   ? QStringLiteral("%1").arg(101 + i)
                                       : v == 2 ? QStringLiteral("Room %1").arg(i)
                                                : QStringLiteral("%1").arg(i + 1));
    }
    template <class W> W* add(const char* name, QVBoxLayout* layout)
    {
        auto* w = new W(this);
        w->setObjectName(QLatin1String(name));
        layout->addWidget(w);
        return w;
    }
    QComboBox* action;
    QComboBox* view;
    QComboBox* group;
    QWidget* duration;
    QWidget* relay;
    QListWidget* stations;
};

TEST(WindowStates, ALongListIsTriedValueByValueAndAViewOfOtherRowsIsAStateButOtherTicksAreNot)
{
    ContextGuard guard;
    ListsWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    WalkStep step{w.objectName(), QString(), QStringLiteral("5.08"), QStringLiteral("cmdAdd"), &w, &w};
    QStringList screens;
    QStringList firstRows;
    const StatesWalked walked = WalkStates(step, [&](const WalkStep& s) {
        screens << s.screen;
        firstRows << w.stations->item(0)->text();
    });
    // The long list: the first value that hides the duration and the one
    // that shows the relay (not each phrase); the views that show other
    // rows (not the one that shows the start's rows again); no group.
    EXPECT_EQ(screens, (QStringList{QStringLiteral("cboAction=13 - Phrase"), QStringLiteral("cboAction=Relay Card 3"),
                                    QStringLiteral("cboView=By Archnum"), QStringLiteral("cboView=By Caller ID")}));
    EXPECT_EQ(firstRows.mid(2), (QStringList{QStringLiteral("101"), QStringLiteral("Room 0")}));
    EXPECT_EQ(walked.states, 4);
    EXPECT_TRUE(walked.problems.isEmpty()) << walked.problems.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(w.action->currentIndex(), 0);
    EXPECT_EQ(w.view->currentIndex(), 0);
    EXPECT_EQ(w.group->currentIndex(), 0);
    EXPECT_EQ(w.stations->item(0)->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.duration->isVisible());
    EXPECT_FALSE(w.relay->isVisible());
}

/// A window of two tab bars: a tab widget of three pages and a row of tabs.
class TabsWindow : public QWidget
{
  public:
    TabsWindow()
    {
        setObjectName(QStringLiteral("frmTabs"));
        auto* layout = new QVBoxLayout(this);
        pages = new QTabWidget(this);
        pages->setObjectName(QStringLiteral("tabPages"));
        for (const char* t : {"&Times", "Days", "Holidays"})
            pages->addTab(new QLabel(QString::fromLatin1(t)), QString::fromLatin1(t));
        pages->setTabEnabled(2, false);
        layout->addWidget(pages);
        rows = new RowTabBar(this);
        rows->setObjectName(QStringLiteral("SSTab1"));
        for (const char* t : {"Sched 1", "Sched 2"})
            rows->addTab(QString::fromLatin1(t));
        rows->setCurrentIndex(1);
        layout->addWidget(rows);
    }
    QTabWidget* pages;
    RowTabBar* rows;
};

TEST(WindowStates, WhileOneWatchesEachTabIsAStateAndTheTabsAreSetBack)
{
    ContextGuard guard;
    TabsWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    WalkStep step{w.objectName(), QString(), QStringLiteral("5.08"), QStringLiteral("mnuTabs"), &w, &w};
    QStringList watched;
    int visited = 0;
    {
        const WatchingStates watch([&](const WalkStep&, const QString& state) { watched << state; });
        const StatesWalked walked = WalkStates(step, [&](const WalkStep&) { ++visited; });
        EXPECT_TRUE(walked.problems.isEmpty()) << walked.problems.join(QLatin1String(" | ")).toStdString();
    }
    // The walk visits each tab as a screen of its own; the watcher sees them
    // as states, the tab that is not offered left out.
    EXPECT_EQ(visited, 0);
    watched.sort();
    EXPECT_EQ(watched, (QStringList{QString(), QStringLiteral("SSTab1 set back"), QStringLiteral("SSTab1=Sched 1"),
                                    QStringLiteral("tabPages set back"), QStringLiteral("tabPages=Days")}));
    EXPECT_EQ(w.pages->currentIndex(), 0);
    EXPECT_EQ(w.rows->currentIndex(), 1);

    // Without a watcher the tabs are no states of the walk.
    TabsWindow plain;
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    WalkStep plainStep{plain.objectName(), QString(), QStringLiteral("5.08"), QStringLiteral("mnuTabs"), &plain,
                       &plain};
    int plainVisited = 0;
    WalkStates(plainStep, [&](const WalkStep&) { ++plainVisited; });
    EXPECT_EQ(plainVisited, 0);
    EXPECT_EQ(plain.pages->currentIndex(), 0);
}

} // namespace
} // namespace qmb::test
