/*
 * Builds the inputs editor, fills it from the stored input rows and writes the edited rows back.
 * The system type and file version pick one of two layouts: a plain column of function lists, or a
 * tab per input where function 48 reveals an action, a group and a priority. The constructor makes
 * the widgets of both, then SetupForm picks the layout and fills its lists, and FillBoxes selects
 * the stored entries in them, so these two must run in that order. Changes made while loading_ is
 * set mark nothing; later ones go through SetChanged, and SaveData encodes and writes the six
 * inputs together.
 */
#include "editors/groups/ui/frmInputs.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/ItemFittedList.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowUtil.h"
#include "editors/groups/RelayRecords.h"
#include "editors/groups/ui/Placement.h"
#include "editors/groups/ui/WindowFrame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmInputs";

// Returns the widget it was given, so that making, naming and storing a widget fit in one
// expression.
template <class T> T* Named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

} // namespace

frmInputs::frmInputs(QWidget* parent) : EditorWindow(parent)
{
    setObjectName(QStringLiteral("frmInputs"));
    setWindowTitle(QStringLiteral("CPU Inputs"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    frameStnd = Named(new QGroupBox(this), QStringLiteral("frameStnd"));
    auto* fl = new QFormLayout(frameStnd);
    for (int i = 0; i < 6; ++i) {
        const auto x = std::size_t(i);
        lblInputs[x] =
            Named(new QLabel(QStringLiteral("Input %1:").arg(i + 1), frameStnd), QStringLiteral("lblInputs_%1").arg(i));
        cboInputs[x] = Named(new ItemFittedList(frameStnd), QStringLiteral("cboInputs_%1").arg(i));
        fl->addRow(lblInputs[x], cboInputs[x]);
        // The handler is given the number read from the entry's text, not the row in the list,
        // because HandleValueChange tests function numbers.
        connect(cboInputs[x], &QComboBox::currentIndexChanged, this,
                [this, x] { HandleValueChange(EntryNumberOf(cboInputs[x]->currentText())); });
    }
    layout->addWidget(frameStnd);

    SSTab1 = Named(new QTabWidget(this), QStringLiteral("SSTab1"));
    ShowWholeTabs(SSTab1);
    for (int i = 0; i < 6; ++i) {
        const auto x = std::size_t(i);
        frameInput[x] = Named(new QWidget(SSTab1), QStringLiteral("frameInput_%1").arg(i));
        auto* pl = new QGridLayout(frameInput[x]);
        auto* lblValue =
            Named(new QLabel(QStringLiteral("Input Value:"), frameInput[x]), QStringLiteral("lblValue_%1").arg(i));
        cboValue[x] = Named(new ItemFittedList(frameInput[x]), QStringLiteral("cboValue_%1").arg(i));
        lblAction[x] =
            Named(new QLabel(QStringLiteral("Action:"), frameInput[x]), QStringLiteral("lblAction_%1").arg(i));
        cboAction[x] = Named(new ItemFittedList(frameInput[x]), QStringLiteral("cboAction_%1").arg(i));
        lblGroup[x] =
            Named(new QLabel(QStringLiteral("Audio Group:"), frameInput[x]), QStringLiteral("lblGroup_%1").arg(i));
        cboGroup[x] = Named(new ItemFittedList(frameInput[x]), QStringLiteral("cboGroup_%1").arg(i));
        lblPriority[x] =
            Named(new QLabel(QStringLiteral("Priority:"), frameInput[x]), QStringLiteral("lblPriority_%1").arg(i));
        cboPriority[x] = Named(new ItemFittedList(frameInput[x]), QStringLiteral("cboPriority_%1").arg(i));
        const std::array<std::pair<QLabel*, QComboBox*>, 4> rows{
            {{lblValue, cboValue[x]}, {lblAction[x], cboAction[x]}, {lblGroup[x], cboGroup[x]},
             {lblPriority[x], cboPriority[x]}}};
        for (int r = 0; r < int(rows.size()); ++r) {
            pl->addWidget(rows[std::size_t(r)].first, r, 0);
            pl->addWidget(rows[std::size_t(r)].second, r, 1);
        }
        pl->setColumnStretch(1, 1);
        RoomBelowAndRight(pl);
        // The pages start without these rows; cboValue_Click brings them up when the chosen
        // function is 48.
        for (QWidget* w : std::initializer_list<QWidget*>{lblAction[x], cboAction[x], lblGroup[x], cboGroup[x],
                                                          lblPriority[x], cboPriority[x]})
            w->hide();
        // The rows that one value shows keep their room while hidden: the
        // value's list stays where it is and the window keeps its size.
        KeepRoomWhenHidden(
            {lblAction[x], cboAction[x], lblGroup[x], cboGroup[x], lblPriority[x], cboPriority[x]});
        SSTab1->addTab(frameInput[x], QStringLiteral("Input %1").arg(i + 1));
        // The value list needs its own handler because it also shows or hides the other rows. The
        // three lists below it have nothing to do but mark the change.
        connect(cboValue[x], &QComboBox::currentIndexChanged, this, [this, i] { cboValue_Click(i); });
        for (QComboBox* c : {cboAction[x], cboGroup[x], cboPriority[x]})
            connect(c, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    }
    layout->addWidget(SSTab1);

    FitListsToItems(this);
    const ApplyButtons buttons = AddApplyButtons(this, layout, QStringLiteral("cmdOK"), [this] { SetNotChanged(); });
    cmdOK = buttons.ok;
    cmdCancel = buttons.cancel;
    cmdApply = buttons.apply;

    // Opening.
    numInputs_ = 6;
    // SetupForm has to come first: FillBoxes looks up the stored numbers in the lists that
    // SetupForm fills. The last callback clears the change mark and disables Apply.
    LoadGroupWindow(
        this, kModule, QStringLiteral("Loading Inputs..."), loading_,
        [this] {
            Attempt({kModule, "SetupForm"}, [&] { SetupForm(); });
            Attempt({kModule, "FillBoxes"}, [&] { FillBoxes(); });
        },
        [this] { SetNotChanged(); });
}

int frmInputs::EntryNumberOf(const QString& text)
{
    return EntryNumber(text);
}

// Gives the function list of an input in the layout in use, so that filling, loading and saving
// need not ask which layout it is. The answer depends on useInputPages_, which SetupForm must have
// set before.
QComboBox* frmInputs::functionList(int index) const
{
    return useInputPages_ ? cboValue[std::size_t(index)] : cboInputs[std::size_t(index)];
}

void frmInputs::SetupForm()
{
    const ConfigState& cfg = Ctx().config;
    const int type = cfg.CurSystemType;
    const Single ver = cfg.CurFileVersion;
    numInputs_ = SysNumInputs(type);
    // The two layouts exclude each other: a system with time groups gets the plain column, one
    // without them gets the tab pages.
    useInputPages_ = !SysHasTimeGroups(type, ver);
    SSTab1->setVisible(useInputPages_);
    frameStnd->setVisible(!useInputPages_);
    // Six sets of widgets exist whatever the system. With numInputs_ at 4, indexes 0 to 3 are
    // shown and 4 and 5 are hidden.
    for (int i = 0; i < 6; ++i) {
        SSTab1->setTabVisible(i, i < numInputs_);
        lblInputs[std::size_t(i)]->setVisible(i < numInputs_);
        cboInputs[std::size_t(i)]->setVisible(i < numInputs_);
    }
    const QStringList functions = InputFunctionEntries();
    // Fills the function lists of the layout in use; those of the hidden layout stay empty. An
    // empty set of functions gives index -1, no selection.
    for (int i = 0; i < 6; ++i) {
        QComboBox* f = functionList(i);
        f->clear();
        f->addItems(functions);
        f->setCurrentIndex(f->count() > 0 ? 0 : -1);
    }
    // The plain layout has no action, group or priority, so the rest is for the pages alone.
    if (!useInputPages_)
        return;
    const QStringList priorities = PriorityEntries();
    const QStringList groups = InputGroupEntries(type, ver);
    const std::vector<CodedEntry> actions = InputActionEntries(type, ver);
    for (int i = 0; i < 6; ++i) {
        const auto x = std::size_t(i);
        cboPriority[x]->clear();
        cboPriority[x]->addItems(priorities);
        cboPriority[x]->setCurrentIndex(0);
        cboGroup[x]->clear();
        cboGroup[x]->addItems(groups);
        cboGroup[x]->setCurrentIndex(0);
        cboAction[x]->clear();
        // Each action carries its code as item data, because FillBoxes finds the entry by that
        // code and SaveData reads it back the same way.
        for (const CodedEntry& a : actions)
            cboAction[x]->addItem(a.text, a.code);
        SizeComboInFrame(this, cboAction[x], frameInput[x], 12);
        if (cboAction[x]->count() > 0)
            cboAction[x]->setCurrentIndex(0);
    }
    SSTab1->setCurrentIndex(0);
}

// Selects the stored function of each input, and for function 48 on the pages also its action,
// group and priority. A stored value that a list does not offer leaves that list as SetupForm set
// it.
void frmInputs::FillBoxes()
{
    const std::array<InputRow, 6> rows = ReadInputs();
    for (int i = 0; i < 6; ++i) {
        const InputRow& r = rows[std::size_t(i)];
        QComboBox* f = functionList(i);
        // A row of type 255, or one past the inputs of this system, shows the first entry, and its
        // other bytes are not looked at.
        if (r.type == 255 || i >= numInputs_) {
            f->setCurrentIndex(0);
            continue;
        }
        int found = -1;
        // Matches on the number in the entry's text, since the position of a function in the list
        // need not equal its number.
        for (int k = 0; k < f->count(); ++k)
            if (EntryNumber(f->itemText(k)) == r.type) {
                found = k;
                break;
            }
        if (found < 0)
            continue;
        f->setCurrentIndex(found);
        if (!useInputPages_ || r.type != 48)
            continue;
        const auto x = std::size_t(i);
        // byte1 is the action code kept as item data, not a row of the list.
        const int a = cboAction[x]->findData(r.byte1);
        if (a >= 0)
            cboAction[x]->setCurrentIndex(a);
        // byte2 is itself the row in the group list. With 9 entries, 8 selects the last one, while
        // 9 is out of range and changes nothing.
        if (r.byte2 <= cboGroup[x]->count() - 1)
            cboGroup[x]->setCurrentIndex(r.byte2);
        // The priority is the low three bits of byte3; the higher bits are masked off. A byte3 of
        // 11 (binary 1011) gives 3 and selects the entry numbered 3.
        for (int k = 0; k < cboPriority[x]->count(); ++k)
            if (EntryNumber(cboPriority[x]->itemText(k)) == (r.byte3 & 7)) {
                cboPriority[x]->setCurrentIndex(k);
                break;
            }
    }
}

void frmInputs::cboValue_Click(int index)
{
    const auto x = std::size_t(index);
    const int n = EntryNumber(cboValue[x]->currentText());
    HandleValueChange(n);
    // This runs during loading too, when HandleValueChange returns at once. That is how an input
    // stored with function 48 gets its rows shown when the window opens.
    for (QWidget* w : std::initializer_list<QWidget*>{lblAction[x], lblGroup[x], lblPriority[x], cboAction[x],
                                                      cboGroup[x], cboPriority[x]})
        w->setVisible(n == 48);
}

// Marks the edit before it tells of the CPU revision, so the note informs but does not undo the
// choice. It concerns system type 3 and functions 29 to 31, both ends included.
void frmInputs::HandleValueChange(int function)
{
    // Without this guard, loading a stored function 29 to 31 would bring up the note with no edit
    // made.
    if (loading_)
        return;
    SetChanged();
    if (Ctx().config.CurSystemType == 3 && function >= 29 && function <= 31)
        MsgBox(QStringLiteral("Note:  This input type requires CPU Rev. ") + QStringLiteral("2.10") +
                   QStringLiteral("+"),
               MsgButtons::OK, MsgIcon::Information, QStringLiteral("Input Information"));
}

// Marks the window's edits and opens both ways to keep them: Apply here and saving in the main
// window. Selections made by the loading code must not count as edits, hence the guard.
void frmInputs::SetChanged()
{
    if (loading_)
        return;
    SetInfoChanged(true);
    cmdApply->setEnabled(true);
    Ctx().mainWindow->SetSavePossible(true);
}

// Touches this window's own mark and button; the main window's save option stays as it is.
void frmInputs::SetNotChanged()
{
    SetInfoChanged(false);
    cmdApply->setEnabled(false);
}

// Writes the edits and returns true, also when there was nothing to write. False means that the
// write failed; the change mark is then still set, so a later call tries again.
bool frmInputs::SaveData()
{
    if (!InfoChanged())
        return true;
    std::array<InputRow, 6> rows{};
    for (int i = 0; i < 6; ++i) {
        const auto x = std::size_t(i);
        // Inputs past numInputs_ keep this default choice and are still encoded, so the written
        // set has six rows.
        InputChoice c;
        if (i < numInputs_) {
            QComboBox* f = functionList(i);
            c.function = f->currentIndex() >= 0 ? EntryNumber(f->currentText()) : 0;
            if (useInputPages_) {
                // Reads each box in the way FillBoxes set it: the action by item data, the group
                // by row, the priority by the number in its text.
                if (cboAction[x]->currentIndex() >= 0)
                    c.action = cboAction[x]->currentData().toInt();
                c.group = cboGroup[x]->currentIndex();
                if (cboPriority[x]->currentIndex() >= 0)
                    c.priority = EntryNumber(cboPriority[x]->currentText());
            }
        }
        rows[x] = EncodeInput(i, numInputs_, useInputPages_, c);
    }
    // The six rows go out in one StoreEdits call. Clearing the mark and setting DataChanged wait
    // for its success.
    if (!StoreEdits({kModule, "SaveData"}, [&] { WriteInputs(rows); }))
        return false;
    SetNotChanged();
    Ctx().config.DataChanged = true;
    return true;
}

// Renames the group entries in place instead of refilling the lists, so the chosen group of each
// input stays selected. The plain layout has no group lists, and systems that are not enhanced
// keep their entries.
void frmInputs::SetAudioGroupNames()
{
    const ConfigState& cfg = Ctx().config;
    if (!useInputPages_ || !SysEnhanced(cfg.CurSystemType, cfg.CurFileVersion))
        return;
    Attempt({kModule, "SetAudioGroupNames"}, [&] {
        const QStringList fresh = InputGroupEntries(cfg.CurSystemType, cfg.CurFileVersion);
        // The old value is put back rather than false, so a call that comes during loading does
        // not end the loading state early.
        const bool was = loading_;
        loading_ = true;
        // Entry 0 is left alone. The first list stands for all six in the comparison, since
        // SetupForm gave them the same entries and this loop renames them together. The double
        // bound guards against a fresh list of another length.
        for (int i = 1; i < cboGroup[0]->count() && i < fresh.size(); ++i)
            if (cboGroup[0]->itemText(i) != fresh[i])
                for (QComboBox* g : cboGroup)
                    g->setItemText(i, fresh[i]);
        loading_ = was;
    });
}

void frmInputs::showEvent(QShowEvent* event)
{
    EditorWindow::showEvent(event);
    PlaceInMainWindow(this, placed_);
}

} // namespace qmb
