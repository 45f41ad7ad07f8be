// The checks of a window across its states find room kept for what never
// shows, labels that move when the frames holding them take turns, and free
// room left of or between what boxes and stacks hold; and nothing in
// windows laid out as they should be.
#include "support/StateLayoutCheck.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace qmb::test
{
// Named apart: the folder's tests are compiled joined.
namespace statecheck
{

// Returns the widget in its own type, so that it can be made, named and handed to a layout in one
// expression. The name matters, since the faults are searched for it.
template <class W> W* add(QWidget* parent, const char* name, W* w)
{
    w->setParent(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Qt normally gives a hidden widget's room away; with this flag the layout keeps it. The policy is
// a value, so it is copied, changed and set back.
void keepRoom(QWidget* w, bool keep)
{
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(keep);
    w->setSizePolicy(p);
}

// Looks for a part of the text, so a short name is also found inside a longer one: "cboAdmin"
// would match "cboAdminDay0".
bool anyMentions(const QStringList& faults, const QString& what)
{
    return std::any_of(faults.begin(), faults.end(), [&](const QString& f) { return f.contains(what); });
}

QString joined(const QStringList& faults)
{
    return faults.join(QLatin1String(" | "));
}

// A station row: an arch number, an admin row that the state may show, and
// the caller ID below it.
struct AdminCase {
    const char* what;
    bool keptHidden;     // the admin row keeps its room while hidden
    bool shownInAState;  // some state shows it
    // Expected only for room that is kept and never used: keptHidden and not shownInAState.
    bool fault;
};

class RoomKeptTest : public ::testing::TestWithParam<AdminCase>
{
};

// Builds the window with the admin row hidden, records its layout in each state, and asks the
// collected states for room that no state fills.
TEST_P(RoomKeptTest, RoomKeptForControlsNoStateShowsIsAFault)
{
    const AdminCase c = GetParam();
    QWidget window;
    window.setObjectName(QStringLiteral("frmStation"));
    auto* grid = new QGridLayout(&window);
    grid->addWidget(add(&window, "lblArch", new QLabel(QStringLiteral("Arch Number:"))), 0, 0);
    grid->addWidget(add(&window, "cboArch", new QComboBox), 0, 1);
    auto* adminLabel = add(&window, "lblAdmin", new QLabel(QStringLiteral("Admin Station Day:")));
    auto* admin = add(&window, "cboAdmin", new QComboBox);
    grid->addWidget(adminLabel, 1, 0);
    grid->addWidget(admin, 1, 1);
    grid->addWidget(add(&window, "lblCaller", new QLabel(QStringLiteral("Caller ID:"))), 2, 0);
    grid->addWidget(add(&window, "cboCaller", new QComboBox), 2, 1);
    // The label and the list are of different classes, and the braced list needs one common type,
    // hence the casts.
    for (QWidget* w : {static_cast<QWidget*>(adminLabel), static_cast<QWidget*>(admin)}) {
        keepRoom(w, c.keptHidden);
        // A child hidden explicitly stays hidden when its window is shown, so the first state is
        // recorded without the admin row.
        w->hide();
    }
    window.show();
    StateLayouts states;
    // The start state. It alone cannot tell room kept for nothing from room that a later state
    // uses, so the states are judged together below.
    states.add(TakeStateLayout(&window, &window, QString()));
    if (c.shownInAState) {
        adminLabel->show();
        admin->show();
        states.add(TakeStateLayout(&window, &window, QStringLiteral("cboLevel=2")));
        // Hidden again and recorded once more, as when a control is set back to its first value.
        adminLabel->hide();
        admin->hide();
        states.add(TakeStateLayout(&window, &window, QStringLiteral("cboLevel set back")));
    }
    const QStringList faults = states.RoomKeptForNothing();
    EXPECT_EQ(!faults.isEmpty(), c.fault) << c.what << ": " << joined(faults).toStdString();
    if (c.fault) {
        EXPECT_TRUE(anyMentions(faults, QStringLiteral("cboAdmin"))) << joined(faults).toStdString();
        EXPECT_TRUE(anyMentions(faults, QStringLiteral("lblAdmin"))) << joined(faults).toStdString();
        // The caller ID is visible in all the states, so the room it takes is no fault even while
        // the row above it is empty.
        EXPECT_FALSE(anyMentions(faults, QStringLiteral("cboCaller"))) << joined(faults).toStdString();
    }
}

// All four pairings of room kept and row shown; only the first, kept and never shown, is a fault.
INSTANTIATE_TEST_SUITE_P(Cases, RoomKeptTest,
                         ::testing::Values(AdminCase{"room kept, never shown", true, false, true},
                                           AdminCase{"room kept, shown by a state", true, true, false},
                                           AdminCase{"no room kept, never shown", false, false, false},
                                           AdminCase{"no room kept, shown by a state", false, true, false}));

// Two kinds of input, each in its own frame, taking turns in one place.
// Both have an "Admin Day:" row; the first also has a longer label.
struct Kinds {
    // Owns everything below as Qt children; the pointers only refer to them and are good as long
    // as this object lives.
    QWidget window;
    QStackedLayout* stack = nullptr;
    QGroupBox* frames[2] = {};
    QGridLayout* grids[2] = {};
    QComboBox* adminDay[2] = {};

    Kinds()
    {
        window.setObjectName(QStringLiteral("frmInputs"));
        auto* v = new QVBoxLayout(&window);
        auto* place = add(&window, "typeHolder", new QWidget);
        v->addWidget(place);
        // Shows one frame at a time, each in the whole of the holder, so both frames' rows can be
        // compared by position.
        stack = new QStackedLayout(place);
        for (int k = 0; k < 2; ++k) {
            frames[k] = new QGroupBox(QStringLiteral("Values"), place);
            frames[k]->setObjectName(QStringLiteral("frameKind%1").arg(k));
            grids[k] = new QGridLayout(frames[k]);
            stack->addWidget(frames[k]);
        }
        // Only the first frame has this row. Its long label widens column 0 and so pushes the
        // "Admin Day:" list further right than in the second frame.
        grids[0]->addWidget(new QLabel(QStringLiteral("A much longer label than the rest:"), frames[0]), 0, 0);
        auto* wide = new QComboBox(frames[0]);
        // Widens column 1 of the first frame in the same way, so the lists differ in width even
        // when the labels line up.
        wide->addItem(QStringLiteral("A list of rather long entries, wider than the others"));
        grids[0]->addWidget(wide, 0, 1);
        for (int k = 0; k < 2; ++k) {
            grids[k]->addWidget(new QLabel(QStringLiteral("Admin Day:"), frames[k]), 1, 0);
            adminDay[k] = new QComboBox(frames[k]);
            adminDay[k]->setObjectName(QStringLiteral("cboAdminDay%1").arg(k));
            grids[k]->addWidget(adminDay[k], 1, 1);
            // The empty third column and row take the spare room. Without them it would be shared
            // among the real columns and hide the widths under test.
            grids[k]->setColumnStretch(2, 1);
            grids[k]->setRowStretch(2, 1);
        }
    }

    // Records the first frame, the second, and the first again. The window is shown before any
    // state is taken, because positions are set only by a layout; changes to the grids belong
    // before this call.
    StateLayouts walk()
    {
        window.show();
        StateLayouts states;
        stack->setCurrentIndex(0);
        states.add(TakeStateLayout(&window, &window, QString()));
        stack->setCurrentIndex(1);
        states.add(TakeStateLayout(&window, &window, QStringLiteral("cboInputType=1")));
        stack->setCurrentIndex(0);
        states.add(TakeStateLayout(&window, &window, QStringLiteral("cboInputType set back")));
        return states;
    }
};

// Which columns are given a common width, and the text the single fault should then hold.
struct TurnCase {
    const char* what;
    bool alignLabels; // the label columns of both frames as wide as the widest
    bool alignLists;  // the list columns likewise
    const char* fault; // a text of the fault expected, or null for none
};

class TurnLabelTest : public ::testing::TestWithParam<TurnCase>
{
};

TEST_P(TurnLabelTest, ALabelOfOneTextKeepsItsPlaceInFramesThatTakeTurns)
{
    const TurnCase c = GetParam();
    Kinds kinds;
    // Both widths are taken from the first row of the first frame, which holds the widest label
    // and list of the two frames.
    const int labels = kinds.grids[0]->itemAtPosition(0, 0)->widget()->sizeHint().width();
    const int lists = kinds.grids[0]->itemAtPosition(0, 1)->widget()->sizeHint().width();
    // The same least width in both grids makes the columns equal: the second frame's narrower ones
    // grow to it, and the first frame's already need it.
    for (QGridLayout* g : kinds.grids) {
        if (c.alignLabels)
            g->setColumnMinimumWidth(0, labels);
        if (c.alignLists)
            g->setColumnMinimumWidth(1, lists);
    }
    // The widths are set by now, so the walk records the layouts that this case asks for.
    const QStringList faults = kinds.walk().TurnLabelsApart();
    // A null text also ends the test here, since it could not be searched for below.
    if (!c.fault) {
        EXPECT_TRUE(faults.isEmpty()) << c.what << ": " << joined(faults).toStdString();
        return;
    }
    // Exactly one: the label is not to be told again for the third state, which repeats the first.
    // ASSERT also guards front() below.
    ASSERT_EQ(faults.size(), 1) << c.what << ": " << joined(faults).toStdString();
    // The fault has to name the label's text, both frames and the way they differ, so that it can
    // be found in the window.
    for (const char* named : {"\"Admin Day:\"", "frameKind0", "frameKind1", c.fault})
        EXPECT_TRUE(faults.front().contains(QString::fromLatin1(named))) << c.what << ": " << faults.front().toStdString();
}

// Aligning only the labels moves the fault from the label to the list beside it, whose width still
// differs; with both columns aligned nothing is left to tell.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnLabelTest,
    ::testing::Values(TurnCase{"each frame's columns as its own rows need", false, false, "the label stands at"},
                      TurnCase{"the labels aligned, the lists not", true, false, "cboAdminDay0 beside it"},
                      TurnCase{"labels and lists aligned", true, true, nullptr}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return "Case" + std::to_string(info.index); });

// Layouts with room to spare, and where it goes.
struct RoomCase {
    const char* what;
    // Fills an empty window with a layout. It runs before the window is sized and shown.
    std::function<void(QWidget&)> build;
    const char* fault; // a text of the fault expected, or null for none
};

class FreeRoomTest : public ::testing::TestWithParam<RoomCase>
{
};

// Named after its text without the blanks, which is how the cases below name it: "Station 3"
// becomes lblStation3 and "One-Way Only" lblOne-WayOnly.
QLabel* label(QWidget& w, const char* text)
{
    auto* l = new QLabel(QString::fromLatin1(text), &w);
    l->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(text).remove(QLatin1Char(' ')));
    return l;
}

TEST_P(FreeRoomTest, FreeRoomGoesBelowAndRightOfWhatALayoutHolds)
{
    const RoomCase c = GetParam();
    QWidget window;
    window.setObjectName(QStringLiteral("frmRoom"));
    c.build(window);
    // Much more than the few labels need, so each stretch gets real room and a misplaced one
    // shows.
    window.resize(800, 600);
    window.show();
    // Lets the layouts settle before positions are read; the rounds are few and fixed so that the
    // test always ends.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QStringList faults = FreeRoomFaults(&window);
    if (c.fault) {
        // Other faults may stand beside the expected one; a case that expects none allows none.
        EXPECT_TRUE(anyMentions(faults, QString::fromLatin1(c.fault))) << c.what << ": " << joined(faults).toStdString();
    } else {
        EXPECT_TRUE(faults.isEmpty()) << c.what << ": " << joined(faults).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FreeRoomTest,
    ::testing::Values(
        RoomCase{"a row that ends in its free room",
                 [](QWidget& w) {
                     auto* v = new QVBoxLayout(&w);
                     auto* row = new QHBoxLayout;
                     row->addWidget(label(w, "Board 1"));
                     row->addWidget(label(w, "Station 3"));
                     // The free room lies right of the last label, where it belongs, and the
                     // stretch below does the same for the column.
                     row->addStretch();
                     v->addLayout(row);
                     v->addStretch();
                 },
                 nullptr},
        RoomCase{"a row with room in its middle",
                 [](QWidget& w) {
                     auto* v = new QVBoxLayout(&w);
                     auto* row = new QHBoxLayout;
                     row->addWidget(label(w, "Board 1"));
                     // Pushes the second label to the right edge, so that the free room lies
                     // between the two.
                     row->addStretch();
                     row->addWidget(label(w, "Station 3"));
                     v->addLayout(row);
                     v->addStretch();
                 },
                 "free room left of lblStation3"},
        RoomCase{"a row centred, with room to its left",
                 [](QWidget& w) {
                     auto* v = new QVBoxLayout(&w);
                     auto* row = new QHBoxLayout;
                     // Two equal stretches centre the label. The room to its right is as it should
                     // be, so the fault names only the left.
                     row->addStretch();
                     row->addWidget(label(w, "One-Way Only"));
                     row->addStretch();
                     v->addLayout(row);
                     v->addStretch();
                 },
                 "free room left of lblOne-WayOnly"},
        RoomCase{"a column with room between two of its rows",
                 [](QWidget& w) {
                     auto* v = new QVBoxLayout(&w);
                     v->addWidget(label(w, "First"));
                     // The same mistake downwards: the second label goes to the bottom edge, with
                     // the free room above it.
                     v->addStretch();
                     v->addWidget(label(w, "Second"));
                 },
                 "free room above lblSecond"}),
    [](const ::testing::TestParamInfo<RoomCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace statecheck
} // namespace qmb::test
