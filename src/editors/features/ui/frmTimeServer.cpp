/*
 * Builds and runs a modal dialog for editing the internet time servers, the offset from UTC and
 * the daily automatic correction. The constructor creates the controls, connects their signals and
 * then loads the stored row, with filling_ held so that loading does not count as an edit. Later
 * edits raise InfoChanged, which decides whether OK goes through SaveData before the dialog
 * closes. SaveData checks the input, settles a conflict with Digital In and stores the row. The
 * connection test works on the text in the boxes, and testing_ blocks closing and a second test
 * until it ends.
 */
#include "editors/features/ui/frmTimeServer.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/FocusWatch.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/SystemCalls.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsDateTime.h"
#include "editors/cards/ModuleCards.h"
#include "editors/features/TimeServerProbe.h"
#include "editors/features/TimeServerSettings.h"
#include "editors/features/ui/Controls.h"
#include "editors/features/ui/frmTimeServerResults.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmTimeServer";
// This address stands for "no server". showServers turns it into an empty box, and SaveData
// compares with it to see whether a server is set at all.
const QString kNone = QStringLiteral("0.0.0.0");

// Puts a plus sign before positive values only: 5 gives "+5", 0 gives "0" and -5 gives "-5".
QString signedText(int v)
{
    return v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v);
}

// Offsets without a case give an empty string. That blanks the label beside the list, and the
// constructor uses it to leave those offsets out of the texts that set the label's width.
QString zoneName(int offset)
{
    switch (offset) {
    case 0:
        return QStringLiteral("( Coordinated Universal Time )");
    case -5:
        return QStringLiteral("( Eastern Time )");
    case -6:
        return QStringLiteral("( Central Time )");
    case -7:
        return QStringLiteral("( Mountain Time )");
    case -8:
        return QStringLiteral("( Pacific Time )");
    case -9:
        return QStringLiteral("( Alaskan Time )");
    case -10:
        return QStringLiteral("( Hawaiian Time )");
    default:
        return {};
    }
}

// Public pages that list time servers of each kind.
const QString kDaytimeServerList = QStringLiteral("https://tf.nist.gov/tf-cgi/servers.cgi");
const QString kNtpServerList = QStringLiteral("https://www.ntppool.org/");

// Pads to two places with a zero, so 7 becomes "07" and 45 stays "45".
QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

frmTimeServer::frmTimeServer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTimeServer"));
    setWindowTitle(QStringLiteral("Time Server"));
    setModal(true);
    BusyPointer busy;
    busy.on();
    Attempt({kModule, "Form_Load"},
            [] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading Internet Time Server...")); });
    // The signals connected below fire while the boxes are being filled. SetChanged ignores them
    // as long as this is true, so it must stay set until the stored values are in.
    filling_ = true;
    const ConfigState& cfg = Ctx().config;
    // Kind steers the rest of the dialog: 2 is NIST and 3 is NTP. With any other value the caption
    // names no protocol, and the link and the test button stay hidden.
    Kind = SysTimeServerType(cfg.CurSystemType, cfg.CurFileVersion);
    const QString protocol = Kind == 2 ? QStringLiteral("NIST") : Kind == 3 ? QStringLiteral("NTP") : QString();

    auto* v = new QVBoxLayout(this);
    QString caption = protocol + QStringLiteral(" Internet Time Server");
    if (cfg.CurSystemType == 3)
        caption += QStringLiteral(" :  Requires CPU Rev. 3.06+");
    frameServer = NamedFrame(this, "frameServer", "");
    frameServer->setTitle(caption);
    if (cfg.CurSystemType == 3)
        frameServer->setStyleSheet(QStringLiteral("QGroupBox::title { color: rgb(0, 0, 192); }"));
    auto* g = new QGridLayout(frameServer);
    const char* ipCaption[2] = {"Primary Server IP Address:", "Alternate Server IP Address:"};
    const char* portCaption[2] = {"Primary Server Port:", "Alternate Server Port:"};
    // Each server takes two grid rows, the address at i * 2 and the port at i * 2 + 1. The
    // alternate server (i = 1) so fills rows 2 and 3, and the offset controls start at row 4.
    for (int i = 0; i < 2; ++i) {
        const auto n = std::size_t(i);
        g->addWidget(NamedLabel(frameServer, "lblServerIP", ipCaption[i]), i * 2, 0);
        txtServerIP[n] = NamedText(frameServer, "txtServerIP", 15);
        FitBoxToLongest(txtServerIP[n], QStringLiteral("255.255.255.255"));
        g->addWidget(txtServerIP[n], i * 2, 1);
        auto* portLabel = NamedLabel(frameServer, "lblServerPort", portCaption[i]);
        txtServerPort[n] = NamedText(frameServer, "txtServerPort", 5);
        DigitKeysOnly(txtServerPort[n]);
        g->addWidget(portLabel, i * 2 + 1, 0);
        g->addWidget(txtServerPort[n], i * 2 + 1, 1);
        // For NTP the port is only hidden. The box still exists, is filled by showServers and is
        // read by SaveData and the connection test, so code elsewhere need not test for a null
        // pointer.
        portLabel->setVisible(Kind != 3);
        txtServerPort[n]->setVisible(Kind != 3);
        for (QLineEdit* box : {txtServerIP[n], txtServerPort[n]}) {
            WatchFocus(
                box, [box] { box->selectAll(); }, nullptr);
            connect(box, &QLineEdit::textChanged, this, [this] { SetChanged(); });
        }
    }
    g->addWidget(NamedLabel(frameServer, "lblOffsetHour", "Hours Offset From UTC:"), 4, 0);
    cboOffsetHour = NamedList(frameServer, "cboOffsetHour");
    // The number is stored as item data beside the signed text. Loading looks it up with findData
    // and saving reads it with currentData, so the text can change without touching what is
    // stored.
    for (int h = -12; h <= 14; ++h)
        cboOffsetHour->addItem(signedText(h), h);
    g->addWidget(cboOffsetHour, 4, 1);
    // The zone's name takes the room of the longest, so that the lists beside it keep their width.
    auto* zone = new SteadyLabel(frameServer);
    zone->setObjectName(QStringLiteral("lblTimeZone"));
    QStringList zones;
    for (int h = -12; h <= 14; ++h)
        if (!zoneName(h).isEmpty())
            zones << zoneName(h);
    zone->setTexts(zones);
    lblTimeZone = zone;
    g->addWidget(lblTimeZone, 4, 2);
    g->addWidget(NamedLabel(frameServer, "lblOffsetMin", "Additional Minutes Offset:"), 5, 0);
    cboOffsetMin = NamedList(frameServer, "cboOffsetMin");
    // Minutes run from -59 to 59 because they are added to the hour offset and may have either
    // sign.
    for (int m = -59; m <= 59; ++m)
        cboOffsetMin->addItem(signedText(m), m);
    g->addWidget(cboOffsetMin, 5, 1);
    chkAuto = NamedCheck(frameServer, "chkAuto", "Perform Automatic Time Updates");
    g->addWidget(chkAuto, 6, 0, 1, 2);
    auto* timeRow = new QHBoxLayout;
    auto* lblUpdateTime = NamedLabel(frameServer, "lblUpdateTime", "Auto Update Time At:");
    txtHour = NamedText(frameServer, "txtHour", 2);
    auto* lblColon = NamedLabel(frameServer, "lblColon", ":");
    txtMin = NamedText(frameServer, "txtMin", 2);
    VSTime = new SpinArrows(frameServer);
    VSTime->setObjectName(QStringLiteral("VSTime"));
    auto* lblHourMin = NamedLabel(frameServer, "lblHourMin", "( HH:MM )");
    for (QLineEdit* box : {txtHour, txtMin})
        FitDigitBox(box, 2, 32);
    // These are the widgets that follow the automatic update box. A control added to this row must
    // also be listed here to be enabled and disabled with the rest.
    timeControls_ = {lblUpdateTime, txtHour, lblColon, txtMin, VSTime, lblHourMin};
    timeRow->addWidget(lblUpdateTime);
    timeRow->addWidget(txtHour);
    timeRow->addWidget(lblColon);
    timeRow->addWidget(txtMin);
    timeRow->addWidget(VSTime);
    timeRow->addWidget(lblHourMin);
    timeRow->addStretch();
    g->addLayout(timeRow, 7, 0, 1, 3);
    RoomBelowAndRight(g);
    v->addWidget(frameServer);

    lblLink = NamedLabel(this, "lblLink", "");
    lblLink->setText(Kind == 2   ? QStringLiteral("NIST Time Servers")
                     : Kind == 3 ? QStringLiteral("NTP Time Servers")
                                 : QString());
    lblLink->setVisible(Kind == 2 || Kind == 3);
    lblLink->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
    QFont linkFont = lblLink->font();
    linkFont.setUnderline(true);
    lblLink->setFont(linkFont);
    lblLink->setCursor(Qt::PointingHandCursor);
    lblLink->installEventFilter(this);
    v->addWidget(lblLink);

    auto* buttons = new QHBoxLayout;
    cmdTest = new QPushButton(QStringLiteral("&Test Server Connections"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    cmdTest->setVisible(Kind == 2 || Kind == 3);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdTest);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    v->addLayout(buttons);

    connect(cboOffsetHour, &QComboBox::currentIndexChanged, this, [this] {
        lblTimeZone->setText(zoneName(cboOffsetHour->currentData().toInt()));
        SetChanged();
    });
    connect(cboOffsetMin, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    connect(chkAuto, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* w : timeControls_)
            w->setEnabled(on);
        SetChanged();
    });
    time_ = new clsDateTime(this);
    // The loop variables are copied to b and k so that the lambdas hold their own values after the
    // loop ends. On focus, time_ is told which field, hour or minute, the spin bar now serves.
    for (auto [box, kind] : {std::pair{txtHour, int(kFieldHour)}, std::pair{txtMin, int(kFieldMinute)}}) {
        QLineEdit* b = box;
        const int k = kind;
        clsDateTime::WatchField(
            b, [this, b, k] { time_->txtGotFocus(b, VSTime, std::int16_t(k), 0, 0); },
            [this, b] { time_->txtLostFocus(b, VSTime); });
        connect(b, &QLineEdit::textChanged, this, [this, b] {
            time_->txtChange(b, VSTime, b);
            SetChanged();
        });
    }
    // One bar serves both boxes. The field that time_ holds as current decides which box a step
    // changes: the hour box for kFieldHour, otherwise the minute box.
    connect(VSTime, &QScrollBar::valueChanged, this,
            [this] { time_->VS_Change(time_->GetCurrentField() == kFieldHour ? txtHour : txtMin, VSTime); });
    connect(cmdTest, &QPushButton::clicked, this, [this] { cmdTest_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (testing_)
            return;
        // Cleared before closing, so that code reading InfoChanged after Cancel does not find
        // abandoned edits marked as pending.
        InfoChanged = false;
        reject();
    });

    // Both lists start at an offset of zero, which is not their first entry. FillBoxes leaves this
    // choice alone when the stored offset is not in the list.
    cboOffsetHour->setCurrentIndex(cboOffsetHour->findData(0));
    cboOffsetMin->setCurrentIndex(cboOffsetMin->findData(0));
    lblTimeZone->setText(zoneName(0));
    time_->SetInitDone(false);
    txtHour->setText(QStringLiteral("02"));
    txtMin->setText(QStringLiteral("45"));
    Attempt({kModule, "Form_Load"}, [this] { FillBoxes(); });
    // The spin bar starts on the hour box; it holds the negated hour.
    time_->SetCurrentField(kFieldHour);
    // setRange and setValue can both emit valueChanged, which is already connected to VS_Change.
    // Scrolling is ignored meanwhile so that setting up the bar is not taken for a step by the
    // user. A stored hour of 14 puts the bar at -14, inside its range of -23 to 0.
    time_->SetIgnoreScroll(true);
    VSTime->setRange(-23, 0);
    VSTime->setValue(-txtHour->text().toInt());
    time_->SetIgnoreScroll(false);
    time_->SetInitDone(true);
    BCDReset = false;
    // Loading is over. From here on a change in a connected box counts as an edit.
    InfoChanged = false;
    filling_ = false;
    adjustSize();
    CenterScreen(this);
    UseOwnerIcon(this);
    busy.off();
    Attempt({kModule, "Form_Load"}, [] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });
}

frmTimeServer::~frmTimeServer() = default;

void frmTimeServer::SetChanged()
{
    if (!filling_)
        InfoChanged = true;
}

// Fills both servers' boxes from stored values, with kNone shown as an empty box. It serves the
// first load and the refresh after a save. Outside loading, a text that changes here raises
// InfoChanged, so the caller has to clear it afterwards.
void frmTimeServer::showServers(const std::array<QString, 2>& ip, const std::array<int, 2>& port)
{
    for (std::size_t i = 0; i < 2; ++i) {
        txtServerIP[i]->setText(ip[i] == kNone ? QString() : ip[i]);
        txtServerPort[i]->setText(QString::number(port[i]));
    }
}

void frmTimeServer::FillBoxes()
{
    const TimeServerRow r = ReadTimeServer();
    txtHour->setText(twoDigits(r.autoHour));
    txtMin->setText(twoDigits(r.autoMin));
    chkAuto->setChecked(r.autoCorrect);
    // Set directly because toggled is emitted only when the state changes. If the check box is
    // already clear and the stored value is off, no signal comes and the time controls would stay
    // enabled.
    for (QWidget* w : timeControls_)
        w->setEnabled(r.autoCorrect);
    showServers(r.ip, r.port);
    // findData gives -1 for a value that is not listed. Selecting -1 would leave the list without
    // a choice, so the present entry is kept instead.
    const int h = cboOffsetHour->findData(r.offsetHour);
    if (h >= 0)
        cboOffsetHour->setCurrentIndex(h);
    const int m = cboOffsetMin->findData(r.offsetMin);
    if (m >= 0)
        cboOffsetMin->setCurrentIndex(m);
}

// Returns true when the dialog may close and false when the user has to correct something or
// storing failed. Nothing is written until the time and the servers have passed their checks and
// the Digital In question is answered.
bool frmTimeServer::SaveData()
{
    if (!InfoChanged)
        return true;
    const ConfigState& cfg = Ctx().config;
    TimeServerRow row;
    row.autoCorrect = chkAuto->isChecked();
    // The time is checked and taken over only when automatic updates are on. Otherwise the row
    // keeps its default hour and minute, and an invalid time in the disabled boxes does not block
    // saving.
    if (row.autoCorrect) {
        if (!clsDateTime::CheckTime(txtHour->text(), txtMin->text(), QStringLiteral("00"))) {
            MsgBox(QStringLiteral("The Auto Update Time that was entered is invalid."), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("Invalid Time"));
            txtHour->setFocus();
            return false;
        }
        row.autoHour = txtHour->text().toInt();
        row.autoMin = txtMin->text().toInt();
    }
    const ServerCheckResult c =
        CheckServers({txtServerIP[0]->text(), txtServerIP[1]->text()},
                     {txtServerPort[0]->text(), txtServerPort[1]->text()}, Kind, row.autoCorrect);
    // The texts returned by the check go back into the boxes before the result is looked at, so on
    // an error the user sees the entries in the form that was checked. Boxes that already match
    // are left alone.
    for (std::size_t i = 0; i < 2; ++i) {
        if (txtServerIP[i]->text() != c.ipText[i])
            txtServerIP[i]->setText(c.ipText[i]);
        if (txtServerPort[i]->text() != c.portText[i])
            txtServerPort[i]->setText(c.portText[i]);
    }
    if (c.result != ServerCheck::Ok) {
        MsgBox(ServerCheckMessage(c.result, c.index), MsgButtons::OK, MsgIcon::Exclamation, ServerCheckTitle(c.result));
        (c.result == ServerCheck::BadPort ? txtServerPort : txtServerIP)[std::size_t(c.index)]->setFocus();
        return false;
    }
    row.ip = c.ip;
    row.port = c.port;
    row.offsetHour = cboOffsetHour->currentData().toInt();
    row.offsetMin = cboOffsetMin->currentData().toInt();

    bool disableDigitalIn = false;
    // The question comes up only when at least one server is set. With both addresses at kNone the
    // clock card's Digital In setting is left as it is.
    if ((row.ip[0] != kNone || row.ip[1] != kNone) && BCDInActive(std::int16_t(cfg.CurSystemType))) {
        const MsgAnswer a = MsgBox(
            QStringLiteral("The Internet Time Server cannot be used while a Clock card is set to use Digital In.  "
                           "Would you like to use the Internet Time Server instead of Digital In?"),
            MsgButtons::YesNo, MsgIcon::Information, QStringLiteral("Disable Digital In"));
        if (a != MsgAnswer::Yes) {
            InfoChanged = false;
            return true;
        }
        disableDigitalIn = true;
    }
    // Turning off Digital In and storing the servers share one StoreEdits call. The setting is
    // read again after the change, and the exception keeps StoreTimeServer from running while a
    // card still uses Digital In.
    const bool stored = StoreEdits({kModule, "SaveData"}, [&] {
        if (disableDigitalIn) {
            DisableDigitalIn(cfg.CurSystemType);
            if (BCDInActive(std::int16_t(cfg.CurSystemType)))
                throw DbError(3146, QStringLiteral("The Digital In option on the Clock card could not be disabled."));
        }
        StoreTimeServer(row, cfg.CurSystemType, cfg.CurFileVersion);
    });
    if (!stored)
        return false;
    // Raised only after the store has succeeded, so it never reports a Digital In change that
    // failed.
    if (disableDigitalIn)
        BCDReset = true;
    // Reads the row back so that the boxes show what was stored. Changed text raises InfoChanged
    // again through SetChanged, which is why the flag is cleared after this step and not before.
    Attempt({kModule, "SaveData"}, [this] {
        const TimeServerRow back = ReadTimeServer();
        showServers(back.ip, back.port);
    });
    InfoChanged = false;
    return true;
}

// Without edits the dialog closes and nothing is stored. With edits a failed SaveData leaves it
// open, with the entries still there to correct.
void frmTimeServer::cmdOK_Click()
{
    if (testing_)
        return;
    if (InfoChanged) {
        if (!SaveData())
            return;
        InfoChanged = false;
        MarkDataChanged();
    }
    accept();
}

} // namespace qmb

namespace qmb
{

// In QDialog, accept and reject both end here, and Escape leads to reject, so this one test covers
// the buttons and the keyboard.
void frmTimeServer::done(int result)
{
    if (testing_)
        return;
    QDialog::done(result);
}

// The event is ignored explicitly so that the window system's close request is turned down before
// the base class acts on it.
void frmTimeServer::closeEvent(QCloseEvent* event)
{
    if (testing_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// A plain label has no clicked signal, so the constructor installs this filter on it. The left
// button's release counts as the click and is consumed; everything else goes to the base class.
bool frmTimeServer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblLink && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        lblLink_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmTimeServer::lblLink_Click()
{
    Attempt({kModule, "lblLink_Click"}, [this] {
        if (Kind == 2)
            StartDoc(kDaytimeServerList);
        else if (Kind == 3)
            StartDoc(kNtpServerList);
    });
}

// Reads the boxes and not the stored row, so servers can be tried before they are saved. Neither
// InfoChanged nor the database is touched here.
void frmTimeServer::cmdTest_Click()
{
    if (testing_)
        return;
    // While the requests wait, events run: the dialog refuses to close
    // (see done and closeEvent), so it outlives the test.
    testing_ = true;
    BusyPointer busy;
    busy.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Contacting Internet Time Servers..."));
    // Stays empty if a step below fails before the report is made. The test after the attempt uses
    // that to choose between the error message and the results window.
    QString report;
    Attempt({kModule, "cmdTest_Click"}, [&] {
        TimeServerRecords servers = CollectTimeServers({txtServerIP[0]->text(), txtServerIP[1]->text()},
                                                       {txtServerPort[0]->text(), txtServerPort[1]->text()}, Kind);
        // The local shared pointer keeps the probe alive for the whole request, even if SetProbe
        // replaces probe_ while events run.
        std::shared_ptr<ITimeProbe> probe = probe_ ? probe_ : std::make_shared<TimeServerProbe>();
        AskTimeServers(servers, Kind, *probe);
        report = TimeServerReport(servers, Kind);
    });
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
    busy.off();
    // Reset after the attempt and before a message or the results window opens, so the dialog can
    // be closed again once the user has dismissed it.
    testing_ = false;
    if (report.isEmpty()) {
        MsgBox(QStringLiteral("An unspecified error occurred contacting the time servers."), MsgButtons::OK,
               MsgIcon::Exclamation, QStringLiteral("Server Error"));
    } else {
        frmTimeServerResults results(this);
        results.TextMessage = report;
        results.exec();
    }
    cmdTest->setFocus();
}

} // namespace qmb
