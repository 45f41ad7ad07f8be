/*
 * Shows the identity of the running build in a modal box, with a button that starts the system
 * information program. The constructor does nearly all the work: it makes the labels from the
 * build data, arranges icon, texts and buttons in a top row with the disclaimer below, and fits
 * the window to the screen. SysInfoProgram decides twice, once for whether the button shows and
 * again for what a click starts.
 */
#include "shell/ui/frmAbout.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "shell/Help.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb {

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // All of the building runs inside Attempt, so a failure on the way is reported under FormLoad.
    Attempt({"frmAbout", "FormLoad"}, [&] {
        const BuildIdentity& b = Ctx().build;
        setWindowTitle(QStringLiteral("About ") + b.ToolTitle);
        setWindowIcon(QApplication::windowIcon());
        // Takes the member pointer by reference and fills it, so each label is reachable by its
        // member as well as by its object name. The dialog is the parent and frees the labels.
        auto make = [this](QLabel*& l, const char* name, const QString& text) {
            l = new QLabel(text, this);
            l->setObjectName(QString::fromLatin1(name));
            l->setWordWrap(true);
        };
        // The icon is a label without text that carries a 32 by 32 pixmap.
        make(picIcon, "picIcon", QString());
        picIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
        make(lblTitle, "lblTitle", b.ToolTitle);
        make(lblVersion, "lblVersion", QStringLiteral("Version: ") + b.ToolVersion);
        make(lblCopyLabel, "lblCopyLabel", QStringLiteral("Copyright:"));
        make(lblCopyright, "lblCopyright", b.ToolCopyright);
        make(lblReleased, "lblReleased", QStringLiteral("Released: ") + b.ToolReleaseDate);
        make(lblDisclaimer, "lblDisclaimer",
             QStringLiteral("Warning: ") + QStringLiteral("this computer program is protected by copyright law ") +
                 QStringLiteral("and international treaties. ") +
                 QStringLiteral("Unauthorized reproduction or distribution of this program, or any portion of it, ") +
                 QStringLiteral("may result in severe civil and criminal penalties."));
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("Line1"));
        line->setFrameShape(QFrame::HLine);
        cmdOK = new QPushButton(QStringLiteral("&OK"), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdOK->setDefault(true);
        cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
        cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));

        auto* top = new QHBoxLayout;
        top->addWidget(picIcon, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        for (QLabel* l : {lblTitle, lblVersion, lblReleased, lblCopyLabel, lblCopyright})
            text->addWidget(l);
        top->addLayout(text, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(cmdOK);
        buttons->addWidget(cmdSysInfo);
        buttons->addStretch();
        top->addLayout(buttons);
        auto* all = new QVBoxLayout(this);
        all->addLayout(top);
        all->addWidget(line);
        all->addWidget(lblDisclaimer);
        // A window drawn larger keeps its room below what it shows (the
        // button column's own stretch takes none of it).
        all->addStretch(1);

        connect(cmdOK, &QPushButton::clicked, this, [this] { Attempt({"frmAbout", "cmdOK_Click"}, [&] { accept(); }); });
        connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
        // With no program to start the button is hidden rather than disabled; the column's stretch
        // takes up its room.
        cmdSysInfo->setVisible(!SysInfoProgram().isEmpty());
        // Wrapped texts would otherwise make the window narrow and tall.
        const int chars = fontMetrics().averageCharWidth();
        lblDisclaimer->setMinimumWidth(chars * 60);
        lblCopyright->setMinimumWidth(chars * 40);
        FitToScreen(this);
    });
}

void frmAbout::cmdSysInfo_Click()
{
    Attempt({"frmAbout", "cmdSysInfo_Click"}, [&] {
        // Looked up again at the click, as the program may have gone since the window was built.
        // It is started detached, so it runs on when this program ends; an empty name and a failed
        // start give the same message.
        const QString program = SysInfoProgram();
        if (program.isEmpty() || !QProcess::startDetached(program, {}))
            MsgBox(QStringLiteral("System Information is unavailable at this time."), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("Info Unavailable"));
    });
}

} // namespace qmb
