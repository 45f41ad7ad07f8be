// Every window of the walk across its states, as a user meets them one
// after another on a 1366 x 768 screen (at scale 2, one of 2732 x 1536),
// in the platform's font, in the wider one (Liberation Mono drawn a fifth
// wider) and again at 11 points in the 1362 x 685 work area a desktop
// leaves of that screen:
// - a control shown in two states of a window stands at the same place with
//   the same size in both (it never jumps under the pointer);
// - a window that comes back to a state (the same controls shown) comes
//   back to that state's size and places;
// - room is kept only for controls that some state of the window, as it
//   was opened, shows;
// - labels of one text in frames that take turns in one place (the values
//   of one input kind and of another) stand at one left edge and width, as
//   do the controls beside them; tabs (the configuration window's card
//   tabs among them) are states the user steps through;
// - free room lies below and to the right of what a layout shows, never
//   above its first row, between a heading and its rows or between a label
//   and its control: each state is judged as it stands and again laid out
//   larger than it needs (a child window maximised, a window of its own at
//   twice its size).
#include "support/LayoutFonts.h"
#include "support/StateLayoutCheck.h"
#include "support/SteadyCheck.h"
#include "support/WindowStates.h"
#include "support/WindowWalk.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <tuple>

namespace qmb::test
{
namespace
{

// A format and a font.
using Run = std::tuple<QString, QString>;

class StateLayoutTest : public ::testing::TestWithParam<Run>
{
};

QString Label(const WalkStep& s)
{
    return s.name + (s.screen.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(s.screen));
}

TEST_P(StateLayoutTest, ControlsKeepTheirPlaceWindowsComeBackAndFreeRoomGoesBelowAndRight)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QString font = std::get<1>(GetParam());
    ASSERT_EQ(screen->availableGeometry().size(), LayoutRoom(font))
        << "the work area the run is made for (scaled: the same in its units)";
    const AppFont appFont(font);
    if (font == kWideFont) {
        ASSERT_EQ(QFontInfo(QApplication::font()).family(), kWideFamily)
            << "the wider font is missing (scripts/deps.sh installs it)";
    }

    QStringList moved, unreturned, freeRoom, keptForNothing, turnsApart, emptyBands, movedByText;
    QString watched;
    // Every state of the window seen, and the same by card: the
    // configuration window shows one card's screen a tab, its controls
    // differing by the card's kind, so a control keeps its place (and the
    // window comes back) among the states of one card's tab; room kept and
    // labels of frames that take turns are judged across all of them.
    StateLayouts states;
    QMap<QString, StateLayouts> byCard;
    BandsAcrossStates bands;
    LabelTexts labelTexts;
    QSet<QByteArray> textsJudged;
    auto judge = [&] {
        for (const StateLayouts& card : std::as_const(byCard)) {
            for (const QString& f : card.MovedControls())
                moved << watched + QStringLiteral(": ") + f;
            for (const QString& f : card.UnreturnedStates())
                unreturned << watched + QStringLiteral(": ") + f;
        }
        for (const QString& f : states.RoomKeptForNothing())
            keptForNothing << watched + QStringLiteral(": ") + f;
        for (const QString& f : states.TurnLabelsApart())
            turnsApart << watched + QStringLiteral(": ") + f;
        for (const QString& f : bands.EmptyBands())
            emptyBands << watched + QStringLiteral(": ") + f;
        bands = BandsAcrossStates();
        labelTexts = LabelTexts();
        textsJudged.clear();
        states = StateLayouts();
        byCard.clear();
    };
    int statesSeen = 0;
    const WatchingStates watch([&](const WalkStep& s, const QString& state) {
        const QString label = Label(s) + QLatin1Char(' ') + s.item;
        if (label != watched || state.isEmpty()) {
            judge();
            watched = label;
        }
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen || !s.window)
            return;
        const StateLayout layout = TakeStateLayout(seen, s.window, state);
        states.add(layout);
        bands.add(TakeLayoutBands(s.window));
        // Labels whose text changes as the window runs, and what stands beside them.
        labelTexts.add(s.window);
        for (const QString& f : MovedByChangingText(s.window, labelTexts.changing(), &textsJudged))
            movedByText << Label(s) + QStringLiteral(": ") + f;
        // "SSTab1=2: PX-108": another card's tab; "SSTab1 set back": the one it was opened on.
        const QString cardTab = QStringLiteral("SSTab1=");
        byCard[state.startsWith(cardTab) ? state.mid(cardTab.size()) : QString()].add(layout);
        ++statesSeen;
    });
    const WalkReport report = WalkWindows(std::get<0>(GetParam()), [&](const WalkStep& s) {
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen || !s.window)
            return;
        for (const QString& f : FreeRoomFaults(s.window))
            freeRoom << Label(s) + QStringLiteral(": ") + f;
        // QMB_GROWN_PICTURES names a folder to keep a picture of each state laid out large, to look at.
        const QString pictures = qEnvironmentVariable("QMB_GROWN_PICTURES");
        const auto picture = [&](QWidget* grown) {
            grown->grab().save(pictures + QLatin1Char('/') + WalkFileName(s) + QStringLiteral("_grown.png"));
        };
        for (const QString& f : GrownFreeRoomFaults(seen, pictures.isEmpty() ? std::function<void(QWidget*)>() : picture))
            freeRoom << Label(s) + QStringLiteral(": ") + f;
    });
    judge();
    ASSERT_TRUE(report.setupFailure.isEmpty()) << report.setupFailure.toStdString();
    ASSERT_GE(report.windows(), 55) << "windows walked, those of the link among them";
    ASSERT_GE(statesSeen, 200) << "states seen one after another";

    moved.removeDuplicates();
    unreturned.removeDuplicates();
    freeRoom.removeDuplicates();
    keptForNothing.removeDuplicates();
    turnsApart.removeDuplicates();
    emptyBands.removeDuplicates();
    movedByText.removeDuplicates();
    EXPECT_TRUE(moved.isEmpty()) << moved.size() << " controls that move from state to state:\n"
                                 << moved.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(unreturned.isEmpty()) << unreturned.size() << " states a window does not come back to:\n"
                                      << unreturned.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(freeRoom.isEmpty()) << freeRoom.size() << " places where free room lies between things:\n"
                                    << freeRoom.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(keptForNothing.isEmpty()) << keptForNothing.size() << " controls keep room that no state shows:\n"
                                          << keptForNothing.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(turnsApart.isEmpty()) << turnsApart.size()
                                      << " labels of frames taking turns in one place that stand apart:\n"
                                      << turnsApart.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(emptyBands.isEmpty()) << emptyBands.size()
                                      << " rows kept empty in every state, above the rows that follow:\n"
                                      << emptyBands.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(movedByText.isEmpty()) << movedByText.size()
                                       << " controls and labels that move as the text beside them grows:\n"
                                       << movedByText.join(QLatin1Char('\n')).toStdString();
}

std::string RunName(const ::testing::TestParamInfo<Run>& info)
{
    const auto& [format, font] = info.param;
    return "v" + QString(format).remove(QLatin1Char('.')).toStdString() + "_" + font.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, StateLayoutTest,
                         ::testing::Combine(::testing::ValuesIn(WalkFormats()),
                                            ::testing::ValuesIn(LayoutFonts())),
                         RunName);

} // namespace
} // namespace qmb::test
