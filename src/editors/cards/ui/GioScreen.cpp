/*
 * Runs the form for a general I/O card: its monitor relay and one of its inputs at a time. The
 * constructor builds widgets and handlers once; Show then loads card and input, edits raise
 * MonitorChanged or GIOChanged, and Save or a step of the scroll bar stores what was flagged.
 * Between database and widgets the values travel as a GioValues, which show writes to the boxes
 * and values reads back. Filling is set during fills and then put back to its earlier value, so a
 * nested fill cannot end an outer one. ScrollGuard stops the scroll bar's handler while code moves
 * the bar.
 */
#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/ItemFittedList.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/clsDateTime.h"
#include "editors/cards/ui/CardScreens.h"
#include "editors/stations/ui/frmSystemConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmSystemConfig";

// The object name is more than a label: SaveGIOInfo finds the box to focus by it. The parent given
// here owns the widget.
template <class T> T* named(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = named<QLabel>(parent, name);
    l->setText(QString::fromLatin1(text));
    return l;
}

// An item without data gets an invalid QVariant, which reads as 0 through toInt. Clearing and
// refilling moves the current index and so runs the list's handler; fillLists therefore calls this
// with Filling set.
void fill(QComboBox* combo, const ChoiceList& items)
{
    combo->clear();
    for (const ListItem& item : items)
        combo->addItem(item.text, item.data ? QVariant(*item.data) : QVariant());
}

// Goes by the number at the start of an entry's text, as a list may lack some numbers and position
// and number then differ. The first match wins; -1 means none.
int findLeading(const QComboBox* combo, int n)
{
    for (int i = 0; i < combo->count(); ++i)
        if (LeadingNumber(combo->itemText(i)) == n)
            return i;
    return -1;
}

/// Selects the entry with that leading number; none leaves the list as it is.
bool selectLeading(QComboBox* combo, int n)
{
    const int i = findLeading(combo, n);
    if (i >= 0)
        combo->setCurrentIndex(i);
    return i >= 0;
}

/// Selects a position that the list has; any other leaves it as it is.
void selectIndex(QComboBox* combo, int i)
{
    if (i >= 0 && i < combo->count())
        combo->setCurrentIndex(i);
}

/// An admin index the list lacks shows the first admin.
void selectAdmin(QComboBox* combo, int i)
{
    // A negative index keeps the present choice. With 5 admins, index 7 shows entry 0 and index 3
    // shows entry 3.
    if (i < 0)
        return;
    combo->setCurrentIndex(i < combo->count() ? i : 0);
}

/// Whether the list holds these texts, in this order, and nothing else.
bool holds(const QComboBox* combo, const std::vector<QString>& texts)
{
    if (combo->count() != int(texts.size()))
        return false;
    // An item that carries data is no match, since ShowGIOScreen adds the codes as plain text.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) != texts[std::size_t(i)] || combo->itemData(i).isValid())
            return false;
    return true;
}

// Setting index 0 on an empty list would point at nothing, so such a list stays without a choice.
void selectFirst(QComboBox* combo)
{
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

/// Selects a box's whole text when it takes the focus.
class SelectOnFocus : public QObject
{
  public:
    using QObject::QObject;
    // The call is queued because a mouse click gives the focus before the press itself is handled,
    // and the press would then undo the selection. selectAll is looked up by name, so the watched
    // widget must have such a slot. The event itself is passed on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            Attempt({kModule, "txtGIO2ID_GotFocus"},
                    [&] { QMetaObject::invokeMethod(watched, "selectAll", Qt::QueuedConnection); });
        return QObject::eventFilter(watched, event);
    }
};

void showAll(std::initializer_list<QWidget*> widgets, bool visible)
{
    for (QWidget* w : widgets)
        w->setVisible(visible);
}

} // namespace

GioScreen::GioScreen(frmSystemConfig& window, QWidget* parent) : w_(window)
{
    frameGIO = named<QGroupBox>(parent, "frameGIO");
    // Must exist before build, whose interval handlers reach it through this.
    IntervalField = new clsDateTime(frameGIO);
    build();
}

QWidget* GioScreen::Frame()
{
    return frameGIO;
}

bool GioScreen::Changed() const
{
    return w_.State().GIOChanged || w_.State().MonitorChanged;
}

// Tabs count from 0 and slots from 1, so tab 0 is slot 1.
int GioScreen::slot() const
{
    return w_.State().CurrentTab + 1;
}

// Names the input's flag; the monitor widgets pass MonitorChanged instead, which is how Save knows
// which part to write.
void GioScreen::mark()
{
    w_.MarkScreenChanged(w_.State().GIOChanged);
}

// Handlers are connected last, when every widget they touch exists and nothing more is set up that
// could raise a false change. The lists registered in lists_ stay empty until fillLists.
void GioScreen::build()
{
    auto* outer = new QVBoxLayout(frameGIO);

    frameMonitorButtons = named<QGroupBox>(frameGIO, "frameMonitorButtons");
    frameMonitorButtons->setTitle(QStringLiteral("Monitor Buttons"));
    auto* mon = new QHBoxLayout(frameMonitorButtons);
    chkMonitorpress = named<QCheckBox>(frameMonitorButtons, "chkMonitorpress");
    chkMonitorpress->setText(QStringLiteral("Monitor Button Presses"));
    lblMonRelay = label(frameMonitorButtons, "lblMonRelay", "Graphics Relay:");
    cboMonGraphRelay = named<ItemFittedList>(frameMonitorButtons, "cboMonGraphRelay");
    lists_.push_back({cboMonGraphRelay, &ConfigLists::monitorRelays});
    // Usable only while the check box is ticked; its toggled handler and FillMonitorBoxes keep the
    // two in step.
    lblMonRelay->setEnabled(false);
    cboMonGraphRelay->setEnabled(false);
    mon->addWidget(chkMonitorpress);
    mon->addWidget(lblMonRelay);
    mon->addWidget(cboMonGraphRelay);
    mon->addStretch();
    outer->addWidget(frameMonitorButtons);

    frameInputs = named<QGroupBox>(frameGIO, "frameInputs");
    frameInputs->setTitle(QStringLiteral("Define Inputs"));
    auto* in = new QVBoxLayout(frameInputs);
    auto* top = new QHBoxLayout;
    lblInputNumber = label(frameInputs, "lblInputNumber", "Input 1");
    HScroll2 = named<QScrollBar>(frameInputs, "HScroll2");
    HScroll2->setOrientation(Qt::Horizontal);
    // The bar's value is the input number itself, so handlers copy it to CurrentInput without
    // conversion.
    HScroll2->setRange(1, kGioInputsPerCard);
    HScroll2->setPageStep(1);
    top->addWidget(lblInputNumber);
    top->addWidget(HScroll2, 1);
    in->addLayout(top);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(label(frameInputs, "lblGIOType", "Type:"));
    cboInputType = named<ItemFittedList>(frameInputs, "cboInputType");
    lists_.push_back({cboInputType, &ConfigLists::inputKinds});
    typeRow->addWidget(cboInputType, 1);
    in->addLayout(typeRow);

    // The frames of the input types take turns in one place that has the
    // room of the largest, so that changing the type squeezes nothing.
    auto* typeHolder = named<QWidget>(frameInputs, "typeHolder");
    typeStack = new QStackedLayout(typeHolder);
    typeStack->setContentsMargins(0, 0, 0, 0);
    std::array<QGridLayout*, 9> grids{};
    for (int k = 0; k < 9; ++k) {
        frameGIOType[std::size_t(k)] = named<QGroupBox>(typeHolder, "");
        frameGIOType[std::size_t(k)]->setObjectName(QStringLiteral("frameGIOType%1").arg(k));
        frameGIOType[std::size_t(k)]->setTitle(QStringLiteral("Values"));
        grids[std::size_t(k)] = new QGridLayout(frameGIOType[std::size_t(k)]);
        typeStack->addWidget(frameGIOType[std::size_t(k)]);
    }
    in->addWidget(typeHolder);
    // Stays hidden until cboInputType_click finds a kind from 0 to 8.
    typeHolder->hide();
    // Puts up to three widgets in row r of kind k: label, list and an extra such as the station's
    // place. A null one leaves its column empty.
    auto row = [&](int k, int r, QWidget* a, QWidget* b, QWidget* c = nullptr) {
        QGridLayout* g = grids[std::size_t(k)];
        if (a)
            g->addWidget(a, r, 0);
        if (b)
            g->addWidget(b, r, 1);
        if (c)
            g->addWidget(c, r, 2);
    };
    // Creates a list and registers it for fillLists in one go. A list whose items come from
    // elsewhere must be made with named instead.
    auto combo = [&](int k, const char* name, ChoiceList ConfigLists::*items) {
        auto* c = named<ItemFittedList>(frameGIOType[std::size_t(k)], name);
        lists_.push_back({c, items});
        return c;
    };
    QWidget* f1 = frameGIOType[1];
    cboGIO1Value = combo(1, "cboGIO1Value", &ConfigLists::inputFunctions);
    lblGIO1Action = label(f1, "lblGIO1Action", "Action:");
    cboGIO1Action = combo(1, "cboGIO1Action", &ConfigLists::gio1Action);
    lblGIO1Group = label(f1, "lblGIO1Group", "Audio Group:");
    cboGIO1Group = combo(1, "cboGIO1Group", &ConfigLists::audioGroups);
    lblGIO1Priority = label(f1, "lblGIO1Priority", "Priority:");
    cboGIO1Priority = combo(1, "cboGIO1Priority", &ConfigLists::priorities5);
    lblInput1Note = label(f1, "lblInput1Note", "");
    row(1, 0, label(f1, "lblGIO1Value", "Input Value:"), cboGIO1Value);
    row(1, 1, lblGIO1Action, cboGIO1Action);
    row(1, 2, lblGIO1Group, cboGIO1Group);
    row(1, 3, lblGIO1Priority, cboGIO1Priority);
    // The note reads across the rows' columns, leaving the labels' column as it is.
    grids[1]->addWidget(lblInput1Note, 4, 0, 1, 3);

    QWidget* f2 = frameGIOType[2];
    cboGIO2AdminDay = combo(2, "cboGIO2AdminDay", &ConfigLists::admins);
    cboGIO2AdminNight = combo(2, "cboGIO2AdminNight", &ConfigLists::admins);
    chkGIO2Activate = named<QCheckBox>(f2, "chkGIO2Activate");
    chkGIO2Activate->setText(QStringLiteral("Activate Security Relay:"));
    txtGIO2Id = named<QLineEdit>(f2, "txtGIO2Id");
    txtGIO2Id->setMaxLength(4);
    // The filter is a child of the box and goes away with it.
    txtGIO2Id->installEventFilter(new SelectOnFocus(txtGIO2Id));
    // The pattern also accepts empty text, so the box can be cleared.
    txtGIO2Id->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), txtGIO2Id));
    row(2, 0, label(f2, "lblGIO2Day", "Admin Day:"), cboGIO2AdminDay);
    row(2, 1, label(f2, "lblGIO2Night", "Admin Night:"), cboGIO2AdminNight);
    grids[2]->addWidget(chkGIO2Activate, 2, 0, 1, 2);
    row(2, 3, label(f2, "lblGIO2InputId", "Input ID:"), txtGIO2Id);

    QWidget* f3 = frameGIOType[3];
    // Made with named, not combo: its items are station codes, which ShowGIOScreen brings up to
    // date.
    cboGIO3ArchNo = named<ItemFittedList>(f3, "cboGIO3ArchNo");
    lblGIO3Board = label(f3, "lblGIO3Board", "");
    cboGIO3AdminDay = combo(3, "cboGIO3AdminDay", &ConfigLists::admins);
    cboGIO3AdminNight = combo(3, "cboGIO3AdminNight", &ConfigLists::admins);
    row(3, 0, label(f3, "lblGIO3ArchNo", "Arch Number:"), cboGIO3ArchNo, lblGIO3Board);
    row(3, 1, label(f3, "lblGIO3Day", "Admin Day:"), cboGIO3AdminDay);
    row(3, 2, label(f3, "lblGIO3Night", "Admin Night:"), cboGIO3AdminNight);

    QWidget* f4 = frameGIOType[4];
    cboGIO4Admin = combo(4, "cboGIO4Admin", &ConfigLists::admins);
    cboGIO4Priority = combo(4, "cboGIO4Priority", &ConfigLists::priorities2);
    cboGIO4Audio = combo(4, "cboGIO4Audio", &ConfigLists::audioGroups);
    row(4, 0, label(f4, "lblGIO4Originate", "Originate:"), label(f4, "lblGIO4Orig", "Admin"));
    row(4, 1, label(f4, "lblGIO4Admin", "Admin:"), cboGIO4Admin);
    row(4, 2, label(f4, "lblGIO4Priority", "Priority:"), cboGIO4Priority);
    row(4, 3, label(f4, "lblGIO4AudioGroup", "Audio Group:"), cboGIO4Audio);

    QWidget* f5 = frameGIOType[5];
    cboGIO5Source = combo(5, "cboGIO5Source", &ConfigLists::sources);
    cboGIO5ArchNo = named<ItemFittedList>(f5, "cboGIO5ArchNo");
    lblGIO5Board = label(f5, "lblGIO5Board", "");
    lblGIO5Priority = label(f5, "lblGIO5Priority", "Priority:");
    cboGIO5Priority = combo(5, "cboGIO5Priority", &ConfigLists::priorities5);
    row(5, 0, label(f5, "lblGIO5Source", "Source:"), cboGIO5Source);
    row(5, 1, label(f5, "lblGIO5ArchNo", "Arch Number:"), cboGIO5ArchNo, lblGIO5Board);
    row(5, 2, lblGIO5Priority, cboGIO5Priority);

    QWidget* f6 = frameGIOType[6];
    cboGIO6ArchNo = named<ItemFittedList>(f6, "cboGIO6ArchNo");
    lblGIO6Board = label(f6, "lblGIO6Board", "");
    cboGIO6Admin = combo(6, "cboGIO6Admin", &ConfigLists::admins);
    cboGIO6Priority = combo(6, "cboGIO6Priority", &ConfigLists::priorities2);
    row(6, 0, label(f6, "lblGIO6ArchNo", "Arch Number:"), cboGIO6ArchNo, lblGIO6Board);
    row(6, 1, label(f6, "lblGIO6Admin", "Admin Called:"), cboGIO6Admin);
    row(6, 2, label(f6, "lblGIO6Priority", "Call Priority:"), cboGIO6Priority);

    QWidget* f7 = frameGIOType[7];
    cboGIO7ArchNo = named<ItemFittedList>(f7, "cboGIO7ArchNo");
    lblGIO7Board = label(f7, "lblGIO7Board", "");
    row(7, 0, label(f7, "lbGIO7ArchNo", "Arch Number:"), cboGIO7ArchNo, lblGIO7Board);

    QWidget* f8 = frameGIOType[8];
    cboGIO8NumPlays = combo(8, "cboGIO8NumPlays", &ConfigLists::numPlays);
    lblGIO8Phrase = label(f8, "lblGIO8Phrase", "Phrase:");
    cboGIO8Phrase = combo(8, "cboGIO8Phrase", &ConfigLists::gio8Phrase);
    lblGIO8Group = label(f8, "lblGIO8Group", "Group:");
    cboGIO8Group = combo(8, "cboGIO8Group", &ConfigLists::audioGroups);
    lblGIO8Priority = label(f8, "lblGIO8Priority", "Priority:");
    cboGIO8Priority = combo(8, "cboGIO8Priority", &ConfigLists::priorities5);
    lblGIO8Interval = label(f8, "lblGIO8Interval", "Interval (MM:SS):");
    // The interval's boxes sit on a holder of their own, which takes the
    // room they need (a label would take only its text's).
    lblGIO8IntervalBack = named<QWidget>(f8, "lblGIO8IntervalBack");
    auto* interval = new QHBoxLayout(lblGIO8IntervalBack);
    interval->setContentsMargins(0, 0, 0, 0);
    txtGIO8Min = named<QLineEdit>(lblGIO8IntervalBack, "txtGIO8Min");
    txtGIO8Min->setMaxLength(2);
    lblGIO8Colon = label(lblGIO8IntervalBack, "lblGIO8Colon", ":");
    txtGIO8Sec = named<QLineEdit>(lblGIO8IntervalBack, "txtGIO8Sec");
    txtGIO8Sec->setMaxLength(2);
    GIO8VSTime = named<SpinArrows>(lblGIO8IntervalBack, "GIO8VSTime");
    GIO8VSTime->setOrientation(Qt::Vertical);
    GIO8VSTime->setRange(-59, 0);
    interval->addWidget(txtGIO8Min);
    interval->addWidget(lblGIO8Colon);
    interval->addWidget(txtGIO8Sec);
    interval->addWidget(GIO8VSTime);
    // Two-digit boxes, as wide as two digits and their frame.
    for (QLineEdit* box : {txtGIO8Min, txtGIO8Sec})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    // The most the interval may be reads right beside its spin bar.
    lblGIO8IntervalMax = label(lblGIO8IntervalBack, "lblGIO8IntervalMax", "( 16:39 max )");
    interval->addWidget(lblGIO8IntervalMax);
    interval->addStretch();
    row(8, 0, label(f8, "lblGIO8NumPlays", "Num Plays:"), cboGIO8NumPlays);
    row(8, 1, lblGIO8Phrase, cboGIO8Phrase);
    row(8, 2, lblGIO8Group, cboGIO8Group);
    row(8, 3, lblGIO8Priority, cboGIO8Priority);
    row(8, 4, lblGIO8Interval, lblGIO8IntervalBack);
    // Rows that some values hide keep their room, so that the rows shown
    // stay where they are; each grid's free room lies below and to the right.
    KeepRoomWhenHidden({lblGIO1Action, cboGIO1Action, lblGIO1Group, cboGIO1Group, lblGIO1Priority, cboGIO1Priority,
                        lblGIO5Priority, cboGIO5Priority, lblGIO8Phrase, cboGIO8Phrase, lblGIO8Group, cboGIO8Group,
                        lblGIO8Priority, cboGIO8Priority, lblGIO8Interval, lblGIO8IntervalBack, lblGIO8IntervalMax});
    for (QGridLayout* g : grids) {
        RoomBelowAndRight(g);
        // The labels stand right against their lists, whichever kind's label
        // is the widest; the lists follow what they hold as it changes.
        for (int i = 0; i < g->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            g->getItemPosition(i, &row, &column, &rows, &columns);
            QWidget* w = g->itemAt(i)->widget();
            // Takes only labels of the first column that span one column, which leaves out the
            // note of kind 1 with its three.
            if (auto* l = qobject_cast<QLabel*>(w); l && column == 0 && columns == 1)
                l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Works on the lists inside the grids, so the station lists are included, but the
            // monitor relay and input type lists are not.
            if (auto* c = qobject_cast<QComboBox*>(w))
                FitListToItems(c);
        }
    }
    // Has to be stored before alignKinds, which reads kindGrids_.
    kindGrids_ = grids;
    alignKinds();
    outer->addWidget(frameInputs);

    // Handlers.
    QObject* ctx = frameGIO;
    // The signal also fires when code changes the index, but not when the index is set to the
    // value it already has. That is why several fills call the handlers directly. frameGIO is the
    // context object, so the connections end with it.
    auto onPick = [&](QComboBox* c, const char* proc, std::function<void()> fn) {
        QObject::connect(c, &QComboBox::currentIndexChanged, ctx, [proc, fn = std::move(fn)] {
            Attempt({kModule, proc}, fn);
        });
    };
    onPick(cboInputType, "cboInputType_click", [this] { cboInputType_click(); });
    onPick(cboGIO1Value, "cboGIO1Value_Click", [this] { cboGIO1Value_Click(); });
    onPick(cboGIO3ArchNo, "cboGIO3ArchNo_Click", [this] { archClick(cboGIO3ArchNo, lblGIO3Board); });
    onPick(cboGIO5ArchNo, "cboGIO5ArchNo_Click", [this] { archClick(cboGIO5ArchNo, lblGIO5Board); });
    onPick(cboGIO6ArchNo, "cboGIO6ArchNo_Click", [this] { archClick(cboGIO6ArchNo, lblGIO6Board); });
    onPick(cboGIO7ArchNo, "cboGIO7ArchNo_Click", [this] { archClick(cboGIO7ArchNo, lblGIO7Board); });
    onPick(cboGIO8NumPlays, "cboGIO8NumPlays_Click", [this] { cboGIO8NumPlays_Click(); });
    // These lists change nothing else on the screen, so a new choice only marks the input.
    for (QComboBox* c : {cboGIO1Action, cboGIO1Group, cboGIO1Priority, cboGIO2AdminDay, cboGIO2AdminNight,
                         cboGIO3AdminDay, cboGIO3AdminNight, cboGIO4Admin, cboGIO4Priority, cboGIO4Audio, cboGIO5Source,
                         cboGIO5Priority, cboGIO6Admin, cboGIO6Priority, cboGIO8Group, cboGIO8Phrase, cboGIO8Priority})
        onPick(c, "SetGIOChanged", [this] { mark(); });
    QObject::connect(chkGIO2Activate, &QCheckBox::toggled, ctx, [this] {
        Attempt({kModule, "cboGIO2Activate_Click"}, [&] { mark(); });
    });
    QObject::connect(txtGIO2Id, &QLineEdit::textChanged, ctx, [this] {
        Attempt({kModule, "txtGIO2ID_Change"}, [&] { mark(); });
    });
    QObject::connect(chkMonitorpress, &QCheckBox::toggled, ctx, [this](bool on) {
        // A change here raises MonitorChanged and leaves GIOChanged alone, so it does not cause
        // the input to be stored.
        Attempt({kModule, "chkMonitorpress_Click"}, [&] {
            cboMonGraphRelay->setEnabled(on);
            lblMonRelay->setEnabled(on);
            w_.MarkScreenChanged(w_.State().MonitorChanged);
        });
    });
    onPick(cboMonGraphRelay, "cboMonGraphRelay_Click", [this] { w_.MarkScreenChanged(w_.State().MonitorChanged); });
    QObject::connect(HScroll2, &QScrollBar::valueChanged, ctx, [this] { HScroll2_Change(); });

    // The interval boxes and their spin bar.
    const std::array<std::pair<QLineEdit*, std::int16_t>, 2> boxes{
        {{txtGIO8Min, kFieldMinute}, {txtGIO8Sec, kFieldSecond}}};
    for (const auto& [box, kind] : boxes) {
        // Plain copies captured by value, so that the handlers do not depend on the local array,
        // which ends with build.
        QLineEdit* b = box;
        const std::int16_t k = kind;
        clsDateTime::WatchField(
            b,
            [this, b, k] {
                Attempt({kModule, k == kFieldMinute ? "txtGIO8Min_GotFocus" : "txtGIO8Sec_GotFocus"},
                        [&] { IntervalField->txtGotFocus(b, GIO8VSTime, k, 0, 0); });
            },
            [this, b, k] {
                Attempt({kModule, k == kFieldMinute ? "txtGIO8Min_LostFocus" : "txtGIO8Sec_LostFocus"},
                        [&] { IntervalField->txtLostFocus(b, GIO8VSTime); });
            });
        QObject::connect(b, &QLineEdit::textChanged, ctx, [this, b] { intervalChange(b); });
    }
    QObject::connect(GIO8VSTime, &QScrollBar::valueChanged, ctx, [this] {
        Attempt({kModule, "GIO8VSTime_Change"}, [&] {
            // The one bar drives whichever box IntervalField reports as the current field; after
            // setInterval that is the minutes.
            IntervalField->VS_Change(IntervalField->GetCurrentField() == kFieldMinute ? txtGIO8Min : txtGIO8Sec,
                                     GIO8VSTime);
        });
    });
}

// Widths follow the present texts and items, so this has to run again after they change, as
// fillLists, ShowGIOScreen and SetAudioGroupNames do.
void GioScreen::alignKinds()
{
    // A label of one text (the "Admin Day:" of two kinds) and the list
    // beside it stand in one place whichever kind is on show.
    ShareColumnWidths(kindGrids_, 2);
}

// --- Handlers ---------------------------------------------------------------------

void GioScreen::cboInputType_click()
{
    const int kind = LeadingNumber(cboInputType->currentText());
    // All frames are disabled first, so at most one ends up enabled. A kind outside 0 to 8 leaves
    // them all disabled and hides their holder.
    for (QGroupBox* f : frameGIOType)
        f->setEnabled(false);
    typeStack->parentWidget()->setVisible(kind >= 0 && kind <= 8);
    if (kind >= 0 && kind <= 8) {
        frameGIOType[std::size_t(kind)]->setEnabled(true);
        typeStack->setCurrentWidget(frameGIOType[std::size_t(kind)]);
    }
    // The title and colour have to be set in both branches, because the same frame serves every
    // system type and would otherwise keep the note of the last one.
    if (kind == 5) {
        const bool enhanced = w_.State().IsEnhanced;
        lblGIO5Priority->setVisible(enhanced);
        cboGIO5Priority->setVisible(enhanced);
        QGroupBox* f5 = frameGIOType[5];
        if (Ctx().config.CurSystemType == 3) {
            f5->setTitle(QStringLiteral("Values - ( Priority Requires CPU Rev. 3.12+ )"));
            f5->setStyleSheet(QStringLiteral("QGroupBox::title { color: #0000C0; }"));
        } else {
            f5->setTitle(QStringLiteral("Values"));
            f5->setStyleSheet(QString());
        }
    }
    // Also reached during fills, which is one reason why FillGIOBoxes clears GIOChanged only at
    // its end.
    mark();
}

void GioScreen::cboGIO1Value_Click()
{
    mark();
    const int value = LeadingNumber(cboGIO1Value->currentText());
    // On system type 3 value 30 sets the note and value 48 clears it.
    if (Ctx().config.CurSystemType == 3 && value >= 29 && value <= 31)
        lblInput1Note->setText(QStringLiteral("This input type requires CPU Rev. 2.10+"));
    else
        lblInput1Note->clear();
    // Only value 48 uses action, group and priority; show reads them back under the same
    // condition. The hidden rows keep their room, so the rest stays in place.
    showAll({lblGIO1Action, cboGIO1Action, lblGIO1Group, cboGIO1Group, lblGIO1Priority, cboGIO1Priority}, value == 48);
}

void GioScreen::archClick(QComboBox* list, QLabel* board)
{
    // Without a choice the place is looked up for an empty code.
    board->setText(StationPlaceText(list->currentIndex() < 0 ? QString() : list->currentText()));
    mark();
}

void GioScreen::pickArch(QComboBox* list, int index)
{
    // Has to be noted before the index is set. Qt signals only a real change, so for an unchanged
    // index the label would keep its old text, for instance after ShowGIOScreen has cleared it;
    // archClick is then run by hand below.
    const bool same = list->currentIndex() == index;
    list->setCurrentIndex(index);
    if (!same)
        return; // the change ran the handler
    // Finds the label that belongs to the list, as the caller passes only the list.
    const std::pair<QComboBox*, QLabel*> pairs[] = {{cboGIO3ArchNo, lblGIO3Board},
                                                    {cboGIO5ArchNo, lblGIO5Board},
                                                    {cboGIO6ArchNo, lblGIO6Board},
                                                    {cboGIO7ArchNo, lblGIO7Board}};
    for (const auto& [combo, board] : pairs)
        if (combo == list)
            archClick(list, board);
}

void GioScreen::cboGIO8NumPlays_Click()
{
    // Goes by the item's data, not its text. kPlaysCancelAll hides everything below,
    // kPlaysCancelOne leaves only the phrase, and any other value shows all rows.
    const int plays = cboGIO8NumPlays->currentData().toInt();
    const bool phrase = plays != kPlaysCancelAll;
    const bool rest = plays != kPlaysCancelAll && plays != kPlaysCancelOne;
    showAll({lblGIO8Phrase, cboGIO8Phrase}, phrase);
    showAll({lblGIO8Priority, cboGIO8Priority, lblGIO8Group, cboGIO8Group, lblGIO8Interval, lblGIO8IntervalMax,
             lblGIO8IntervalBack, lblGIO8Colon, txtGIO8Min, txtGIO8Sec, GIO8VSTime},
            rest);
    mark();
}

void GioScreen::intervalChange(QLineEdit* box)
{
    // Putting 01 into the seconds raises textChanged again, so this method nests once; the inner
    // run starts with 01 in the box and not 00.
    Attempt({kModule, box == txtGIO8Min ? "txtGIO8Min_Change" : "txtGIO8Sec_Change"}, [&] {
        // False while setInterval writes the two boxes, which are not a user's edit and for a
        // moment hold one new and one old value.
        if (!IntervalField->InitDone())
            return;
        IntervalField->txtChange(box, GIO8VSTime, box);
        // The interval never stays at 00:00: its least value is one second.
        if (txtGIO8Min->text() == QLatin1String("00") && txtGIO8Sec->text() == QLatin1String("00"))
            txtGIO8Sec->setText(QStringLiteral("01"));
        mark();
    });
}

// The order matters. InitDone is off while the texts are set, so intervalChange returns at once,
// and IgnoreScroll is on while the bar moves, so its handler does not take the move for a step.
// For "12" and "30" the bar ends at -12, the minutes negated.
void GioScreen::setInterval(const QString& minutes, const QString& seconds)
{
    IntervalField->SetInitDone(false);
    txtGIO8Min->setText(minutes);
    txtGIO8Sec->setText(seconds);
    IntervalField->SetCurrentField(kFieldMinute);
    IntervalField->SetIgnoreScroll(true);
    // The range comes before the value, since a scroll bar cuts a value off at the limits it has
    // at that moment.
    GIO8VSTime->setRange(-59, 0);
    GIO8VSTime->setValue(-minutes.toInt());
    IntervalField->SetIgnoreScroll(false);
    IntervalField->SetInitDone(true);
}

// --- Showing ----------------------------------------------------------------------

void GioScreen::fillLists()
{
    ConfigWindowState& s = w_.State();
    const bool filling = s.Filling;
    s.Filling = true;
    Attempt({kModule, "FillListsOnLoad"}, [&] {
        const ConfigLists& lists = w_.Lists();
        // items is a pointer to a member, so lists.*items picks the ConfigLists list that belongs
        // to this combo.
        for (const auto& [combo, items] : lists_)
            fill(combo, lists.*items);
        lblMonRelay->setText(lists.monitorRelayLabel);
        // Called by hand because a list that stays empty gives no signal, yet the frame and the
        // hidden rows must fit the current entries.
        cboInputType_click();
        cboGIO1Value_Click();
        alignKinds();
    });
    s.Filling = filling;
    // From here on Show skips this method.
    listsFilled_ = true;
}

void GioScreen::Show(bool tabChanged)
{
    // The order is needed: the lists must have their entries before the card is set up, and
    // ShowGIOScreen must have put in the station codes and the input number before FillGIOBoxes
    // chooses by them.
    if (!listsFilled_)
        fillLists();
    ShowGIOScreen(tabChanged);
    FillGIOBoxes();
}

void GioScreen::ShowGIOScreen(bool tabChanged)
{
    Attempt({kModule, "ShowGIOScreen"}, [&] {
        ConfigWindowState& s = w_.State();
        const bool filling = s.Filling;
        s.Filling = true;
        frameGIO->setTitle(QStringLiteral("Card %1").arg(slot()));
        const std::vector<QString> codes = StationCodes();
        for (QComboBox* c : {cboGIO3ArchNo, cboGIO5ArchNo, cboGIO6ArchNo, cboGIO7ArchNo}) {
            // A list that holds the codes already keeps its items (and the
            // width measured for them); the boxes choose their entry below.
            if (holds(c, codes))
                continue;
            c->clear();
            for (const QString& code : codes)
                c->addItem(code);
        }
        // The relay belongs to the card and not to one input, so it is loaded here; stepping
        // through the inputs leaves it and any unsaved change to it alone.
        FillMonitorBoxes();
        // The places shown belong to the previous input; the pickArch calls of FillGIOBoxes write
        // them anew.
        for (QLabel* l : {lblGIO3Board, lblGIO5Board, lblGIO6Board, lblGIO7Board})
            l->clear();
        alignKinds();
        // A new card starts at input 1; otherwise the same input stays on show. Without
        // ScrollGuard setValue would run HScroll2_Change, which could store or reload an input
        // halfway through this method.
        if (tabChanged) {
            s.ScrollGuard = true;
            HScroll2->setValue(1);
            s.CurrentInput = 1;
            s.ScrollGuard = false;
        }
        s.Filling = filling;
    });
}

// Resets the boxes of every kind, since show sets only those of the kind it is given and the
// others would keep the values of the input shown before.
void GioScreen::SetUpForGIO()
{
    Attempt({kModule, "SetUpForGIO"}, [&] {
        for (QComboBox* c : {cboInputType,    cboGIO1Value,      cboGIO1Action,   cboGIO1Group,      cboGIO1Priority,
                             cboGIO2AdminDay, cboGIO2AdminNight, cboGIO3AdminDay, cboGIO3AdminNight, cboGIO4Admin,
                             cboGIO4Priority, cboGIO4Audio,      cboGIO5Source,   cboGIO5Priority,   cboGIO6Admin,
                             cboGIO6Priority, cboGIO8Phrase,     cboGIO8Priority, cboGIO8Group,      cboGIO8NumPlays})
            selectFirst(c);
        chkGIO2Activate->setChecked(false);
        txtGIO2Id->clear();
        // The count of one list stands for all four, as ShowGIOScreen gives them the same codes.
        // pickArch is used so that the place labels are renewed even when index 0 was already
        // chosen.
        for (QComboBox* c : {cboGIO3ArchNo, cboGIO5ArchNo, cboGIO6ArchNo, cboGIO7ArchNo})
            pickArch(c, cboGIO3ArchNo->count() > 0 ? 0 : -1);
        // A new interval starts at 30 seconds.
        setInterval(QStringLiteral("00"), QStringLiteral("30"));
    });
}

void GioScreen::FillGIOBoxes()
{
    ConfigWindowState& s = w_.State();
    const bool filling = s.Filling;
    s.Filling = true;
    SetUpForGIO();
    Attempt({kModule, "FillGIOBoxes"}, [&] {
        const int card = GioCardNo(slot());
        // Inputs are numbered on from card to card: card 1 has rows 1 to kGioInputsPerCard, and
        // input 1 of card 2 is the next one. A card number of 0 or less has no rows, so the
        // default InputRow is shown.
        const InputRow r = card > 0 ? ReadInputRow((card - 1) * kGioInputsPerCard + s.CurrentInput) : InputRow{};
        lblInputNumber->setText(QStringLiteral("Input %1").arg(s.CurrentInput));
        const int kind = InputKindOf(r, Ctx().config.CurSystemType);
        // The kind's frame shows even when the list lacks the kind.
        selectLeading(cboInputType, kind);
        // Run by hand, because choosing a type that is already current gives no signal.
        cboInputType_click();
        show(DecodeInput(r, kind, s.IsEnhanced));
    });
    // Cleared after the last box is set, so whatever the fill itself marked does not count as an
    // edit.
    s.GIOChanged = false;
    s.Filling = filling;
}

// Relies on the defaults of SetUpForGIO: a value that a list does not have is skipped, and the box
// stays at its default. Basic and security inputs are finished in the first switch; the second
// handles the kinds that may need the station helper between them.
void GioScreen::show(const GioValues& v)
{
    switch (v.kind) {
    case kInputBasic:
        // A function the list lacks ends the fill. Only 48 has further values; for the others they
        // stay at their defaults, in rows that are hidden.
        if (!selectLeading(cboGIO1Value, v.function))
            return;
        if (v.function != 48)
            return;
        if (v.action) {
            // Actions are found by their data, as values stores the data and not the position.
            const int i = cboGIO1Action->findData(*v.action);
            if (i >= 0)
                cboGIO1Action->setCurrentIndex(i);
        }
        selectIndex(cboGIO1Group, v.group1);
        selectLeading(cboGIO1Priority, v.priority1);
        return;
    case kInputSecurity:
        chkGIO2Activate->setChecked(v.activate);
        selectAdmin(cboGIO2AdminDay, v.adminDay2);
        selectAdmin(cboGIO2AdminNight, v.adminNight2);
        txtGIO2Id->setText(v.inputId);
        return;
    default:
        break;
    }
    auto station = [this](QComboBox* list, const QString& code) {
        // An empty code clears the choice and the place. A code that is not in the list keeps the
        // first station, which SetUpForGIO chose.
        if (code.isEmpty()) {
            pickArch(list, -1);
            return;
        }
        const int i = list->findText(code, Qt::MatchExactly);
        if (i >= 0)
            pickArch(list, i);
    };
    switch (v.kind) {
    case kInputDSS:
        selectAdmin(cboGIO3AdminDay, v.adminDay3);
        selectAdmin(cboGIO3AdminNight, v.adminNight3);
        station(cboGIO3ArchNo, v.arch3);
        break;
    case kInputPage:
        selectIndex(cboGIO4Priority, v.priority4);
        selectIndex(cboGIO4Audio, v.audio4);
        selectAdmin(cboGIO4Admin, v.admin4);
        break;
    case kInputBGM:
        selectIndex(cboGIO5Source, v.source5);
        // A negative priority means there is none to show, and the first entry stays.
        if (v.priority5 >= 0)
            selectLeading(cboGIO5Priority, v.priority5);
        station(cboGIO5ArchNo, v.arch5);
        break;
    case kInputCall:
        selectAdmin(cboGIO6Admin, v.admin6);
        selectIndex(cboGIO6Priority, v.priority6);
        station(cboGIO6ArchNo, v.arch6);
        break;
    case kInputADA:
        station(cboGIO7ArchNo, v.arch7);
        break;
    case kInputVoice: {
        // Choosing the entry runs cboGIO8NumPlays_Click, which shows or hides the rows filled
        // below.
        const int i = cboGIO8NumPlays->findData(v.plays);
        if (i >= 0)
            cboGIO8NumPlays->setCurrentIndex(i);
        if (v.phrase && cboGIO8Phrase->count() > 0)
            selectLeading(cboGIO8Phrase, *v.phrase);
        // The two cancel values use no group, priority or interval, so those keep their defaults.
        if (v.plays == kPlaysCancelOne || v.plays == kPlaysCancelAll)
            break;
        selectIndex(cboGIO8Group, v.group8);
        selectLeading(cboGIO8Priority, v.priority8);
        setInterval(v.minutes, v.seconds);
        break;
    }
    default:
        break;
    }
}

// Must mirror show field by field: what is read here as a position is chosen there by position,
// and what is read as a leading number is chosen by that number. The kind tells the store which of
// the fields matter.
GioValues GioScreen::values() const
{
    GioValues v;
    // A list without a choice counts as 0 here and as an empty code below.
    auto leading = [](const QComboBox* c) { return c->currentIndex() < 0 ? 0 : LeadingNumber(c->currentText()); };
    auto code = [](const QComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText(); };
    v.kind = leading(cboInputType);
    v.function = leading(cboGIO1Value);
    if (cboGIO1Action->currentIndex() >= 0)
        v.action = cboGIO1Action->currentData().toInt();
    v.group1 = cboGIO1Group->currentIndex();
    v.priority1 = leading(cboGIO1Priority);
    v.activate = chkGIO2Activate->isChecked();
    v.adminDay2 = std::max(0, cboGIO2AdminDay->currentIndex());
    v.adminNight2 = std::max(0, cboGIO2AdminNight->currentIndex());
    v.inputId = txtGIO2Id->text();
    v.adminDay3 = std::max(0, cboGIO3AdminDay->currentIndex());
    v.adminNight3 = std::max(0, cboGIO3AdminNight->currentIndex());
    v.arch3 = code(cboGIO3ArchNo);
    v.admin4 = std::max(0, cboGIO4Admin->currentIndex());
    v.priority4 = std::max(0, cboGIO4Priority->currentIndex());
    v.audio4 = std::max(0, cboGIO4Audio->currentIndex());
    v.source5 = std::max(0, cboGIO5Source->currentIndex());
    v.priority5 = leading(cboGIO5Priority);
    v.arch5 = code(cboGIO5ArchNo);
    v.arch6 = code(cboGIO6ArchNo);
    v.admin6 = std::max(0, cboGIO6Admin->currentIndex());
    v.priority6 = std::max(0, cboGIO6Priority->currentIndex());
    v.arch7 = code(cboGIO7ArchNo);
    v.plays = cboGIO8NumPlays->currentData().toInt();
    // Stays unset when no phrase is chosen, so that this differs from a phrase numbered 0.
    if (cboGIO8Phrase->currentIndex() >= 0)
        v.phrase = LeadingNumber(cboGIO8Phrase->currentText());
    v.group8 = std::max(0, cboGIO8Group->currentIndex());
    v.priority8 = leading(cboGIO8Priority);
    v.minutes = txtGIO8Min->text();
    v.seconds = txtGIO8Sec->text();
    return v;
}

// --- Storing ----------------------------------------------------------------------

bool GioScreen::Save()
{
    ConfigWindowState& s = w_.State();
    // The monitor part goes first; if it cannot be stored, the input is not tried and keeps its
    // change flag.
    if (s.MonitorChanged && !SaveGIOMonitor())
        return false;
    if (s.GIOChanged)
        return SaveGIOInfo();
    return true;
}

// Needed because the bar has already moved when a step triggers a store, while CurrentInput still
// names the edited input. ScrollGuard keeps the move back from starting another store.
void GioScreen::putBack()
{
    ConfigWindowState& s = w_.State();
    s.ScrollGuard = true;
    HScroll2->setValue(s.CurrentInput);
    w_.SetTabQuietly(s.CurrentTab);
    s.ScrollGuard = false;
}

bool GioScreen::SaveGIOInfo()
{
    ConfigWindowState& s = w_.State();
    if (!s.GIOChanged)
        return true;
    // Starts as Failed, so that a body that ends before the assignment counts as a failed store.
    InputSaveResult result = InputSaveResult::Failed;
    Attempt({kModule, "SaveGIOInfo"}, [&] {
        const GioValues v = values();
        result = SaveGioInput(slot(), s.CurrentInput, v, s.IsEnhanced, Ctx().config.CurSystemType,
                              [&](const InputRefusal& r) {
                                  // Comes before the message, so that the user sees the refused
                                  // input behind it.
                                  putBack();
                                  // Set after putBack, which leaves ScrollGuard off. The message
                                  // box handles events while it is open, and the guards stay up
                                  // until the focus has been set.
                                  s.TabGuard = s.ScrollGuard = true;
                                  MsgBox(r.text, MsgButtons::OK, MsgIcon::Exclamation, r.title);
                                  // The refusal names the box at fault by its object name; a name
                                  // that is not found leaves the focus where it is.
                                  if (!r.focus.isEmpty())
                                      if (auto* f = frameGIO->findChild<QWidget*>(r.focus))
                                          f->setFocus();
                                  s.TabGuard = s.ScrollGuard = false;
                              });
    });
    switch (result) {
    case InputSaveResult::Stored:
        s.GIOChanged = false;
        return true;
    case InputSaveResult::Declined: {
        // Declining gives up the edits: the screen goes back to the input, then its stored values
        // are loaded over them. FillGIOBoxes reads CurrentInput and clears GIOChanged, so a later
        // Save has nothing left to write for it.
        putBack();
        const bool filling = s.Filling;
        s.TabGuard = s.ScrollGuard = s.Filling = true;
        FillGIOBoxes();
        s.TabGuard = s.ScrollGuard = false;
        s.Filling = filling;
        return false;
    }
    case InputSaveResult::Failed:
        // The boxes and GIOChanged stay as they are, so the user can try again.
        putBack();
        return false;
    // The callback above has already put the screen back and told the user; the edits stay in the
    // boxes.
    case InputSaveResult::Refused:
        return false;
    }
    return false;
}

void GioScreen::FillMonitorBoxes()
{
    Attempt({kModule, "FillMonitorBoxes"}, [&] {
        ConfigWindowState& s = w_.State();
        const bool filling = s.Filling;
        s.Filling = true;
        const int relay = ReadMonitorRelay(slot());
        // 255 stands for no monitor relay: the box is not ticked and the list rests on its first
        // entry. Any other number is a position in the list.
        if (relay == 255) {
            cboMonGraphRelay->setCurrentIndex(0);
            chkMonitorpress->setChecked(false);
        } else {
            chkMonitorpress->setChecked(true);
            selectIndex(cboMonGraphRelay, relay);
        }
        // Set directly as well as in the toggled handler, since setChecked gives no signal when
        // the tick does not change.
        cboMonGraphRelay->setEnabled(chkMonitorpress->isChecked());
        lblMonRelay->setEnabled(chkMonitorpress->isChecked());
        s.Filling = filling;
    });
    // Cleared last, because setting the boxes above may have raised it.
    w_.State().MonitorChanged = false;
}

bool GioScreen::SaveGIOMonitor()
{
    ConfigWindowState& s = w_.State();
    // Callable at any time: without a change nothing is written.
    if (!s.MonitorChanged)
        return true;
    InputSaveResult result = InputSaveResult::Failed;
    Attempt({kModule, "SaveGIOMonitor"}, [&] {
        result =
            SaveMonitorRelay(slot(), chkMonitorpress->isChecked(), std::max(0, cboMonGraphRelay->currentIndex()), [&] {
                // Brings the card's own tab back before the question, so that it is asked with
                // that card on show.
                w_.SetTabQuietly(s.CurrentTab);
                // Any answer but No lets the store go on.
                return MsgBox(QStringLiteral("The selected Monitor Relay is already programmed "
                                             "for Station use.  Do you want to remove the "
                                             "Station Relay use?"),
                              MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Relay in Use"),
                              1) != MsgAnswer::No;
            });
    });
    // MonitorChanged stays set, so the next Save tries again.
    if (result == InputSaveResult::Failed) {
        w_.SetTabQuietly(s.CurrentTab);
        return false;
    }
    // Unlike a declined input this does not hold the user back: the stored relay is shown again
    // and the answer is true, so Save goes on to the input.
    if (result == InputSaveResult::Declined)
        FillMonitorBoxes();
    s.MonitorChanged = false;
    return true;
}

// --- Stepping ---------------------------------------------------------------------

void GioScreen::HScroll2_Change()
{
    ConfigWindowState& s = w_.State();
    // Set while putBack or ShowGIOScreen moves the bar; those moves must neither store nor load.
    if (s.ScrollGuard)
        return;
    const Where where{kModule, "HScroll2_Change"};
    bool refill = true;
    Attempt(where, [&] {
        if (s.GIOChanged) {
            // Has to run before CurrentInput changes, as the store writes to the input that
            // CurrentInput names.
            const bool stored = SaveGIOInfo();
            // Correct in both outcomes. Going from input 3 to 4, a successful store leaves the bar
            // at 4; after one that did not go through, putBack has returned it to 3, so
            // CurrentInput stays 3.
            s.CurrentInput = HScroll2->value();
            // Reloading after a refused or failed store would wipe out the user's edits, and a
            // declined one has been reloaded already.
            refill = stored;
            // The window's general flag goes down only when no screen has changes left, such as an
            // unsaved monitor relay.
            if (stored && !s.AnyScreenChanged())
                s.InfoChanged = false;
        } else {
            s.CurrentInput = HScroll2->value();
        }
    });
    if (!refill)
        return;
    const bool filling = s.Filling;
    s.Filling = true;
    FillGIOBoxes();
    s.Filling = filling;
}

// Moves the bar by one whatever the size of delta; the signal of setValue then does the storing
// and loading in HScroll2_Change. At the first or last input nothing moves, and the answer is
// still true.
bool GioScreen::PageStep(int delta)
{
    const int v = HScroll2->value();
    if (delta < 0 && v > HScroll2->minimum())
        HScroll2->setValue(v - 1);
    else if (delta > 0 && v < HScroll2->maximum())
        HScroll2->setValue(v + 1);
    return true;
}

void GioScreen::SetAudioGroupNames()
{
    Attempt({kModule, "SetAudioGroupNames"}, [&] {
        QStringList names;
        // 73 empty entries, so that a group number from 0 to 72 can be used directly as an index,
        // whether or not it gets a name.
        for (int i = 0; i <= 72; ++i)
            names << QString();
        FillGroupNamesAudio(names);
        // Entry 0 keeps its text; from 1 on the position is also the group number passed on.
        // Changing an item's text leaves the current index as it is, so the handlers do not run
        // and the input is not marked as changed.
        for (QComboBox* c : {cboGIO1Group, cboGIO4Audio, cboGIO8Group})
            for (int i = 1; i < c->count(); ++i)
                c->setItemText(i, AudioGroupItemText(c->itemText(i), names, i));
        alignKinds();
    });
}

} // namespace qmb
