#pragma once
// The checks of every window of the walk across its states, as a user meets
// them one after another:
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
//   twice its size);
// - a bar or box keeps its place and width when a label beside it whose
//   text changes grows.
// watch() sees every state the walk tries (WatchingStates), visit() each
// step the walk hands its visitor; judged once the walk is over.
#include "support/StateLayoutCheck.h"
#include "support/SteadyCheck.h"
#include "support/WindowWalk.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>

namespace qmb::test
{

class StateLayoutChecks
{
  public:
    /// A state of the step's window, "" as the walk finds the window.
    void watch(const WalkStep& s, const QString& state)
    {
        const QString label = Label(s) + QLatin1Char(' ') + s.item;
        if (label != watched_ || state.isEmpty()) {
            judge();
            watched_ = label;
        }
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen || !s.window)
            return;
        const StateLayout layout = TakeStateLayout(seen, s.window, state);
        states_.add(layout);
        bands_.add(TakeLayoutBands(s.window));
        // Labels whose text changes as the window runs, and what stands beside them.
        labelTexts_.add(s.window);
        for (const QString& f : MovedByChangingText(s.window, labelTexts_.changing(), &textsJudged_))
            movedByText_ << Label(s) + QStringLiteral(": ") + f;
        // "SSTab1=2: PX-108": another card's tab; "SSTab1 set back": the one it was opened on.
        const QString cardTab = QStringLiteral("SSTab1=");
        byCard_[state.startsWith(cardTab) ? state.mid(cardTab.size()) : QString()].add(layout);
        ++statesSeen_;
    }

    /// The step's window as it stands, and laid out larger than it needs.
    void visit(const WalkStep& s)
    {
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen || !s.window)
            return;
        for (const QString& f : FreeRoomFaults(s.window))
            freeRoom_ << Label(s) + QStringLiteral(": ") + f;
        // QMB_GROWN_PICTURES names a folder to keep a picture of each state laid out large, to look at.
        const QString pictures = qEnvironmentVariable("QMB_GROWN_PICTURES");
        const auto picture = [&](QWidget* grown) {
            grown->grab().save(pictures + QLatin1Char('/') + WalkFileName(s) + QStringLiteral("_grown.png"));
        };
        for (const QString& f :
             GrownFreeRoomFaults(seen, pictures.isEmpty() ? std::function<void(QWidget*)>() : picture))
            freeRoom_ << Label(s) + QStringLiteral(": ") + f;
    }

    /// States watched, one after another.
    int statesSeen() const { return statesSeen_; }

    /// Judges the last window watched and expects no fault in any.
    void expectNone()
    {
        judge();
        for (QStringList* list :
             {&moved_, &unreturned_, &freeRoom_, &keptForNothing_, &turnsApart_, &emptyBands_, &movedByText_})
            list->removeDuplicates();
        EXPECT_TRUE(moved_.isEmpty()) << moved_.size() << " controls that move from state to state:\n"
                                      << moved_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(unreturned_.isEmpty()) << unreturned_.size() << " states a window does not come back to:\n"
                                           << unreturned_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(freeRoom_.isEmpty()) << freeRoom_.size() << " places where free room lies between things:\n"
                                         << freeRoom_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(keptForNothing_.isEmpty()) << keptForNothing_.size()
                                               << " controls keep room that no state shows:\n"
                                               << keptForNothing_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(turnsApart_.isEmpty()) << turnsApart_.size()
                                           << " labels of frames taking turns in one place that stand apart:\n"
                                           << turnsApart_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(emptyBands_.isEmpty()) << emptyBands_.size()
                                           << " rows kept empty in every state, above the rows that follow:\n"
                                           << emptyBands_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(movedByText_.isEmpty()) << movedByText_.size()
                                            << " controls and labels that move as the text beside them grows:\n"
                                            << movedByText_.join(QLatin1Char('\n')).toStdString();
    }

  private:
    static QString Label(const WalkStep& s)
    {
        return s.name + (s.screen.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(s.screen));
    }

    // Judges the states of the window watched so far, and forgets them.
    // Every state of the window is kept, and the same by card: the
    // configuration window shows one card's screen a tab, its controls
    // differing by the card's kind, so a control keeps its place (and the
    // window comes back) among the states of one card's tab; room kept and
    // labels of frames that take turns are judged across all of them.
    void judge()
    {
        for (const StateLayouts& card : std::as_const(byCard_)) {
            for (const QString& f : card.MovedControls())
                moved_ << watched_ + QStringLiteral(": ") + f;
            for (const QString& f : card.UnreturnedStates())
                unreturned_ << watched_ + QStringLiteral(": ") + f;
        }
        for (const QString& f : states_.RoomKeptForNothing())
            keptForNothing_ << watched_ + QStringLiteral(": ") + f;
        for (const QString& f : states_.TurnLabelsApart())
            turnsApart_ << watched_ + QStringLiteral(": ") + f;
        for (const QString& f : bands_.EmptyBands())
            emptyBands_ << watched_ + QStringLiteral(": ") + f;
        bands_ = BandsAcrossStates();
        labelTexts_ = LabelTexts();
        textsJudged_.clear();
        states_ = StateLayouts();
        byCard_.clear();
    }

    QString watched_;
    StateLayouts states_;
    QMap<QString, StateLayouts> byCard_;
    BandsAcrossStates bands_;
    LabelTexts labelTexts_;
    QSet<QByteArray> textsJudged_;
    int statesSeen_ = 0;
    QStringList moved_, unreturned_, freeRoom_, keptForNothing_, turnsApart_, emptyBands_, movedByText_;
};

} // namespace qmb::test
