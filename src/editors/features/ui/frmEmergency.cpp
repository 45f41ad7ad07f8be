/*
 * Builds the Emergency window, fills it from the stored values and writes back what the user
 * changed. The constructor lays out the controls and connects their signals before it hands
 * LoadWindow the step that sets starting values and calls FillBoxes. The boxes travel as one
 * EmergencyValues: shown() collects them, LoadEmergency takes and returns them, and StoreEmergency
 * receives them on saving. Two check boxes gate the rest, ckTransfer over the whole page part and
 * ckPageTimeout over the clock alone.
 */
#include "editors/features/ui/frmEmergency.h"

#include "core/Capabilities.h"
#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/clsDateTime.h"
#include "editors/features/OptionSettings.h"
#include "editors/features/ui/Controls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qmb
{

frmEmergency::frmEmergency(QWidget* parent) : OptionWindow("frmEmergency", QStringLiteral("Emergency"), parent)
{
    Frame1 = NamedFrame(this, "Frame1", "");
    auto* grid = new QGridLayout(Frame1);
    lblAdmin = NamedLabel(Frame1, "lblAdmin", "Emergency Secondary Admin:");
    cboEmergAdmin = NamedList(Frame1, "cboEmergAdmin");
    ckTransfer = NamedCheck(Frame1, "ckTransfer", "Transfer To Overhead Page:");
    lblAudio = NamedLabel(Frame1, "lblAudio", "Audio Group:");
    cboAudioGroup = NamedList(Frame1, "cboAudioGroup");
    ckPageTimeout = NamedCheck(Frame1, "ckPageTimeout", "Overhead Page Timeout:");
    lblTimeoutVal = NamedLabel(Frame1, "lblTimeoutVal", "Timeout Value (HH:MM):");
    clock_.Build(Frame1);
    txtHourDay = clock_.hour;
    lblColon = clock_.colon;
    txtMinDay = clock_.minute;
    VSDay = clock_.bar;
    grid->addWidget(lblAdmin, 0, 0);
    grid->addWidget(cboEmergAdmin, 0, 1);
    grid->addWidget(ckTransfer, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(lblAudio, 2, 0);
    grid->addWidget(cboAudioGroup, 2, 1);
    grid->addWidget(ckPageTimeout, 3, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(lblTimeoutVal, 4, 0);
    grid->addLayout(clock_.row, 4, 1);
    RoomBelowAndRight(grid);
    body()->addWidget(Frame1);

    connect(ckTransfer, &QCheckBox::toggled, this, [this] { ckTransfer_Click(); });
    connect(ckPageTimeout, &QCheckBox::toggled, this, [this] { ckPageTimeout_Click(); });
    connect(cboEmergAdmin, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    connect(cboAudioGroup, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    // Editing the clock counts as a change, while the other two callbacks only write to the main
    // window's status line: one the 18 hour notice, the other Ready again.
    clock_.Watch(
        this, [this] { SetChanged(); },
        [] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("18 hour max timeout allowed")); },
        [] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });

    LoadWindow(QStringLiteral("Loading Emergency Options..."), [this] {
        clock_.time->SetInitDone(false);
        const int sysType = Ctx().config.CurSystemType;
        numAdmins_ = SysNumAdminsUsed(sysType);
        cboEmergAdmin->clear();
        for (int i = 1; i <= numAdmins_; ++i)
            cboEmergAdmin->addItem(QStringLiteral("Admin ") + QString::number(i));
        if (numAdmins_ > 0)
            cboEmergAdmin->setCurrentIndex(0);
        // With a single admin there is nothing to choose, so the list and its label are hidden and
        // the title speaks of the overhead page only.
        const bool showAdmin = numAdmins_ > 1;
        lblAdmin->setVisible(showAdmin);
        cboEmergAdmin->setVisible(showAdmin);
        setWindowTitle(showAdmin ? QStringLiteral("Emergency") : QStringLiteral("Emergency Overhead Page"));
        // These starting values matter beyond the first moment: FillBoxes leaves group, time-out
        // and clock alone when the transfer is off, so the window then shows group 1 and 00:10.
        ckPageTimeout->setChecked(true);
        ckTransfer->setChecked(true);
        txtHourDay->setText(QStringLiteral("00"));
        txtMinDay->setText(QStringLiteral("10"));
        for (int g = 1; g <= SysNumAudioGroups(sysType); ++g)
            cboAudioGroup->addItem(QString::number(g));
        cboAudioGroup->setCurrentIndex(0);
        FillBoxes();
    });
}

// Reads the boxes as they stand, hidden or disabled ones included; the list choices are zero-based
// positions, so group 1 is groupPos 0.
EmergencyValues frmEmergency::shown() const
{
    EmergencyValues v;
    v.adminPos = cboEmergAdmin->currentIndex();
    v.transfer = ckTransfer->isChecked();
    v.groupPos = cboAudioGroup->currentIndex();
    v.pageTimeout = ckPageTimeout->isChecked();
    v.hours = txtHourDay->text();
    v.minutes = txtMinDay->text();
    return v;
}

void frmEmergency::FillBoxes()
{
    clock_.time->SetInitDone(false); // values from the row are no typing: no range check, no moving on
    Attempt({module(), "FillBoxes"}, [&] {
        // The current box contents go in along with the list sizes, so the admin and group lists
        // must be filled before this call.
        const EmergencyValues v = LoadEmergency(numAdmins_, cboAudioGroup->count(), shown());
        if (numAdmins_ > 1)
            cboEmergAdmin->setCurrentIndex(v.adminPos);
        ckTransfer->setChecked(v.transfer);
        if (v.transfer) {
            cboAudioGroup->setCurrentIndex(v.groupPos);
            ckPageTimeout->setChecked(v.pageTimeout);
            txtHourDay->setText(v.hours);
            txtMinDay->setText(v.minutes);
        }
    });
    // The spin bar starts on the hour box.
    clock_.StartOnHour();
}

// With the transfer off, the page controls are all disabled. With it on they are all enabled
// first, and ckPageTimeout_Click then takes the clock away again if no time-out is wanted; that
// order is needed because it also tests whether ckPageTimeout is enabled.
void frmEmergency::ckTransfer_Click()
{
    const bool on = ckTransfer->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lblAudio, cboAudioGroup, ckPageTimeout, lblTimeoutVal, txtHourDay,
                                                      txtMinDay, lblColon, VSDay})
        w->setEnabled(on);
    if (on)
        ckPageTimeout_Click();
    SetChanged();
}

void frmEmergency::ckPageTimeout_Click()
{
    const bool on = ckPageTimeout->isChecked() && ckPageTimeout->isEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{lblTimeoutVal, txtHourDay, txtMinDay, lblColon, VSDay})
        w->setEnabled(on);
    SetChanged();
}

// Returns true at once when nothing was changed, and false when the store fails, in which case the
// boxes keep what the user entered.
bool frmEmergency::SaveData()
{
    if (!InfoChanged())
        return true;
    const EmergencyValues v = shown();
    if (!StoreEdits({module(), "SaveData"}, [&] { StoreEmergency(numAdmins_, v); }))
        return false;
    // The boxes are read back from the store, and filling_ is raised meanwhile so that the refill
    // is not taken for new edits.
    filling_ = true;
    FillBoxes();
    filling_ = false;
    return FinishSave(true);
}

void frmEmergency::closeEvent(QCloseEvent* event)
{
    // The status line goes back to Ready after the base class has handled the event, so an 18 hour
    // notice does not outlive the window.
    OptionWindow::closeEvent(event);
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

} // namespace qmb
