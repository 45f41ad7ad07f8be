/*
 * Builds the two choice windows of the start, one for files or communication and one for the kind
 * of link, on a common base. A derived constructor adds its options with addOption, checks one and
 * calls finishLoad last, which lays out the window, fits the logo to the screen and centres the
 * result. OK hides the window, runs the main window's menu command for the checked option and then
 * accepts. The first window opens the second when communication is chosen and the system is not
 * limited to the network.
 */
#include "startup/ui/frmStartup.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/VersionInfo.h"
#include "core/ui/WindowUtil.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace qmb {

namespace {
// Without autoFillBackground a child widget lets its parent's background through, and the
// palette's white would not be painted.
void whiten(QWidget* w)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Button, Qt::white);
    w->setPalette(pal);
}

QIcon optionIcon(const char* name)
{
    const QString n = QString::fromLatin1(name);
    QStyle* s = QApplication::style();
    if (n == QLatin1String("imgNew"))
        return s->standardIcon(QStyle::SP_FileIcon);
    if (n == QLatin1String("imgOpen"))
        return s->standardIcon(QStyle::SP_DirOpenIcon);
    if (n == QLatin1String("imgNetwork"))
        return s->standardIcon(QStyle::SP_DriveNetIcon);
    if (n == QLatin1String("imgModem"))
        return s->standardIcon(QStyle::SP_DriveCDIcon);
    // Names without a picture of their own end here, among them imgCommunicate and imgDirect.
    return s->standardIcon(QStyle::SP_ComputerIcon);
}
} // namespace

QPixmap OptionPicture(const char* iconName, qreal ratio)
{
    const QSize side(kOptionPictureSide, kOptionPictureSide);
    QPixmap picture = optionIcon(iconName).pixmap(side, ratio);
    // An icon may return a smaller picture than asked for, as QIcon does not scale up. The scaling
    // counts device pixels: were the side 32 and the ratio 2, the picture would become 64 pixels
    // wide, and setting the ratio makes it count as 32 again.
    if (picture.deviceIndependentSize().toSize() != side) {
        picture = picture.scaled(side * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
    }
    return picture;
}

StartupChoiceWindow::StartupChoiceWindow(QWidget* parent, const char* name) : QDialog(parent)
{
    // Set first because the handlers and finishLoad report errors under this name.
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(Ctx().build.ToolTitle);
    setWindowIcon(QApplication::windowIcon());
    logos.create(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    optionsLayout_ = new QVBoxLayout(Frame1);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    // The call is resolved when the button is clicked, so the cmdOK_Click of the derived window
    // runs.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { Attempt({objectName().toLatin1().constData(), "cmdCancel_Click"}, [&] { reject(); }); });
    connect(cmdHelp, &QPushButton::clicked, this, &StartupChoiceWindow::cmdHelp_Click);
}

QRadioButton* StartupChoiceWindow::addOption(const char* name, const char* caption, const char* iconName)
{
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(Frame1);
    icon->setObjectName(QString::fromLatin1(iconName));
    // Every option's picture has one size, so that the options line up.
    icon->setPixmap(OptionPicture(iconName, icon->devicePixelRatioF()));
    icon->setFixedSize(kOptionPictureSide, kOptionPictureSide);
    icon->setAlignment(Qt::AlignCenter);
    // Radio buttons with the same parent exclude each other, so Frame1 as parent is enough to
    // allow one choice.
    auto* opt = new QRadioButton(QString::fromLatin1(caption), Frame1);
    opt->setObjectName(QString::fromLatin1(name));
    row->addWidget(icon);
    row->addWidget(opt, 1);
    optionsLayout_->addLayout(row);
    // Kept so that finishLoad can colour the options, which is why it has to run after the last
    // addOption.
    options_ << opt;
    return opt;
}

void StartupChoiceWindow::finishLoad(QWidget* extra)
{
    // The temporary byte array lives until the Attempt call has returned, so the pointer to the
    // name holds while the body runs.
    Attempt({objectName().toLatin1().constData(), "Form_Load"}, [&] {
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cmdOK);
        buttons->addWidget(cmdCancel);
        buttons->addWidget(cmdHelp);
        const int type = Ctx().build.ToolSysType;
        logos.hideAll();
        shownLogo = logos.forType(type);

        body_ = new QVBoxLayout(this);
        // The logo is not in the layout; this empty space, item 0 of body_, keeps its place at the
        // top.
        body_->addSpacing(shownLogo->height());
        body_->addWidget(Frame1);
        if (extra)
            body_->addWidget(extra);
        body_->addLayout(buttons);
        adjustSize();
        // On a screen too short for the window the picture is drawn smaller,
        // down to a third of its height, so that the window fits.
        const int over = height() - RoomOnScreen(this).height();
        if (over > 0) {
            const QSize full = shownLogo->size();
            // For a window 100 too tall and a logo of 300 by 240, h is max(140, 80) = 140 and the
            // width 300 * 140 / 240 = 175. With 200 too much, the limit of 80 applies. The width
            // is multiplied first because integer division would otherwise lose the fraction.
            const int h = qMax(full.height() - over, full.height() / 3);
            shownLogo->resize(full.width() * h / full.height(), h);
            // The reserved space must shrink with the logo, and the layout takes notice of a
            // changed spacer only after invalidate.
            if (auto* room = body_->itemAt(0)->spacerItem())
                room->changeSize(0, h, QSizePolicy::Minimum, QSizePolicy::Fixed);
            body_->invalidate();
            adjustSize();
        }
        // A logo wider than the contents widens the window; a narrower one is centred further
        // down, for example at x = 100 for 300 in 500.
        const int w = qMax(width(), shownLogo->width());
        resize(w, height());

        cmdHelp->setVisible(ToolHasHelpFile());
        shownLogo->show();
        if (LogoOnWhite(type)) {
            whiten(this);
            whiten(Frame1);
            for (QWidget* o : options_)
                whiten(o);
            if (extra)
                whiten(extra);
        }
        shownLogo->move((w - shownLogo->width()) / 2, 0);
        if (QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    });
}

void StartupChoiceWindow::cmdHelp_Click()
{
    Attempt({objectName().toLatin1().constData(), "cmdHelp_Click"},
            [&] { Ctx().mainWindow->RunMenuCommand(QStringLiteral("mnuHelpContents")); });
}

frmStartup::frmStartup(QWidget* parent) : StartupChoiceWindow(parent, "frmStartup")
{
    optNew = addOption("optNew", "Create new system files", "imgNew");
    optOpen = addOption("optOpen", "Open existing system files", "imgOpen");
    optCommunicate = addOption("optCommunicate", "Communicate with system", "imgCommunicate");
    optNew->setChecked(true);
    chkShow = new QCheckBox(QStringLiteral("Don't show this dialog in the future"), this);
    chkShow->setObjectName(QStringLiteral("chkShow"));
    // The check box is passed along to stand below the options and to be whitened with them.
    finishLoad(chkShow);
}

void frmStartup::cmdOK_Click()
{
    Attempt({"frmStartup", "cmdOK_Click"}, [&] {
        // Hidden first so that this window does not stand in front of what the command opens.
        hide();
        IMainWindow* main = Ctx().mainWindow;
        if (optNew->isChecked()) {
            main->RunMenuCommand(QStringLiteral("mnuFileNew"));
        } else if (optOpen->isChecked()) {
            main->RunMenuCommand(QStringLiteral("mnuFileOpen"));
        } else if (optCommunicate->isChecked()) {
            if (SysUsesNetworkOnly(Ctx().build.ToolSysType)) {
                main->RunMenuCommand(QStringLiteral("mnuNetConnect"));
            } else {
                frmStartupComm comm(this);
                // Runs until the second window is closed. Its result is not read, so Cancel there
                // ends this window as well.
                comm.exec();
            }
        }
    });
    // Stands outside Attempt, so the window ends, and done saves the setting, even after a failed
    // command.
    accept();
}

// accept, reject, Esc and the close box all lead to done, so the check box takes effect after
// Cancel too.
void frmStartup::done(int result)
{
    // The unload step runs once, whatever closes the window.
    if (!unloaded_) {
        unloaded_ = true;
        Attempt({"frmStartup", "Form_Unload"}, [&] {
            const bool stop = chkShow->isChecked();
            // The box asks the opposite of what is stored: checked saves 0 and passes false to
            // SetStartupChecked, unchecked saves 1 and passes true.
            SaveSetting(QStringLiteral("StartScreen"), stop ? QStringLiteral("0") : QStringLiteral("1"));
            Ctx().mainWindow->SetStartupChecked(!stop);
        });
    }
    StartupChoiceWindow::done(result);
}

frmStartupComm::frmStartupComm(QWidget* parent) : StartupChoiceWindow(parent, "frmStartupComm")
{
    optDirect = addOption("optDirect", "Communicate directly", "imgDirect");
    optModem = addOption("optModem", "Communicate by modem", "imgModem");
    optNetwork = addOption("optNetwork", "Communicate by network", "imgNetwork");
    optDirect->setChecked(true);
    finishLoad(nullptr);
}

void frmStartupComm::cmdOK_Click()
{
    Attempt({"frmStartupComm", "cmdOK_Click"}, [&] {
        hide();
        IMainWindow* main = Ctx().mainWindow;
        if (optDirect->isChecked())
            main->RunMenuCommand(QStringLiteral("mnuDirectConnect"));
        else if (optModem->isChecked())
            main->RunMenuCommand(QStringLiteral("mnuModemNormal"));
        else if (optNetwork->isChecked())
            main->RunMenuCommand(QStringLiteral("mnuNetConnect"));
    });
    // Ends the exec call in which frmStartup's OK handler is waiting, whatever the command did.
    accept();
}

} // namespace qmb
