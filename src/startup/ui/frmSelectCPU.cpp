/*
 * Lets the user pick one of three CPU formats and returns it in VersionSelected. The caller sets
 * ForConversion and VersionCurrent before showing the dialog; the first showing runs Form_Load,
 * which has SetupAllControls set the captions and enabled options for that mode and then sizes and
 * places the window. cmdOK_Click turns the checked option into a version number and accepts, and 0
 * in VersionSelected means that nothing was chosen.
 */
#include "startup/ui/frmSelectCPU.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmSelectCPU";

// Takes the version's text from the same constant that cmdOK_Click returns for the option, so
// caption and result go together.
QString formatCaption(Single version, const char* suffix)
{
    return QStringLiteral("R") + VersionToText(version) + QString::fromLatin1(suffix);
}

} // namespace

frmSelectCPU::frmSelectCPU(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectCPU"));
    setWindowTitle(QStringLiteral("Select CPU Version"));
    setModal(true);

    lblConvertMsg = new QLabel(this);
    lblConvertMsg->setObjectName(QStringLiteral("lblConvertMsg"));
    lblConvertMsg->setWordWrap(true);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    optLegacy = new QRadioButton(Frame1);
    optLegacy->setObjectName(QStringLiteral("optLegacy"));
    optEnhanced = new QRadioButton(Frame1);
    optEnhanced->setObjectName(QStringLiteral("optEnhanced"));
    optNTP = new QRadioButton(Frame1);
    optNTP->setObjectName(QStringLiteral("optNTP"));
    // One group so that no option is chosen until the user picks one.
    options_ = new QButtonGroup(this);
    options_->setExclusive(true);
    for (QRadioButton* o : {optLegacy, optEnhanced, optNTP})
        options_->addButton(o);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(optLegacy);
    frameLayout->addWidget(optEnhanced);
    frameLayout->addWidget(optNTP);

    // OkCancelRow supplies cmdOK and cmdCancel, so it has to run before they are connected below.
    QHBoxLayout* buttons = OkCancelRow(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblConvertMsg);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &frmSelectCPU::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectCPU::cmdCancel_Click);
}

void frmSelectCPU::showEvent(QShowEvent* event)
{
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmSelectCPU::Form_Load()
{
    loaded_ = true;
    Attempt({kModule, "Form_Load"}, [&] {
        // Esc and the close box reject the dialog without calling cmdCancel_Click; this 0 is then
        // the answer.
        VersionSelected = 0.0f;
        UseOwnerIcon(this);
        // Comes before the measuring and centring, since the captions and the message determine
        // the window's size.
        SetupAllControls();
        // The layout fixes the window to its contents' size, so a minimum
        // width on the window does not hold: the options' frame, which spans
        // the window, is made wide enough for the title bar instead.
        const QMargins margins = layout()->contentsMargins();
        // If the title needs 260 pixels and the margins are 9 on each side, the frame gets at
        // least 242 and the window comes to 260.
        Frame1->setMinimumWidth(TitleWidthNeeded(this) - margins.left() - margins.right());
        // Over the main window that asks, as its other windows open; on the
        // screen where nothing owns it.
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
            CenterMDIScreen(this, owner);
        else
            CenterScreen(this);
    });
}

void frmSelectCPU::SetupAllControls()
{
    Attempt({kModule, "SetupAllControls"}, [&] {
        // The captions are set anew on each call, so the mark added further down is not appended
        // twice.
        optLegacy->setText(formatCaption(kVer4_0, "+ : Legacy"));
        optEnhanced->setText(formatCaption(kVer5_0, "+ : Enhanced"));
        optNTP->setText(formatCaption(kVer5_08, "+ : Enhanced with NTP"));
        if (ForConversion) {
            lblConvertMsg->setText(QStringLiteral(
                "This option will switch the current file format, but the changes will not be committed until the "
                "files are saved.  Once saved, the changes cannot be reversed.  Please select the desired format "
                "and click OK to continue."));
            lblConvertMsg->setVisible(true);
            // Only formats newer than the current one can be picked. At 4.0 Legacy is off and
            // marked as current while the other two are open; at 5.0 only the NTP option is left,
            // and it is preselected. Below 4.0 all three are open and none is marked; from 5.08 on
            // all three are off.
            optLegacy->setEnabled(VersionCurrent < kVer4_0);
            optEnhanced->setEnabled(VersionCurrent < kVer5_0);
            optNTP->setEnabled(VersionCurrent < kVer5_08);
            const QString current = QStringLiteral(" - ( Current Format )");
            if (VersionCurrent >= kVer4_0 && VersionCurrent < kVer5_0) {
                optLegacy->setText(optLegacy->text() + current);
            } else if (VersionCurrent >= kVer5_0 && VersionCurrent < kVer5_08) {
                optEnhanced->setText(optEnhanced->text() + current);
                optNTP->setChecked(true); // the only newer format
            }
        } else {
            for (QRadioButton* o : {optLegacy, optEnhanced, optNTP})
                o->setEnabled(true);
            // With the label hidden the fixed-size layout shortens the window.
            lblConvertMsg->clear();
            lblConvertMsg->setVisible(false);
        }
    });
}

void frmSelectCPU::cmdOK_Click()
{
    Attempt({kModule, "cmdOK_Click"}, [&] {
        Single v = 0.0f;
        if (optLegacy->isChecked())
            v = kVer4_0;
        else if (optEnhanced->isChecked())
            v = kVer5_0;
        else if (optNTP->isChecked())
            v = kVer5_08;
        // The 0 from above is still there when no option is checked. The dialog then stays open
        // and VersionSelected is not touched.
        if (v == 0.0f) {
            MsgBox(QStringLiteral("Please select the desired CPU Version."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Version Required"));
            return;
        }
        // The one place that stores a chosen format, just before accept ends the dialog and the
        // caller reads it.
        VersionSelected = v;
        accept();
    });
}

void frmSelectCPU::cmdCancel_Click()
{
    Attempt({kModule, "cmdCancel_Click"}, [&] {
        VersionSelected = 0.0f;
        reject();
    });
}

} // namespace qmb
