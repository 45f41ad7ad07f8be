// The states of a window: a list or option that shows other controls is
// found by trying it and each state it shows is visited once; controls that
// show nothing new give no state; everything is set back afterwards.
#include "support/WindowStates.h"
#include "support/Fakes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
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

} // namespace
} // namespace qmb::test
