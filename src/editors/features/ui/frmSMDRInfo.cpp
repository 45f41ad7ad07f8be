/*
 * Edits where SMDR records are sent and, on some systems, which kinds of call and message are
 * printed. The two UDP targets and the multicast target are handled as positions 0, 1 and 2 of
 * parallel arrays, in the same order in fill() and SaveData(). fill() first settles HasSecurity,
 * Enhanced and PrintHere, which setAll() and SaveData() rely on later. SaveData() gathers its
 * input in one SmdrEdits and stores it only after the time to live and the three addresses have
 * passed their checks.
 */
#include "editors/features/ui/frmSMDRInfo.h"

#include "core/Capabilities.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/FocusWatch.h"
#include "core/ui/SteadyLayout.h"
#include "editors/features/FeatureTables.h"
#include "editors/features/SmdrOptions.h"
#include "editors/features/ui/Controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

// Selects the whole text when the box gains focus, so that typing replaces the old value.
void selectOnFocus(QLineEdit* box)
{
    WatchFocus(
        box, [box] { box->selectAll(); }, nullptr);
}

} // namespace

frmSMDRInfo::frmSMDRInfo(QWidget* parent) : OptionWindow("frmSMDRInfo", QStringLiteral("SMDR Options"), parent)
{
    frameSMDR = NamedFrame(this, "frameSMDR", "");
    auto* g = new QGridLayout(frameSMDR);
    lblNote = NamedLabel(frameSMDR, "lblNote", "");
    g->addWidget(lblNote, 0, 0, 1, 2);
    g->addWidget(NamedLabel(frameSMDR, "lblTTL", "Time To Live (1 - 255):"), 1, 0);
    txtTTL = NamedText(frameSMDR, "txtTTL", 3);
    // Digits alone can still spell 0 or 300, so the range is checked by ParseTtl on saving.
    DigitKeysOnly(txtTTL);
    selectOnFocus(txtTTL);
    g->addWidget(txtTTL, 1, 1);
    const char* sendCaption[2] = {"Send Primary syslog SMDR via UDP - (Port 514)",
                                  "Send Secondary syslog SMDR via UDP - (Port 514)"};
    const char* addrCaption[2] = {"Primary UDP Address:", "Secondary UDP Address:"};
    // The counter moves on after each check box and each address box: the UDP targets take rows 2
    // and 3, then 4 and 5, and multicast takes 6 and 7.
    int row = 2;
    for (int i = 0; i < 2; ++i) {
        chkSendUDP[std::size_t(i)] = NamedCheck(frameSMDR, "chkSendUDP", sendCaption[i]);
        // Both check boxes carry the same object name, as do both address boxes; the index
        // property tells them apart.
        chkSendUDP[std::size_t(i)]->setProperty("index", i);
        lblUDP[std::size_t(i)] = NamedLabel(frameSMDR, "lblUDP", addrCaption[i]);
        txtUDP[std::size_t(i)] = NamedText(frameSMDR, "txtUDP", 15);
        txtUDP[std::size_t(i)]->setProperty("index", i);
        selectOnFocus(txtUDP[std::size_t(i)]);
        g->addWidget(chkSendUDP[std::size_t(i)], row++, 0, 1, 2);
        g->addWidget(lblUDP[std::size_t(i)], row, 0);
        g->addWidget(txtUDP[std::size_t(i)], row++, 1);
    }
    chkSendMulticast = NamedCheck(frameSMDR, "chkSendMulticast", "Send syslog SMDR via Multicast - (Port 10020)");
    lblMulticast = NamedLabel(frameSMDR, "lblMulticast", "Multicast Address:");
    txtMulticast = NamedText(frameSMDR, "txtMulticast", 15);
    selectOnFocus(txtMulticast);
    g->addWidget(chkSendMulticast, row++, 0, 1, 2);
    g->addWidget(lblMulticast, row, 0);
    g->addWidget(txtMulticast, row++, 1);
    RoomBelowAndRight(g);
    body()->addWidget(frameSMDR);

    frameSettings = NamedFrame(this, "frameSettings", "");
    auto* s = new QVBoxLayout(frameSettings);
    chkNormal = NamedCheck(frameSettings, "chkNormal", "Print Normal Calls:");
    chkSysMsg = NamedCheck(frameSettings, "chkSysMsg", "Print System Messages:");
    chkEmergency = NamedCheck(frameSettings, "chkEmergency", "Print Emergency Calls:");
    chkSecurity = NamedCheck(frameSettings, "chkSecurity", "Print Security Calls");
    chkHardware = NamedCheck(frameSettings, "chkHardware", "Print Hardware Messages");
    for (QCheckBox* c : {chkNormal, chkSysMsg, chkEmergency, chkSecurity, chkHardware}) {
        s->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this] { SetChanged(); });
    }
    auto* buttons = new QHBoxLayout;
    cmdAll = new QPushButton(QStringLiteral("All"), frameSettings);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    cmdNone = new QPushButton(QStringLiteral("None"), frameSettings);
    cmdNone->setObjectName(QStringLiteral("cmdNone"));
    buttons->addWidget(cmdAll);
    buttons->addWidget(cmdNone);
    s->addLayout(buttons);
    body()->addWidget(frameSettings);

    for (QCheckBox* c : {chkSendUDP[0], chkSendUDP[1], chkSendMulticast})
        connect(c, &QCheckBox::toggled, this, [this] {
            enableSend();
            SetChanged();
        });
    for (QLineEdit* t : {txtUDP[0], txtUDP[1], txtMulticast, txtTTL})
        connect(t, &QLineEdit::textChanged, this, [this] { SetChanged(); });
    connect(cmdAll, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(cmdNone, &QPushButton::clicked, this, [this] { setAll(false); });

    LoadWindow(QStringLiteral("Loading SMDR Options..."), [this] { fill(); });
}

void frmSMDRInfo::fill()
{
    const ConfigState& cfg = Ctx().config;
    HasSecurity = SysHasSecurity(cfg.CurSystemType);
    Enhanced = SysEnhanced(cfg.CurSystemType, cfg.CurFileVersion);
    // The print choices belong to this window only if the system uses no modules or has fixed
    // ones. Otherwise their frame is hidden and the print byte is neither read nor set here.
    PrintHere = SysNumModulesUsed(cfg.CurSystemType) <= 0 || SysHasFixedModules(cfg.CurSystemType);
    if (PrintHere) {
        chkHardware->setVisible(Enhanced);
        chkSecurity->setVisible(HasSecurity);
    } else {
        frameSettings->setVisible(false);
    }
    // The note takes no room where the system type needs none.
    lblNote->setVisible(cfg.CurSystemType == 3);
    if (cfg.CurSystemType == 3) {
        lblNote->setText(QStringLiteral("Note:  This feature requires CPU Rev. 3.10+"));
        lblNote->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
    }

    const SmdrRow r = ReadSmdr();
    QLineEdit* boxes[3] = {txtUDP[0], txtUDP[1], txtMulticast};
    QCheckBox* sends[3] = {chkSendUDP[0], chkSendUDP[1], chkSendMulticast};
    for (std::size_t i = 0; i < 3; ++i) {
        // kNoAddress marks a target without an address, so its box is left empty rather than
        // showing the marker.
        if (r.address[i] != kNoAddress)
            boxes[i]->setText(r.address[i]);
        sends[i]->setChecked(r.send[i]);
    }
    // Called directly because a check box that was already clear sends no signal when it is set to
    // clear again, and its address box would stay enabled.
    enableSend();
    txtTTL->setText(QString::number(r.ttl));
    if (PrintHere) {
        // The five print choices are packed into one byte, the fourth of this record; SaveData
        // packs them again with SmdrPrintByte.
        const SmdrPrint p = SmdrPrintFromByte(ReadFileType(1)[3]);
        chkNormal->setChecked(p.normal);
        chkSysMsg->setChecked(p.sysMsg);
        chkEmergency->setChecked(p.emergency);
        chkSecurity->setChecked(p.security);
        chkHardware->setChecked(p.hardware);
    }
}

void frmSMDRInfo::enableSend()
{
    for (std::size_t i = 0; i < 2; ++i) {
        lblUDP[i]->setEnabled(chkSendUDP[i]->isChecked());
        txtUDP[i]->setEnabled(chkSendUDP[i]->isChecked());
    }
    lblMulticast->setEnabled(chkSendMulticast->isChecked());
    txtMulticast->setEnabled(chkSendMulticast->isChecked());
}

// Backs the All and None buttons. Security and Hardware are changed only where the system has
// them, so a hidden box does not change unseen.
void frmSMDRInfo::setAll(bool on)
{
    chkNormal->setChecked(on);
    chkSysMsg->setChecked(on);
    chkEmergency->setChecked(on);
    if (HasSecurity)
        chkSecurity->setChecked(on);
    if (Enhanced)
        chkHardware->setChecked(on);
}

bool frmSMDRInfo::SaveData()
{
    if (!InfoChanged())
        return true;
    // Always returns false, so a failed check can point to its box, explain itself and leave
    // SaveData in one statement.
    auto refuse = [](QLineEdit* box, const char* text) {
        box->setFocus();
        MsgBox(QString::fromLatin1(text), MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
        return false;
    };
    SmdrEdits e;
    const std::optional<int> ttl = ParseTtl(txtTTL->text());
    if (!ttl)
        return refuse(txtTTL, "A valid Time to Live between 1 and 255 is required.");
    e.ttl = *ttl;
    // Shows the number as it was understood, so that box and stored value agree.
    txtTTL->setText(QString::number(*ttl));

    QLineEdit* boxes[3] = {txtUDP[0], txtUDP[1], txtMulticast};
    QCheckBox* sends[3] = {chkSendUDP[0], chkSendUDP[1], chkSendMulticast};
    const char* messages[3] = {"A valid Primary UDP Address is required.", "A valid Secondary UDP Address is required.",
                               "A valid Multicast Address is required."};
    for (std::size_t i = 0; i < 3; ++i) {
        e.send[i] = sends[i]->isChecked();
        // The check needs to know whether the target is switched on and whether it is the
        // multicast one, as well as the text. The first refusal ends the save, with nothing stored
        // for the targets before it either.
        const SmdrAddress a = CheckSmdrAddress(boxes[i]->text(), e.send[i], i == kSmdrMulticast);
        if (a.refused)
            return refuse(boxes[i], messages[i]);
        // The box takes over the address in the form to be stored, but the marker for no address
        // is not shown, just as in fill().
        if (a.store && *a.store != kNoAddress)
            boxes[i]->setText(*a.store);
        e.address[i] = a.store;
    }
    if (PrintHere) {
        SmdrPrint p;
        p.normal = chkNormal->isChecked();
        p.sysMsg = chkSysMsg->isChecked();
        p.emergency = chkEmergency->isChecked();
        p.security = chkSecurity->isChecked();
        p.hardware = chkHardware->isChecked();
        // Enhanced and HasSecurity go along because the Hardware and Security boxes apply only on
        // such systems.
        e.printByte = SmdrPrintByte(p, Enhanced, HasSecurity);
    }
    return FinishSave(StoreEdits({module(), "SaveData"}, [&] { StoreSmdr(e); }));
}

} // namespace qmb
