// Every window as a user sees it, in every state its lists, options and
// check boxes show, on a 1366 x 768 screen (at scale 2, one of
// 2732 x 1536): nothing squeezed below its smallest size, cut or drawn over
// something else, no word broken in two at the end of a line, every window
// on the screen, the configuration window one size whatever card's screen
// is on show (each opening at its top), and in every dialog a Tab order
// that follows the reading order of its controls. Each format is walked in
// the desktop's font and again in a wider one (Liberation Mono, what a
// minimal machine's sans-serif can fall back to, drawn a fifth wider), so
// that no window fits only one font's text, and in the platform's font at
// 11 points, as common desktops set it, in the work area such a desktop
// leaves of that screen (1362 x 685). Where QMB_SMALLER_MAIN_WINDOW names a
// size ("1000x560"), the same walk also checks every child window with the
// main window un-maximised to that size, smaller than the windows ask for:
// its frame takes its size bounded by the area and its scroll bars reach
// every control (its closing buttons among them), with nothing squeezed,
// cut or drawn over something else; and every control of every dialog can
// be reached.
#include "support/LayoutCheck.h"
#include "support/LayoutFonts.h"
#include "support/SmallAreaChecks.h"
#include "support/WindowWalk.h"
#include "support/WrappedWords.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include <iostream>
#include <tuple>

namespace qmb::test
{
namespace
{

// Controls whose place in the Tab order the window sets on purpose, away
// from the reading order, by window (none at present).
const QMap<QString, QStringList>& TabExceptions()
{
    static const QMap<QString, QStringList> m;
    return m;
}

// A format and a font.
using Run = std::tuple<QString, QString>;

// Lists whose every entry changes the text beside them (a station's card
// and point), by window. They show and hide nothing, so the walk does not
// try their values; here each is set to each of its entries in turn, and
// the window is judged with the text each entry gives.
const QMap<QString, QStringList>& TextLists()
{
    static const QMap<QString, QStringList> m{
        {QStringLiteral("frmCopyStation"), {QStringLiteral("cboFrom"), QStringLiteral("cboStart")}},
        {QStringLiteral("frmArchSeq"), {QStringLiteral("cboFrom")}},
        {QStringLiteral("frmWiringSeq"), {QStringLiteral("cboFrom")}},
        {QStringLiteral("frmLEDSeq"), {QStringLiteral("cboFrom")}},
    };
    return m;
}

// The layout faults of a window with each of its text lists at each entry,
// each fault once, named after the first entry that shows it. The lists
// (and those that follow them) are set back afterwards.
QStringList TextListFaults(QWidget* window, QWidget* seen, const QStringList& lists, QSize room)
{
    QStringList faults;
    const QList<QComboBox*> all = window->findChildren<QComboBox*>();
    QList<int> before;
    for (QComboBox* c : all)
        before << c->currentIndex();
    for (const QString& name : lists) {
        auto* list = window->findChild<QComboBox*>(name);
        if (!list) {
            faults << QStringLiteral("%1: no such list").arg(name);
            continue;
        }
        QStringList seenFaults;
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            for (const QString& f : LayoutFaults(seen, room)) {
                if (!seenFaults.contains(f)) {
                    seenFaults << f;
                    faults << QStringLiteral("[%1=%2] %3").arg(name, list->itemText(i), f);
                }
            }
        }
    }
    // The leads first, so that what follows them is set after they move it.
    for (const QString& name : lists)
        if (auto* list = window->findChild<QComboBox*>(name))
            list->setCurrentIndex(before.value(all.indexOf(list)));
    for (int i = 0; i < all.size(); ++i)
        all[i]->setCurrentIndex(before[i]);
    return faults;
}

class WindowLayoutTest : public ::testing::TestWithParam<Run>
{
};

/// The smaller main window the run checks too (invalid: none).
QSize SmallerMainWindow()
{
    const QStringList wh = qEnvironmentVariable("QMB_SMALLER_MAIN_WINDOW").split(QLatin1Char('x'));
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

TEST_P(WindowLayoutTest, NothingIsSqueezedCutOrOverlappingAndTabFollowsTheReadingOrder)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QString format = std::get<0>(GetParam());
    const QString font = std::get<1>(GetParam());
    const QSize room = screen->availableGeometry().size();
    ASSERT_EQ(room, LayoutRoom(font)) << "the work area the run is made for (scaled: the same in its units)";

    const AppFont appFont(font);
    if (font == kWideFont) {
        const QFontInfo shown(QApplication::font());
        ASSERT_EQ(shown.family(), kWideFamily) << "the wider font is missing (scripts/deps.sh installs it)";
        ASSERT_GT(QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Universal Relay Interface")),
                  QFontMetrics(appFont.old()).horizontalAdvance(QStringLiteral("Universal Relay Interface")))
            << "the wider font is not wider than the platform's";
    }
    if (font == kElevenPoint) {
        ASSERT_GE(QFontMetrics(QApplication::font()).height(), QFontMetrics(appFont.old()).height() + 2)
            << "the font at 11 points is not taller than the platform's";
    }

    // The checks allow for a task bar below a window on a screen; the work
    // area of the run at 11 points has left the desktop's panels out already.
    const QSize checked = font == kElevenPoint ? room + QSize(0, 40) : room;

    QStringList layoutFaults, tabFaults, configScrolled;
    QMap<QString, QSize> configSizes;
    // The smaller main window's checks allow for a task bar below a window
    // on the screen.
    const QSize smaller = SmallerMainWindow();
    SmallAreaChecks inSmaller;
    inSmaller.alsoSmallerStill(QSize(700, 450));
    SetWalkSmallerArea(smaller);
    const WalkReport report = WalkWindows(format, [&](const WalkStep& s) {
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen)
            return;
        if (WalkSmallerAreaShown().isValid()) {
            inSmaller.add(s, room + QSize(0, 40));
            return;
        }
        if (smaller.isValid() && seen->isWindow())
            inSmaller.addReach(s);
        const QString label = s.name + (s.screen.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(s.screen));
        for (const QString& f : LayoutFaults(seen, checked))
            layoutFaults << label + QStringLiteral(": ") + f;
        if (TextLists().contains(s.name))
            for (const QString& f : TextListFaults(s.window, seen, TextLists().value(s.name), checked))
                layoutFaults << label + QStringLiteral(" ") + f;
        for (const QString& f : PlacementFaults(seen))
            layoutFaults << label + QStringLiteral(": ") + f;
        for (const QString& f : WordsBrokenInTwo(s.window))
            layoutFaults << label + QStringLiteral(": ") + f;
        if (qobject_cast<QDialog*>(s.window))
            for (const QString& f : TabOrderFaults(s.window, TabExceptions().value(s.name)))
                tabFaults << label + QStringLiteral(": ") + f;
        if (s.name == QLatin1String("frmSystemConfig") && !s.screen.isEmpty()) {
            configSizes[s.item + QLatin1Char(' ') + s.screen] = seen->size();
            // A card's screen opens at its top, however far the screen
            // before it was scrolled down (it is left at its bottom here).
            auto* page = s.window->findChild<QScrollArea*>(QStringLiteral("contentScroll"));
            if (page && !s.screen.contains(QLatin1Char('='))) {
                QScrollBar* bar = page->verticalScrollBar();
                if (bar->value() != bar->minimum())
                    configScrolled << QStringLiteral("%1 opens scrolled %2 of %3 pixels down")
                                          .arg(s.screen)
                                          .arg(bar->value())
                                          .arg(bar->maximum());
                bar->setValue(bar->maximum());
            }
        }
    });
    SetWalkSmallerArea(QSize());
    ASSERT_TRUE(report.setupFailure.isEmpty()) << report.setupFailure.toStdString();
    ASSERT_GE(report.windows(), 55) << "windows walked, those of the link among them";
    if (smaller.isValid()) {
        SCOPED_TRACE("in a main window of " + std::to_string(smaller.width()) + " x " +
                     std::to_string(smaller.height()));
        EXPECT_GE(inSmaller.childWindows(), 30) << "child windows seen";
        inSmaller.expectNone();
    }

    layoutFaults.removeDuplicates();
    tabFaults.removeDuplicates();
    EXPECT_TRUE(layoutFaults.isEmpty()) << layoutFaults.size() << " layout faults:\n"
                                        << layoutFaults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(tabFaults.isEmpty()) << tabFaults.size() << " Tab-order faults:\n"
                                     << tabFaults.join(QLatin1Char('\n')).toStdString();

    QStringList sizes;
    QSet<std::pair<int, int>> distinct;
    for (auto it = configSizes.cbegin(); it != configSizes.cend(); ++it) {
        sizes << QStringLiteral("%1: %2 x %3").arg(it.key()).arg(it.value().width()).arg(it.value().height());
        distinct.insert({it.value().width(), it.value().height()});
    }
    EXPECT_EQ(distinct.size(), 1) << "the configuration window changes size from screen to screen: "
                                  << sizes.join(QLatin1String(", ")).toStdString();
    EXPECT_TRUE(configScrolled.isEmpty()) << "card screens that open scrolled down:\n"
                                          << configScrolled.join(QLatin1Char('\n')).toStdString();
}

std::string RunName(const ::testing::TestParamInfo<Run>& info)
{
    const auto& [format, font] = info.param;
    return "v" + QString(format).remove(QLatin1Char('.')).toStdString() + "_" + font.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, WindowLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(WalkFormats()),
                                            ::testing::ValuesIn(LayoutFonts())),
                         RunName);

} // namespace
} // namespace qmb::test
