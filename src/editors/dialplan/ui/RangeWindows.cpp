/*
 * Builds the station-range and special-list dialogs and carries the user's choices to the editing
 * functions. The range dialogs pass combo indexes on as list positions, together with the picks
 * read back from the same combo, and turn the returned outcome into a message. Their result
 * variables start at the failing value, so a call that breaks off inside Attempt still ends in an
 * error message. The special-list dialog keeps its edits in two list widgets, gets each new code
 * from a modal code dialog, and stores both lists on closing if its change flag is still set.
 */
#include "editors/dialplan/ui/RangeWindows.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/StationPicks.h"
#include "core/Utility.h"
#include "core/ui/StationPickCombo.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowUtil.h"
#include "editors/dialplan/ArchSequence.h"
#include "editors/dialplan/CopyStation.h"
#include "editors/dialplan/SpecialLists.h"
#include "editors/dialplan/UnassignedArchs.h"
#include "editors/dialplan/WiringFault.h"
#include "shell/ui/frmMaine.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

// Input-error box shared by the dialogs. Callers set the focus to the field to correct after it
// returns.
void Invalid(const QString& text)
{
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
}

/// Digits only, Backspace through (the key filter of the code boxes).
class DigitKeys : public QObject
{
  public:
    // The parent owns the filter. archDigits is read again at each key press, so the flag it
    // points to must outlive the filter; null means plain digits.
    DigitKeys(QObject* parent, const bool* archDigits = nullptr) : QObject(parent), arch_(archDigits) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Keys without text, such as the arrows, and Ctrl or Alt combinations pass untouched,
            // so copy and paste keep working. Pasted text is therefore not filtered, and whoever
            // reads the box has to test it again.
            if (!text.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // The Allow functions change the character code in place. A 0 afterwards means the
                // key is refused, and returning true keeps it from the box.
                std::int16_t ascii = std::int16_t(text[0].unicode());
                if (arch_ && *arch_)
                    Allow_Arch_Digits(ascii);
                else
                    Allow_digits_only(ascii);
                if (ascii == 0)
                    return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Queued because this filter sees FocusIn before the box does: the box's own focus
            // handling, or the mouse click that gave the focus, could otherwise undo the
            // selection.
            QMetaObject::invokeMethod(watched, "selectAll", Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    const bool* arch_;
};

} // namespace

// --- Sequential codes -------------------------------------------------------------

frmArchSeq::frmArchSeq(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmArchSeq"));
    setWindowTitle(QStringLiteral("Arch Number Sequential Programming"));
    BusyPointer busy;
    busy.on();
    ShowStatus(QStringLiteral("Loading..."));
    UseOwnerIcon(this);
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cboFrom = named(new QComboBox, "cboFrom");
    cboTo = named(new QComboBox, "cboTo");
    lblFStation = named(new QLabel, "lblFStation");
    lblTStation = named(new QLabel, "lblTStation");
    txtArch = named(new QLineEdit, "txtArch");
    txtArch->setMaxLength(4);
    // The filter belongs to the dialog and goes with it. No flag is passed, so the plain digit
    // rule applies.
    txtArch->installEventFilter(new DigitKeys(this));
    AddPickRow(form, "lblFrom", QStringLiteral("FROM Station Number:"), cboFrom, lblFStation);
    AddPickRow(form, "lblTo", QStringLiteral("TO Station Number:"), cboTo, lblTStation);
    form->addRow(QStringLiteral("First Arch Number:"), txtArch);
    outer->addLayout(form);
    cmdProgram = named(new QPushButton(QStringLiteral("&Program")), "cmdProgram");
    cmdClose = named(new QPushButton(QStringLiteral("&Close")), "cmdClose");
    cmdProgram->setDefault(true);
    outer->addLayout(RightButtonRow({cmdProgram, cmdClose}));

    FollowPicks(cboFrom, lblFStation, cboTo, lblTStation);
    connect(cmdProgram, &QPushButton::clicked, this, [this] { cmdProgram_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // Both combos get the same list, so an index means the same station in either.
    // cmdProgram_Click relies on this when it reads the picks from cboFrom alone.
    FillPickCombos({cboFrom, cboTo}, StationPickList(Ctx().config.CurSystemType));
    CenterScreen(this);
    busy.off();
    ShowStatus(QStringLiteral("Ready"));
}

namespace
{
// Puts the conflict question to the user in the middle of a ProgramArchSequence run. The run waits
// for the answer, so the busy pointer is taken away for the message box and brought back
// afterwards.
class SeqQuestion : public IArchSeqUi
{
  public:
    // Set by cmdProgram_Click before the run, since RemoveConflicts uses it directly. It points to
    // that method's local object and is not owned here.
    BusyPointer* busy = nullptr;
    bool RemoveConflicts() override
    {
        busy->off();
        ShowStatus(QStringLiteral("Ready"));
        const bool yes =
            MsgBox(QStringLiteral("Arch numbers created will conflict with current Arch numbers.\r\n"
                                  "Do you want to save the new numbers and remove the conflicts?"),
                   MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Conflicts"), 1) == MsgAnswer::Yes;
        // Switched on again after No as well, because control goes back into ProgramArchSequence;
        // cmdProgram_Click switches it off at the end.
        busy->on();
        if (yes)
            ShowStatus(QStringLiteral("Programming Arch Numbers..."));
        return yes;
    }
};
} // namespace

// Reads the choices, runs ProgramArchSequence and maps its outcome to at most one message. The
// conflict question may come up in between through SeqQuestion.
void frmArchSeq::cmdProgram_Click()
{
    // Keeps a second click from starting another run while this one is under way.
    setEnabled(false);
    BusyPointer busy;
    const auto picks = PicksOf(cboFrom);
    const QString start = txtArch->text();
    const int first = cboFrom->currentIndex();
    const int last = cboTo->currentIndex();
    // The input checks come before anything is busy.
    SeqResult r;
    // Stays Failed if the call below breaks off before it returns a result.
    r.outcome = SeqOutcome::Failed;
    // Decides only whether the busy pointer and status text appear; ProgramArchSequence is called
    // either way and its outcome selects the message. "0012" gives 12 and counts as valid, "0000"
    // gives 0 and does not. The box holds at most four characters, so toInt cannot overflow.
    const bool valid = !start.isEmpty() && AllDigits(start) && start.toInt() != 0;
    if (valid && first >= 0 && last >= first) {
        busy.on();
        ShowStatus(QStringLiteral("Checking for conflicts..."));
    }
    SeqQuestion ui;
    ui.busy = &busy;
    Attempt({"frmArchSeq", "cmdProgram_Click"},
            [&] { r = ProgramArchSequence(picks, first, last, start, Ctx().config.CurSystemType, ui); });
    // Runs even if the pointer was never switched on, so pointer and status are back to idle
    // before a message appears.
    busy.off();
    ShowStatus(QStringLiteral("Ready"));
    // Must come before the switch: Qt ignores setFocus on a disabled widget, and the children of a
    // disabled dialog are disabled with it.
    setEnabled(true);
    // Common first half of the two clash messages. The ending is appended directly, so the
    // trailing space is needed.
    const QString conflict = QStringLiteral("These values would create numbers that would be in conflict ");
    switch (r.outcome) {
    case SeqOutcome::EmptyStart:
    case SeqOutcome::ZeroStart:
        Invalid(QStringLiteral("You must enter a valid starting Arch number"));
        txtArch->setFocus();
        break;
    case SeqOutcome::NotDigits:
        Invalid(QStringLiteral("Invalid Arch Number.  Use digits only."));
        txtArch->setFocus();
        break;
    case SeqOutcome::BadRange:
        Invalid(QStringLiteral("The From Station must come before the To Station."));
        cboTo->setFocus();
        break;
    case SeqOutcome::SelfClash:
        Invalid(conflict + QStringLiteral("with each other.  Please select different values."));
        txtArch->setFocus();
        break;
    case SeqOutcome::AdminClash:
        Invalid(conflict + QStringLiteral("with Admin Stations.  Please select different values."));
        txtArch->setFocus();
        break;
    // The one outcome that ends without a message.
    case SeqOutcome::Declined:
        break;
    case SeqOutcome::Failed:
        MsgBox(QStringLiteral("Errors occurred while programming the arch numbers.  No arch number was changed."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Errors Occurred"));
        break;
    case SeqOutcome::Complete:
        MsgBox(QStringLiteral("Arch programming completed for selected stations."), MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Programming Complete"));
        break;
    // The text is built from a position in picks, so picks has to be the same list the run was
    // given.
    case SeqOutcome::Incomplete:
        MsgBox(IncompleteText(picks, r.lastPos), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Incomplete Programming"));
        break;
    }
}

// --- Copy station -----------------------------------------------------------------

frmCopyStation::frmCopyStation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCopyStation"));
    setWindowTitle(QStringLiteral("Copy Station Programming"));
    BusyPointer busy;
    busy.on();
    ShowStatus(QStringLiteral("Loading..."));
    UseOwnerIcon(this);
    auto* outer = new QVBoxLayout(this);
    auto* frame = named(new QGroupBox, "Frame1");
    auto* form = new QFormLayout(frame);
    cboFrom = named(new QComboBox, "cboFrom");
    cboStart = named(new QComboBox, "cboStart");
    cboStop = named(new QComboBox, "cboStop");
    lblFromStation = named(new QLabel, "lblFromStation");
    lblStartStation = named(new QLabel, "lblStartStation");
    lblStopStation = named(new QLabel, "lblStopStation");
    AddPickRow(form, "lblFrom", QStringLiteral("FROM Station Number:"), cboFrom, lblFromStation);
    AddPickRow(form, "lblStart", QStringLiteral("TO Start Station:"), cboStart, lblStartStation);
    AddPickRow(form, "lblStop", QStringLiteral("TO Stop Station:"), cboStop, lblStopStation);
    outer->addWidget(frame);
    cmdCopy = named(new QPushButton(QStringLiteral("Co&py")), "cmdCopy");
    cmdClose = named(new QPushButton(QStringLiteral("&Close")), "cmdClose");
    outer->addLayout(RightButtonRow({cmdCopy, cmdClose}));

    // cboFrom has its own label connection, while start and stop are linked as a pair. The
    // connections are made before FillBoxes, so that the index changes made there reach the label.
    connect(cboFrom, &QComboBox::currentIndexChanged, this, [this] { ShowPickLabel(cboFrom, lblFromStation); });
    FollowPicks(cboStart, lblStartStation, cboStop, lblStopStation);
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // This first fill uses the default of initialStation_, which is 1. A later setInitialStation
    // fills the lists again.
    FillBoxes();
    CenterScreen(this);
    busy.off();
    ShowStatus(QStringLiteral("Ready"));
}

void frmCopyStation::setInitialStation(int id)
{
    // Stored first because FillBoxes reads it. Choices already made in the three combos are
    // replaced by the new defaults.
    initialStation_ = id;
    FillBoxes();
}

// Loads the same list into all three combos and preselects a copy from the initial station to the
// single station after it.
void frmCopyStation::FillBoxes()
{
    Attempt({"frmCopyStation", "FillBoxes"}, [&] {
        const auto picks = StationPickList(Ctx().config.CurSystemType);
        for (QComboBox* c : {cboFrom, cboStart, cboStop})
            FillPickCombo(c, picks);
        // Without stations there is no position to select.
        if (picks.empty())
            return;
        const int from = InitialFromPosition(picks, initialStation_);
        cboFrom->setCurrentIndex(from);
        // The station after FROM, wrapping at the end: with 10 picks, position 3 gives 4 and
        // position 9 gives 0. With only one pick the result is 0 again, the FROM station itself,
        // which the user cannot avoid.
        const int next = from + 1 < int(picks.size()) ? from + 1 : 0;
        cboStart->setCurrentIndex(next);
        cboStop->setCurrentIndex(next);
    });
}

// Checks the three positions, copies, and reports success or failure. All the checks return before
// the dialog is disabled, so they have nothing to undo and can set the focus at once.
void frmCopyStation::cmdCopy_Click()
{
    const int from = cboFrom->currentIndex();
    const int start = cboStart->currentIndex();
    const int stop = cboStop->currentIndex();
    switch (CheckCopySelection(from, start, stop)) {
    case CopyCheck::NoFrom:
        Invalid(QStringLiteral("From Station is required and must be selected."));
        cboFrom->setFocus();
        return;
    case CopyCheck::Itself:
        Invalid(QStringLiteral("Cannot copy station to itself.  Please select different options."));
        cboFrom->setFocus();
        return;
    case CopyCheck::BadRange:
        Invalid(QStringLiteral("Stop Station must be greater than or equal to the Start Station."));
        cboStop->setFocus();
        return;
    case CopyCheck::Ok:
        break;
    }
    setEnabled(false);
    BusyPointer busy;
    busy.on();
    ShowStatus(QStringLiteral("Copying station programming..."));
    // True only if there is a main window, it has the mnuGroups item and that item is enabled; in
    // all other cases the copy is told false.
    bool groups = false;
    if (auto* main = MainWindow())
        if (QAction* item = main->Item(QStringLiteral("mnuGroups")))
            groups = item->isEnabled();
    // Stays false if the copy breaks off, which leads to the error message below.
    bool ok = false;
    // One list serves all three positions, because FillBoxes gave every combo the same picks.
    Attempt({"frmCopyStation", "cmdCopy_Click"},
            [&] { ok = CopyStationProgramming(PicksOf(cboFrom), from, start, stop, groups); });
    ShowStatus(QStringLiteral("Ready"));
    busy.off();
    if (ok)
        MsgBox(QStringLiteral("All station programming was successfully copied to the given range."), MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Copy Complete"));
    else
        MsgBox(QStringLiteral("Errors occurred during the copy."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Errors Occurred"));
    // Unlike in cmdProgram_Click this can wait until after the message, since no focus is set
    // here.
    setEnabled(true);
}

// --- Wiring fault -----------------------------------------------------------------

frmWiringSeq::frmWiringSeq(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWiringSeq"));
    setWindowTitle(QStringLiteral("Wiring Fault Detection"));
    BusyPointer busy;
    busy.on();
    ShowStatus(QStringLiteral("Loading..."));
    UseOwnerIcon(this);
    auto* outer = new QVBoxLayout(this);
    auto* frame = named(new QGroupBox, "Frame1");
    auto* form = new QFormLayout(frame);
    cboFrom = named(new QComboBox, "cboFrom");
    cboTo = named(new QComboBox, "cboTo");
    // The station texts beside the lists take the room of the longest: the
    // lists and their labels stay where they are whichever station is chosen.
    auto* fromStation = named(new SteadyLabel, "lblFromStation");
    auto* toStation = named(new SteadyLabel, "lblToStation");
    // The members are plain QLabel pointers. The local pointers keep the SteadyLabel type, which
    // is needed for setTexts further down.
    lblFromStation = fromStation;
    lblToStation = toStation;
    AddPickRow(form, "lblFrom", QStringLiteral("FROM Station Number:"), cboFrom, lblFromStation);
    AddPickRow(form, "lblTo", QStringLiteral("TO Station Number:"), cboTo, lblToStation);
    outer->addWidget(frame);
    cmdEnable = named(new QPushButton(QStringLiteral("&Enable")), "cmdEnable");
    cmdDisable = named(new QPushButton(QStringLiteral("&Disable")), "cmdDisable");
    cmdClose = named(new QPushButton(QStringLiteral("&Close")), "cmdClose");
    // Enter presses Close unless another button has the focus, so it does not start a write by
    // itself.
    cmdClose->setDefault(true);
    outer->addLayout(RightButtonRow({cmdEnable, cmdDisable, cmdClose}));

    FollowPicks(cboFrom, lblFromStation, cboTo, lblToStation);
    connect(cmdEnable, &QPushButton::clicked, this, [this] { SetWiringVals(true); });
    connect(cmdDisable, &QPushButton::clicked, this, [this] { SetWiringVals(false); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    // The lines after this run even when the list cannot be loaded, so the pointer and status text
    // are reset in either case.
    Attempt({"frmWiringSeq", "FillBoxes"}, [&] {
        FillPickCombos({cboFrom, cboTo}, WiringPickList(Ctx().config.CurSystemType));
        QStringList texts;
        // The item data of an entry is the number PickLabel takes. The texts are gathered from
        // cboFrom only, as cboTo holds the same list.
        for (int i = 0; i < cboFrom->count(); ++i)
            texts << PickLabel(cboFrom->itemData(i).toInt());
        fromStation->setTexts(texts);
        toStation->setTexts(texts);
    });
    CenterScreen(this);
    busy.off();
    ShowStatus(QStringLiteral("Ready"));
}

// Serves both buttons: Enable passes true, Disable passes false. The same value goes to each
// station from the first to the last chosen, both included.
void frmWiringSeq::SetWiringVals(bool value)
{
    setEnabled(false);
    const int from = cboFrom->currentIndex();
    const int to = cboTo->currentIndex();
    // Catches a bad range here so that it gets its own message instead of the general error text
    // below. With an empty list both indexes are -1 and end here too. The upper bound needs no
    // test, since a combo index cannot pass the end of its list.
    if (from < 0 || to < 0 || to < from) {
        // Enabled again before setFocus, which a disabled widget would ignore.
        setEnabled(true);
        Invalid(QStringLiteral("The From Station must come before the To Station."));
        cboTo->setFocus();
        return;
    }
    BusyPointer busy;
    busy.on();
    ShowStatus(QStringLiteral("Programming Wiring Values..."));
    // Remains Errors if the call breaks off before returning.
    WiringOutcome r = WiringOutcome::Errors;
    // The qmb:: is needed: inside the class the bare name finds this member function, which takes
    // only a bool, and not the free function.
    Attempt({"frmWiringSeq", "SetWiringVals"}, [&] { r = qmb::SetWiringVals(PicksOf(cboFrom), from, to, value); });
    ShowStatus(QStringLiteral("Ready"));
    busy.off();
    // The error branch does not mean that nothing was written. Stations are updated one by one, so
    // those whose statement succeeded keep the new value.
    if (r == WiringOutcome::Done)
        MsgBox(QStringLiteral("Programming completed for selected stations."), MsgButtons::OK, MsgIcon::Information,
               QStringLiteral("Programming Complete"));
    else
        MsgBox(QStringLiteral("Errors occurred while programming the selected stations."), MsgButtons::OK,
               MsgIcon::Exclamation, QStringLiteral("Errors Occurred"));
    setEnabled(true);
}

// --- Unassigned codes -------------------------------------------------------------

frmUnassignArchs::frmUnassignArchs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUnassignArchs"));
    setWindowTitle(QStringLiteral("Unassigned Archs"));
    BusyPointer busy;
    busy.on();
    ShowStatus(QStringLiteral("Loading Unassigned Archs..."));
    UseOwnerIcon(this);
    // BuildStationReport creates the controls; the members only keep pointers to them.
    const StationReportControls c = BuildStationReport(this);
    Label1 = c.Label1;
    Label2 = c.Label2;
    lstStations = c.lstStations;
    cmdOK = c.cmdOK;

    QStringList lines;
    Attempt({"frmUnassignArchs", "FillList"}, [&] { lines = UnassignedArchLines(Ctx().config.CurSystemType); });
    lstStations->addItems(lines);
    if (lines.isEmpty()) {
        Label1->setText(QStringLiteral("All stations have been assigned an arch number."));
        Label2->setText(QString());
        // No empty line above the list.
        Label2->hide();
    } else {
        // One sentence split over the two labels, so the two texts have to be changed together.
        Label1->setText(QStringLiteral("The following stations have not been"));
        Label2->setText(QStringLiteral("assigned an arch number:"));
    }
    CenterScreen(this);
    busy.off();
    ShowStatus(QStringLiteral("Ready"));
}

// --- Special code lists -----------------------------------------------------------

frmArchNumber::frmArchNumber(const QString& arch, const QStringList& currArchs, QWidget* parent)
    : QDialog(parent), currArchs_(currArchs)
{
    setObjectName(QStringLiteral("frmArchNumber"));
    setWindowTitle(QStringLiteral("Arch Number"));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox;
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("Arch Number")));
    txtArch = named(new QLineEdit, "txtArch");
    txtArch->setMaxLength(4);
    row->addWidget(txtArch);
    outer->addWidget(frame);
    outer->addLayout(OkCancelRow(this, cmdOk, cmdCancel));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Callers look at ArchVal after exec() and not at the dialog result, so it has to be empty
    // whenever no code was accepted.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ArchVal.clear();
        reject();
    });
    txtArch->setText(arch);
    // Kept for CheckArchEntry: when a code is edited, currArchs_ still contains that code, and the
    // check gets both.
    InitialArch = arch;
    ArchVal.clear();
    // Fixed for the life of the dialog by system type and file version. It selects the set of
    // characters that eventFilter lets through.
    Enhanced = SysEnhanced(Ctx().config.CurSystemType, Ctx().config.CurFileVersion);
    // The dialog filters its own text box, which gives the filter direct access to Enhanced.
    txtArch->installEventFilter(this);
    CenterScreen(this);
}

// Applies the key rules of DigitKeys to txtArch, with Enhanced choosing between the two character
// sets. Events of other objects, and keys that are not refused, go on to QDialog.
bool frmArchNumber::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtArch && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // As in DigitKeys, Ctrl and Alt combinations pass, so pasted text is first tested when OK
        // is pressed.
        if (!text.isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            std::int16_t ascii = std::int16_t(text[0].unicode());
            if (Enhanced)
                Allow_Arch_Digits(ascii);
            else
                Allow_digits_only(ascii);
            if (ascii == 0)
                return true;
        }
    } else if (watched == txtArch && event->type() == QEvent::FocusIn) {
        // Queued so that the selection is made after the focus event has been handled.
        QMetaObject::invokeMethod(txtArch, "selectAll", Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// Closes the dialog or keeps it open, depending on CheckArchEntry. An empty entry ends it as
// Cancel does; a duplicate or unknown code leaves it open for correction.
void frmArchNumber::cmdOK_Click()
{
    QString code;
    const ArchEntry r = CheckArchEntry(txtArch->text(), currArchs_, InitialArch, Ctx().config.CurSystemType, code);
    switch (r) {
    case ArchEntry::Empty:
        ArchVal.clear();
        reject();
        return;
    case ArchEntry::Duplicate:
        Invalid(QStringLiteral("Duplicate Arch Number"));
        txtArch->setFocus();
        return;
    case ArchEntry::Unknown:
        Invalid(QStringLiteral("Arch Number does not exist."));
        txtArch->setFocus();
        return;
    case ArchEntry::Accepted:
        // Takes the code that CheckArchEntry handed back, not the text as typed.
        ArchVal = code;
        accept();
        return;
    }
}

frmSpecialList::frmSpecialList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpecialList"));
    setWindowTitle(QStringLiteral("Special Lists"));
    BusyPointer busy;
    busy.on();
    ShowStatus(QStringLiteral("Loading Special Lists..."));
    // SetChanged returns at once while this is set, so building the window cannot count as an
    // edit.
    Loading = true;
    auto* outer = new QVBoxLayout(this);
    SSTab1 = named(new QTabWidget, "SSTab1");
    ShowWholeTabs(SSTab1);
    // The index is the same everywhere in this class: 0 is List A and 1 is List B, for the tabs,
    // the widgets and the stored lists.
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        lstArchNo[i] = new QListWidget;
        lstArchNo[i]->setObjectName(QStringLiteral("lstArchNo%1").arg(i));
        auto* col = new QVBoxLayout;
        cmdAdd[i] = new QPushButton(QStringLiteral("&Add"));
        cmdEdit[i] = new QPushButton(QStringLiteral("&Edit"));
        cmdDelete[i] = new QPushButton(QStringLiteral("&Delete"));
        cmdAdd[i]->setObjectName(QStringLiteral("cmdAdd%1").arg(i));
        cmdEdit[i]->setObjectName(QStringLiteral("cmdEdit%1").arg(i));
        cmdDelete[i]->setObjectName(QStringLiteral("cmdDelete%1").arg(i));
        col->addWidget(cmdAdd[i]);
        col->addWidget(cmdEdit[i]);
        col->addWidget(cmdDelete[i]);
        col->addStretch();
        row->addWidget(lstArchNo[i], 1);
        row->addLayout(col);
        SSTab1->addTab(page, i == 0 ? QStringLiteral("List A") : QStringLiteral("List B"));
        // i is captured by value, because the loop variable no longer exists when a button is
        // clicked.
        connect(cmdAdd[i], &QPushButton::clicked, this, [this, i] { cmdAdd_Click(i); });
        connect(cmdEdit[i], &QPushButton::clicked, this, [this, i] { cmdEdit_Click(i); });
        connect(cmdDelete[i], &QPushButton::clicked, this, [this, i] { cmdDelete_Click(i); });
        connect(lstArchNo[i], &QListWidget::itemDoubleClicked, this, [this, i] { cmdEdit_Click(i); });
    }
    outer->addWidget(SSTab1);
    auto* buttons = new QHBoxLayout;
    cmdOk = named(new QPushButton(QStringLiteral("&OK")), "cmdOk");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel")), "cmdCancel");
    cmdOk->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    // The flag must be cleared before reject(), which leads to done(), and done() stores the lists
    // if the flag is still set.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        InfoChanged = false;
        reject();
    });

    const auto lists = LoadSpecialLists();
    for (int i = 0; i < 2; ++i) {
        lstArchNo[i]->addItems(lists[std::size_t(i)]);
        // Edit and Delete need at least one entry, and Add needs room below kSpecialListSize. The
        // add and delete handlers keep up this rule after each change.
        const int n = lstArchNo[i]->count();
        cmdEdit[i]->setEnabled(n > 0);
        cmdDelete[i]->setEnabled(n > 0);
        cmdAdd[i]->setEnabled(n < kSpecialListSize);
        if (n > 0)
            lstArchNo[i]->setCurrentRow(0);
    }
    SSTab1->setCurrentIndex(0);
    CenterScreen(this);
    InfoChanged = false;
    Loading = false;
    busy.off();
    ShowStatus(QStringLiteral("Ready"));
}

// Reads the codes back from the widget, which is the only place the edited list is held until
// done() stores it.
QStringList frmSpecialList::entries(int i) const
{
    QStringList out;
    for (int r = 0; r < lstArchNo[i]->count(); ++r)
        out << lstArchNo[i]->item(r)->text();
    return out;
}

// Replaces the whole list. A select outside it, such as 0 for an empty list or -1, sets no current
// row.
void frmSpecialList::setEntries(int i, const QStringList& codes, int select)
{
    lstArchNo[i]->clear();
    lstArchNo[i]->addItems(codes);
    if (select >= 0 && select < codes.size())
        lstArchNo[i]->setCurrentRow(select);
}

void frmSpecialList::cmdAdd_Click(int i)
{
    frmArchNumber dlg(QString(), entries(i), this);
    dlg.exec();
    // Covers Cancel, Escape and an empty entry alike, as each leaves ArchVal empty.
    if (dlg.ArchVal.isEmpty())
        return;
    QStringList codes = entries(i);
    InsertSorted(codes, dlg.ArchVal);
    // Selects the first row, wherever the new code went in.
    setEntries(i, codes, 0);
    cmdEdit[i]->setEnabled(true);
    cmdDelete[i]->setEnabled(true);
    // Add is only enabled below the limit, so the insertion that reaches the limit is the one that
    // switches it off.
    if (codes.size() >= kSpecialListSize)
        cmdAdd[i]->setEnabled(false);
    SetChanged();
}

void frmSpecialList::cmdEdit_Click(int i)
{
    const int row = lstArchNo[i]->currentRow();
    if (row < 0)
        return;
    QStringList codes = entries(i);
    const QString old = codes[row];
    // codes still contains the old code at this point; it is passed separately as well, so the
    // check can tell it from the others.
    frmArchNumber dlg(old, codes, this);
    dlg.exec();
    // Confirming the same code is not an edit and must not set the change flag.
    if (dlg.ArchVal.isEmpty() || dlg.ArchVal == old)
        return;
    // Taken out and inserted afresh, because the new code may belong at another position. The
    // count stays the same, so the buttons need no update.
    codes.removeAt(row);
    InsertSorted(codes, dlg.ArchVal);
    setEntries(i, codes, 0);
    SetChanged();
}

void frmSpecialList::cmdDelete_Click(int i)
{
    const int p = lstArchNo[i]->currentRow();
    if (p < 0)
        return;
    // takeItem removes the entry from the widget and hands its ownership to the caller, so it has
    // to be deleted here.
    delete lstArchNo[i]->takeItem(p);
    const int n = lstArchNo[i]->count();
    // After a removal this fails only if the list was loaded with more than kSpecialListSize
    // entries.
    if (n < kSpecialListSize)
        cmdAdd[i]->setEnabled(true);
    if (n > 0) {
        // n is the count after the removal. Of 5 entries, deleting row 2 leaves n at 4 and selects
        // row 2, the entry that moved up; deleting row 4 selects row 3, the new last one.
        lstArchNo[i]->setCurrentRow(p < n ? p : p - 1);
    } else {
        cmdEdit[i]->setEnabled(false);
        cmdDelete[i]->setEnabled(false);
    }
    SetChanged();
}

// Called after each edit. InfoChanged makes done() store the lists, and the main window is told at
// once that there may be something to save.
void frmSpecialList::SetChanged()
{
    if (Loading)
        return;
    InfoChanged = true;
    Ctx().mainWindow->SetSavePossible(true);
}

void frmSpecialList::keyPressEvent(QKeyEvent* event)
{
    // Escape is the Cancel button: nothing is stored. The close box stores, as OK does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Goes through the button so that its handler clears InfoChanged first. QDialog's own
        // Escape handling would call reject() with the flag still set, and done() would then store
        // the edits.
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept(), reject() and the close box all end here, so this is the one place where the lists are
// stored. The result code r plays no part in that; InfoChanged alone decides.
void frmSpecialList::done(int r)
{
    if (InfoChanged) {
        // Both lists are written together, even if only one was edited. The configuration counts
        // as changed only when the save reports true.
        if (SaveSpecialLists({entries(0), entries(1)}))
            Ctx().config.DataChanged = true;
        // Keeps a repeated call from storing the same lists again.
        InfoChanged = false;
    }
    // Also runs after Cancel, because SetChanged may already have announced a possible save for
    // edits that are now dropped.
    Ctx().mainWindow->UpdateFileSaveOption();
    // Comes last because it hides the dialog and ends exec().
    QDialog::done(r);
}

} // namespace qmb
