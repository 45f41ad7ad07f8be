/*
 * Builds two dialogs that work on the LED outputs of stations and hooks them into the main
 * window's commands. The first takes a graphics card, a starting LED and a range of stations, then
 * either clears the LEDs of those stations or hands out LEDs to them in turn through the
 * LedOutputs functions. Its two station lists are filled from one pick list, so a row number means
 * the same station in both, and the range logic depends on that. The second dialog is a read-only
 * report, filled once while it is constructed.
 */
#include "editors/cards/ui/LedWindows.h"

#include "core/Cards.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/StationPickCombo.h"
#include "core/ui/WindowUtil.h"
#include "editors/cards/LedOutputs.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

// Registers a window class under its object name. The create hook builds a fresh W with the main
// window as its Qt parent.
template <class W> void Install(frmMaine& main, const char* name)
{
    EditorWindowHooks hooks;
    hooks.create = [](frmMaine& m) -> QWidget* { return new W(&m); };
    InstallEditorWindow(main, QLatin1String(name), std::move(hooks));
}
} // namespace

void InstallLedCommands(frmMaine& main)
{
    Install<frmLEDSeq>(main, "frmLEDSeq");
    Install<frmUnassignLEDS>(main, "frmUnassignLEDS");
}

// --- LED range programming --------------------------------------------------------

frmLEDSeq::frmLEDSeq(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLEDSeq"));
    setWindowTitle(QStringLiteral("LED Number Sequential Programming"));
    BusyPointer busy;
    busy.on();
    // The button connections and the pick-following are made before FillBoxes() runs, which needs
    // the combo boxes to exist already.
    ShowStatus(QStringLiteral("Loading..."));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    lblGraphics = named(new QLabel(QStringLiteral("Graphics Card:")), "lblGraphics");
    cboGraphics = named(new QComboBox, "cboGraphics");
    cboLED = named(new QComboBox, "cboLED");
    cboFrom = named(new QComboBox, "cboFrom");
    cboTo = named(new QComboBox, "cboTo");
    lblFStation = named(new QLabel, "lblFStation");
    lblTStation = named(new QLabel, "lblTStation");
    form->addRow(lblGraphics, cboGraphics);
    form->addRow(named(new QLabel(QStringLiteral("LED Number:")), "lblLED"), cboLED);
    AddPickRow(form, "lblFrom", QStringLiteral("FROM Station Number:"), cboFrom, lblFStation);
    AddPickRow(form, "lblTo", QStringLiteral("TO Station Number:"), cboTo, lblTStation);
    outer->addLayout(form);
    cmdProgram = named(new QPushButton(QStringLiteral("&Program")), "cmdProgram");
    cmdClose = named(new QPushButton(QStringLiteral("&Close")), "cmdClose");
    cmdProgram->setDefault(true);
    outer->addLayout(RightButtonRow({cmdProgram, cmdClose}));

    // Ties each station list to the label beside it, so the label can follow the chosen row.
    FollowPicks(cboFrom, lblFStation, cboTo, lblTStation);
    connect(cmdProgram, &QPushButton::clicked, this, [this] { cmdProgram_Click(); });
    // Closing has nothing to store or ask about, because each run of Program stores its own
    // result.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);

    Attempt({"frmLEDSeq", "Form_Load"}, [&] { lblGraphics->setText(GraphicsCardCaption(Ctx().config.CurSystemType)); });
    CenterScreen(this);
    UseOwnerIcon(this);
    FillBoxes();
    busy.off();
    ShowStatus(QStringLiteral("Ready"));
}

// Fills the lists and puts the card and LED lists on their first entry. "None" has to stay at row
// 0, since cmdProgram_Click() reads that row as slot 0, the request to clear LEDs.
void frmLEDSeq::FillBoxes()
{
    cboGraphics->clear();
    cboGraphics->addItem(QStringLiteral("None"));
    // Declared outside the guarded step so that the combo boxes can be filled from it afterwards.
    std::vector<StationPick> picks;
    Attempt({"frmLEDSeq", "FillBoxes"}, [&] {
        const int sysType = Ctx().config.CurSystemType;
        for (int slot : GraphicsCardSlots(sysType))
            cboGraphics->addItem(QString::number(slot));
        picks = StationPickList(sysType, [](const QString& letter) { return CardCatalog().IsStationCard(letter); });
    });
    // Both lists get the same picks in the same order; cmdProgram_Click() compares their row
    // numbers and reads the ids from cboFrom alone.
    FillPickCombos({cboFrom, cboTo}, picks);
    cboGraphics->setCurrentIndex(0);
    cboLED->clear();
    // Row 0 shows LED 1 and row 71 shows LED 72, so the row number is the LED number less one.
    for (int led = 1; led <= 72; ++led)
        cboLED->addItem(QString::number(led));
    cboLED->setCurrentIndex(0);
}

void frmLEDSeq::cmdProgram_Click()
{
    // The window is disabled during the work, so each way out of this method has to enable it
    // again.
    setEnabled(false);
    const int from = cboFrom->currentIndex();
    const int to = cboTo->currentIndex();
    const int slot = cboGraphics->currentIndex() <= 0 ? 0 : cboGraphics->currentText().toInt();
    // This is the zero-based row, not the number shown: choosing LED 10 passes 9 on to
    // AssignLedOutputs().
    const int firstLed = cboLED->currentIndex();
    // An empty list gives -1 and is refused here as well. Equal rows pass, which programs a single
    // station.
    if (from < 0 || to < 0 || to < from) {
        MsgBox(QStringLiteral("The From Station must come before the To Station."), MsgButtons::OK,
               MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
        setEnabled(true);
        cboTo->setFocus();
        return;
    }
    // Collects the station ids of the rows from first to last inclusive: rows 2 to 4 give three
    // ids.
    std::vector<int> ids;
    for (int i = from; i <= to; ++i)
        ids.push_back(cboFrom->itemData(i).toInt());
    BusyPointer busy;
    // With no card chosen the stations lose their LEDs, and this happens without the question
    // asked below.
    if (slot == 0) {
        busy.on();
        const bool ok = ClearLedOutputs(ids);
        busy.off();
        if (ok) {
            MarkDataChanged();
            MsgBox(QStringLiteral("LED programming completed for selected stations."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("Programming Complete"));
        }
        setEnabled(true);
        return;
    }
    // Any answer but Yes leaves before a single LED has been assigned.
    if (MsgBox(QStringLiteral("If any station uses an LED in this range, it will be cleared ") +
                   QStringLiteral("so that it can be assigned to the new station.  Do you ") +
                   QStringLiteral("want to continue?"),
               MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Clear LEDS"), 1) != MsgAnswer::Yes) {
        setEnabled(true);
        return;
    }
    busy.on();
    int programmed = 0;
    const bool ok = AssignLedOutputs(ids, slot, firstLed, programmed);
    busy.off();
    if (ok) {
        MarkDataChanged();
        // Turns the count of stations served into the row of the last one. With rows 3 to 10
        // chosen, a count of 8 gives row 10 and the range is complete; a count of 5 gives row 7,
        // and the message reports where programming stopped.
        const int last = from + programmed - 1;
        if (last == to) {
            MsgBox(QStringLiteral("LED programming completed for selected stations."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("Programming Complete"));
        } else {
            MsgBox(IncompleteText(PicksOf(cboTo), last), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Incomplete Programming"));
        }
    }
    setEnabled(true);
}

// --- Unassigned LEDs ---------------------------------------------------------------

frmUnassignLEDS::frmUnassignLEDS(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUnassignLEDS"));
    setWindowTitle(QStringLiteral("Unassigned LEDS"));
    BusyPointer busy;
    busy.on();
    ShowStatus(QStringLiteral("Loading Unassigned LEDS..."));
    UseOwnerIcon(this);
    // The shared report builder creates the controls; the members only keep pointers to them.
    const StationReportControls c = BuildStationReport(this);
    Label1 = c.Label1;
    Label2 = c.Label2;
    lstStations = c.lstStations;
    cmdOK = c.cmdOK;

    const QStringList lines = UnassignedLedLines(Ctx().config.CurSystemType);
    lstStations->addItems(lines);
    // No lines means no station lacks a LED, so the heading changes to say so and the second label
    // is emptied.
    if (lines.isEmpty()) {
        Label1->setText(QStringLiteral("All stations have been assigned a LED."));
        Label2->setText(QString());
    } else {
        Label1->setText(QStringLiteral("The following stations have not been"));
        Label2->setText(QStringLiteral("assigned a LED:"));
    }
    CenterScreen(this);
    busy.off();
    ShowStatus(QStringLiteral("Ready"));
}

} // namespace qmb
