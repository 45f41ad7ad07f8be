/*
 * Offers a list of tones and plays the sample file of the chosen one through the desktop's own
 * program. The constructor builds the controls and then fills the list through Form_Load, so the
 * window is complete before it is first shown. Sample turns the chosen entry into a code, the code
 * into a file path for the current system type, and hands that file to StartDoc.
 */
#include "editors/features/ui/frmSampleTones.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/SystemCalls.h"
#include "core/ui/WindowUtil.h"
#include "editors/features/OptionSettings.h"
#include "editors/features/ui/Controls.h"
#include "shell/ui/frmMaine.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

namespace qmb
{

namespace
{
constexpr const char* kForm = "frmSampleTones";
}

frmSampleTones::frmSampleTones(QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(kForm));
    setWindowTitle(QStringLiteral("Sample Tones"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(NamedLabel(this, "lblTone", "Tone:"), 0, 0);
    cboTone = NamedList(this, "cboTone");
    grid->addWidget(cboTone, 0, 1, 1, 2);
    cmdSample = new QPushButton(QStringLiteral("&Sample"), this);
    cmdSample->setObjectName(QStringLiteral("cmdSample"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    grid->addWidget(cmdSample, 2, 1);
    grid->addWidget(cmdClose, 2, 2);
    // Room the window has over lies under the tone, above the buttons, and right of them.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(3, 1);
    connect(cmdSample, &QPushButton::clicked, this, [this] { cmdSample_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    Form_Load();
}

// Needs the main window to exist already, since its status line is written without a check. The
// pointer and status text are reset after the Attempt block, not inside it, so an error that
// Attempt absorbs doesn't skip the reset.
void frmSampleTones::Form_Load()
{
    BusyPointer busy;
    busy.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading Tones..."));
    Attempt({kForm, "Form_Load"}, [&] {
        UseOwnerIcon(this);
        cboTone->addItems(SampleToneEntries());
        if (cboTone->count() > 0)
            cboTone->setCurrentIndex(0);
        SizeCombo(this, cboTone);
    });
    busy.off();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

void frmSampleTones::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown many times; placed_ lets only the first showing centre it, so a
    // position the user picked later is kept.
    if (!placed_) {
        placed_ = true;
        if (frmMaine* main = MainWindow(); main && qobject_cast<QMdiSubWindow*>(parentWidget()))
            CenterMDIScreen(this, main);
    }
}

void frmSampleTones::cmdSample_Click()
{
    Attempt({kForm, "cmdSample_Click"}, [&] {
        const int code = ToneCodeOf(cboTone->currentText());
        const QString path = SampleTonePath(InstallFolder(), Ctx().build.ToolSysType, code);
        // An empty path means there is nothing to look for, so this ends quietly; a path without a
        // file behind it gets the message below.
        if (path.isEmpty())
            return;
        if (!IsFile(path)) {
            MsgBox(QStringLiteral("The tone file could not be found."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("File not Found"));
            return;
        }
        if (!StartDoc(path))
            MsgBox(QStringLiteral("The selected tone could not be sampled."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Unable to Sample"));
    });
}

void frmSampleTones::cmdClose_Click()
{
    CloseWindow(this);
}

} // namespace qmb
