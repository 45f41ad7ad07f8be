/*
 * Edits one time event. The Event members and the groups are set before the window is shown;
 * Form_Load fills the lists for the configured system, copies those values into the controls and
 * then blanks the members. cboAction_Click decides from the chosen action which duration, relay,
 * priority and group controls are shown, and sets their defaults. cmdOK_Click checks the input and
 * writes the result back into the same members before closing, while Cancel writes nothing.
 * previousAction_ links one action change to the next, and dt_ works the time boxes and arrows.
 */
#include "editors/schedules/ui/frmSchedEvents.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsDateTime.h"
#include "editors/schedules/EventText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmSchedEvents";

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Selects the first row that matches and stops there; when none matches, the current selection
// stays, so the default set earlier remains in force.
void selectWhere(QComboBox* combo, const std::function<bool(int)>& match)
{
    for (int i = 0; i < combo->count(); ++i)
        if (match(i)) {
            combo->setCurrentIndex(i);
            return;
        }
}

} // namespace

frmSchedEvents::frmSchedEvents(const PhraseCatalog& phrases, QWidget* parent) : QDialog(parent), phrases_(phrases)
{
    setObjectName(QStringLiteral("frmSchedEvents"));
    setWindowTitle(QStringLiteral("Time Events"));
    auto* outer = new QVBoxLayout(this);
    frameEvent = named(new QGroupBox(this), "frameEvent");
    auto* grid = new QGridLayout(frameEvent);
    auto* time = new QHBoxLayout;
    txtHour = named(new QLineEdit(QStringLiteral("00"), frameEvent), "txtHour");
    txtMin = named(new QLineEdit(QStringLiteral("00"), frameEvent), "txtMin");
    VSTime = named(new SpinArrows(frameEvent), "VSTime");
    for (QLineEdit* box : {txtHour, txtMin}) {
        box->setMaxLength(2);
        FitDigitBox(box, 2, 32);
    }
    VSTime->setFixedHeight(txtHour->sizeHint().height());
    time->addWidget(txtHour);
    time->addWidget(label("Label1", QStringLiteral(":"), frameEvent));
    time->addWidget(txtMin);
    time->addWidget(VSTime);
    time->addStretch();
    grid->addWidget(label("lblTime", QStringLiteral("Time:"), frameEvent), 0, 0);
    grid->addLayout(time, 0, 1);
    cboAction = named(new QComboBox(frameEvent), "cboAction");
    grid->addWidget(label("lblAction", QStringLiteral("Action:"), frameEvent), 1, 0);
    grid->addWidget(cboAction, 1, 1);
    lblDuration = label("lblDuration", QStringLiteral("Duration:"), frameEvent);
    cboDuration = named(new QComboBox(frameEvent), "cboDuration");
    // Shares one cell with cboDuration: cboAction_Click shows this list for relay actions and
    // hides it for the others.
    cboRelayDuration = named(new QComboBox(frameEvent), "cboRelayDuration");
    auto* dur = new QHBoxLayout;
    dur->addWidget(cboDuration);
    dur->addWidget(cboRelayDuration);
    grid->addWidget(lblDuration, 2, 0);
    grid->addLayout(dur, 2, 1);
    lblPriority = label("lblPriority", QStringLiteral("Priority:"), frameEvent);
    cboPriority = named(new QComboBox(frameEvent), "cboPriority");
    // Filled once the window loads, and never narrower than its longest entry then.
    cboPriority->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblRelay = label("lblRelay", QStringLiteral("Relay:"), frameEvent);
    cboRelay = named(new QComboBox(frameEvent), "cboRelay");
    auto* pri = new QHBoxLayout;
    pri->addWidget(lblPriority);
    pri->addWidget(lblRelay);
    auto* pric = new QHBoxLayout;
    pric->addWidget(cboPriority);
    pric->addWidget(cboRelay);
    grid->addLayout(pri, 3, 0);
    grid->addLayout(pric, 3, 1);
    lblMessage = label("lblMessage", QStringLiteral("Message:"), frameEvent);
    cboMessage = named(new QComboBox(frameEvent), "cboMessage");
    grid->addWidget(lblMessage, 4, 0);
    grid->addWidget(cboMessage, 4, 1);
    lblGroups = label("lblGroups", QStringLiteral("Groups:"), frameEvent);
    lbGroups = named(new QListWidget(frameEvent), "lbGroups");
    cmdAll = named(new QPushButton(QStringLiteral("&All"), frameEvent), "cmdAll");
    cmdNone = named(new QPushButton(QStringLiteral("&None"), frameEvent), "cmdNone");
    auto* gb = new QVBoxLayout;
    gb->addWidget(lblGroups);
    gb->addWidget(cmdAll);
    gb->addWidget(cmdNone);
    gb->addStretch();
    grid->addLayout(gb, 5, 0);
    grid->addWidget(lbGroups, 5, 1);
    lblNote = label("lblNote", QString(), frameEvent);
    grid->addWidget(lblNote, 6, 0, 1, 2);
    // The action shows and hides the duration and the groups: their rows and
    // the label column keep their room, so nothing moves under the pointer.
    KeepRoomWhenHidden({lblDuration, lblGroups, lbGroups, cmdAll, cmdNone});
    // Both duration lists can be hidden at once and are not among the widgets that keep their
    // room, so the label alone holds the row at list height.
    lblDuration->setMinimumHeight(cboDuration->sizeHint().height());
    outer->addWidget(frameEvent);
    outer->addLayout(OkCancelRow(this, cmdOK, cmdCancel));

    // Each call links two neighbours, so the pairs form one chain from the hour box to Cancel; a
    // new control has to be linked to both its neighbours.
    setTabOrder(txtHour, txtMin);
    setTabOrder(txtMin, VSTime);
    setTabOrder(VSTime, cboAction);
    setTabOrder(cboAction, cboDuration);
    setTabOrder(cboDuration, cboRelayDuration);
    setTabOrder(cboRelayDuration, cboPriority);
    setTabOrder(cboPriority, cboRelay);
    setTabOrder(cboRelay, cboMessage);
    setTabOrder(cboMessage, cmdAll);
    setTabOrder(cmdAll, cmdNone);
    setTabOrder(cmdNone, lbGroups);
    setTabOrder(lbGroups, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    dt_ = new clsDateTime(this);
    clsDateTime::WatchField(
        txtHour, [this] { txtGotFocus(kFieldHour); }, [this] { txtLostFocus(kFieldHour); });
    clsDateTime::WatchField(
        txtMin, [this] { txtGotFocus(kFieldMinute); }, [this] { txtLostFocus(kFieldMinute); });
    connect(txtHour, &QLineEdit::textChanged, this, [this] { txtChange(kFieldHour); });
    connect(txtMin, &QLineEdit::textChanged, this, [this] { txtChange(kFieldMinute); });
    connect(VSTime, &QScrollBar::valueChanged, this, [this] { VSTime_Change(); });
    connect(cboAction, &QComboBox::currentIndexChanged, this, [this] { cboAction_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmSchedEvents::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSchedEvents::cmdCancel_Click);
    connect(cmdAll, &QPushButton::clicked, this, [this] {
        Attempt({kModule, "cmdAll_Click"}, [&] {
            for (int i = 0; i < lbGroups->count(); ++i)
                lbGroups->item(i)->setCheckState(Qt::Checked);
            lbGroups->setCurrentRow(0);
        });
    });
    connect(cmdNone, &QPushButton::clicked, this, [this] {
        Attempt({kModule, "cmdNone_Click"}, [&] {
            for (int i = 0; i < lbGroups->count(); ++i)
                lbGroups->item(i)->setCheckState(Qt::Unchecked);
        });
    });
}

// After OK on an action that uses groups, a ticked group reads "X" and an unticked one is empty.
// Groups count from 1, so group 1 is list row 0; index 0 is accepted but no list row uses it. An
// index outside the range gives an empty string.
QString frmSchedEvents::GetEventGroups(int index) const
{
    return index >= 0 && index <= kMaxEventGroups ? groups_[std::size_t(index)] : QString();
}

// Has to be called before the first show, when Form_Load ticks the groups whose value is exactly
// "X" and then clears them all. An index out of range is ignored.
void frmSchedEvents::LetEventGroups(int index, const QString& value)
{
    if (index >= 0 && index <= kMaxEventGroups)
        groups_[std::size_t(index)] = value;
}

// Form_Load must run only once: it blanks the Event members after reading them, so a second run
// would replace the user's entries with an empty event.
void frmSchedEvents::showEvent(QShowEvent* event)
{
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

// Gives the code stored with the selected row, not the row number. Nothing selected gives 0, the
// same value as Off in the duration lists.
int frmSchedEvents::itemCode(const QComboBox* combo) const
{
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

// The order matters: fill the lists, choose the action, then set duration, relay, priority and
// groups, because cboAction_Click overwrites several of these with defaults. Each step has its own
// Attempt, so that a failure handled in one does not skip the steps after it.
void frmSchedEvents::Form_Load()
{
    const Where where{kModule, "Form_Load"};
    const ConfigState& cfg = Ctx().config;
    const int type = cfg.CurSystemType;
    const Single ver = cfg.CurFileVersion;
    Attempt(where, [&] {
        UseOwnerIcon(this);
        hasVoice_ = SysHasVoice(type);
        hasPriority_ = SysHasEventPriority(type);
        hasRA_ = SysHasVoiceRAFiles(type, ver);
        cboPriority->addItems({QStringLiteral("1 - Aux Source Priority"), QStringLiteral("2 - Standard Page Priority"),
                               QStringLiteral("3 - Standard All Call Page Priority"),
                               QStringLiteral("4 - Time Scheduled Event Priority")});
        cboPriority->setCurrentIndex(3);
        cboPriority->setMinimumWidth(cboPriority->sizeHint().width());
    });
    FillGroupsList();
    Attempt(where, [&] {
        lblMessage->setVisible(cfg.OstrelInUse);
        cboMessage->setVisible(cfg.OstrelInUse);
        if (cfg.OstrelInUse) {
            cboMessage->addItem(QStringLiteral("0 - No Message"));
            ConfigDb().forEach(QStringLiteral("SELECT MsgNum, MsgText FROM TEXTMESSAGES ORDER BY MsgNum"), {},
                               [&](const QSqlQuery& q) {
                                   cboMessage->addItem(q.value(0).toString() + QStringLiteral(" - ") +
                                                       (q.value(1).isNull() ? QString() : q.value(1).toString()));
                               });
            if (EventMsg >= 0 && EventMsg < cboMessage->count())
                cboMessage->setCurrentIndex(EventMsg);
        }
    });
    Attempt(where, [&] {
        // Up to n, the row number equals the seconds. Continuous has the code 255 but sits right
        // after n: in row 255 with voice, in row 99 without.
        const int n = hasVoice_ ? 254 : 98;
        cboDuration->addItem(QStringLiteral("Off"), 0);
        for (int s = 1; s <= n; ++s)
            cboDuration->addItem(QStringLiteral("%1 sec").arg(s), s);
        cboDuration->addItem(QStringLiteral("Continuous"), 255);
        cboDuration->setCurrentIndex(0);
        cboRelayDuration->addItem(QStringLiteral("Off"), 0);
        cboRelayDuration->addItem(QStringLiteral("On"), 255);
        cboRelayDuration->setCurrentIndex(0);
    });
    Attempt(where, [&] {
        // Without the blocker, adding the first item would select it and run cboAction_Click
        // before the relays are listed.
        const QSignalBlocker block(cboAction);
        cboAction->clear();
        // Tones without a name are left out, so row and code can differ; the code comes from the
        // number at the front of the name.
        for (int code = 1; code <= 12; ++code) {
            const QString name = cfg.ToneNames[std::size_t(code)];
            if (!name.isEmpty())
                cboAction->addItem(name, LeadingValue(name));
        }
        if (hasVoice_ && SysAllowsVCIPhrases(type, ver))
            for (int p = 24; p <= 127; ++p)
                cboAction->addItem(QString::number(p) + QStringLiteral(" - ") + GetPhraseDesc(phrases_, p), p);
        // These rows all share the action code 143, and only the number at the front of the text
        // tells them apart: the row for file 130 also carries 143.
        if (hasRA_)
            for (int f = 128; f <= 227; ++f)
                cboAction->addItem(QString::number(f) + QStringLiteral(" - ") + GetPhraseDesc(phrases_, f), 143);
        cboRelay->clear();
        int maxRelays = 0;
        // Each card with relays adds one action, and the relay on that card is picked in cboRelay.
        // That list starts with the highest count found, say 8 for cards with 4 and 8 relays,
        // until cboAction_Click fits it to the chosen card.
        if (SysEnhanced(type, ver))
            for (int c = 0; c < SysNumStnCardsUsed(type) && c < 15; ++c) {
                const int relays = CardCatalog().GetNumRelaysFromLetter(cfg.SlotLetters[std::size_t(c)]);
                if (relays > 0) {
                    std::int32_t code = 0;
                    GetRelayEventNum(c, code);
                    cboAction->addItem(GetRelayEventString(code, c), code);
                    maxRelays = std::max(maxRelays, relays);
                }
            }
        for (int r = 1; r <= maxRelays; ++r)
            cboRelay->addItem(QString::number(r));
        if (cboRelay->count() > 0)
            cboRelay->setCurrentIndex(0);
    });
    Attempt(where, [&] {
        // The handler is called by hand, because the first row is normally current already and
        // setCurrentIndex then emits nothing.
        if (cboAction->count() > 0) {
            cboAction->setCurrentIndex(0);
            cboAction_Click();
        }
        // Forgets the action of the first row, so the event's own action counts as the first one
        // chosen and gets the default priority of its kind.
        previousAction_ = 0;
    });
    Attempt(where, [&] {
        // Looks for the row of the event being edited; RA rows must match the phrase number too,
        // as they share one code. Without a match the first action stays selected.
        for (int i = 0; i < cboAction->count(); ++i) {
            if (cboAction->itemData(i).toInt() != EventAction)
                continue;
            if (EventAction == kRAEvent && LeadingValue(cboAction->itemText(i)) != EventPhrase)
                continue;
            // currentIndexChanged is not emitted when the row stays the same, so the handler is
            // run directly.
            if (i == cboAction->currentIndex())
                cboAction_Click();
            else
                cboAction->setCurrentIndex(i);
            break;
        }
    });
    Attempt(where, [&] {
        const int code = itemCode(cboAction);
        if (IsRelayEvent(code)) {
            selectWhere(cboRelayDuration,
                        [&](int i) { return cboRelayDuration->itemData(i).toInt() == EventDuration; });
        } else if (cboDuration->count() > 0) {
            // 255 means the last row, whose number depends on the system; smaller values serve as
            // the row number itself, so 5 selects "5 sec".
            if (EventDuration == 255)
                cboDuration->setCurrentIndex(cboDuration->count() - 1);
            else if (EventDuration >= 0 && EventDuration < cboDuration->count())
                cboDuration->setCurrentIndex(EventDuration);
        }
        // EventRelay counts from 0 and the list from 1: a value of 2 selects relay 3, and
        // cmdOK_Click turns it back into 2.
        if (cboRelay->count() > 0)
            selectWhere(cboRelay, [&](int i) { return LeadingValue(cboRelay->itemText(i)) == EventRelay + 1; });
        // A new event keeps the default that cboAction_Click set for its action.
        if (hasPriority_ && !AddingEvent)
            selectWhere(cboPriority, [&](int i) { return LeadingValue(cboPriority->itemText(i)) == EventPriority; });
        for (int g = 1; g <= lbGroups->count(); ++g)
            lbGroups->item(g - 1)->setCheckState(groups_[std::size_t(g)] == QLatin1String("X") ? Qt::Checked
                                                                                               : Qt::Unchecked);
        if (lbGroups->count() > 0)
            lbGroups->setCurrentRow(0);
    });
    Attempt(where, [&] {
        dt_->SetInitDone(false);
        // Expects hh:mm and skips the separator at position 2: 07:45 gives 07 and 45, and puts the
        // arrows at -7. Text shorter than five characters loads as 00:00.
        if (EventTime.size() >= 5) {
            txtHour->setText(EventTime.mid(0, 2));
            txtMin->setText(EventTime.mid(3, 2));
        } else {
            txtHour->setText(QStringLiteral("00"));
            txtMin->setText(QStringLiteral("00"));
        }
        currentField_ = kFieldHour;
        dt_->SetCurrentField(kFieldHour);
        // Setting the range or the value can emit valueChanged and run VSTime_Change, so scrolling
        // is ignored meanwhile. The hour is held negated, which is why the range runs from -23 to
        // 0.
        dt_->SetIgnoreScroll(true);
        VSTime->setRange(-23, 0);
        VSTime->setValue(-txtHour->text().toInt());
        dt_->SetIgnoreScroll(false);
        dt_->SetInitDone(true);
    });
    // The controls now hold the event, so the members go back to blanks. After Cancel on this
    // first show EventTime is therefore empty, and after OK on a relay action the groups are empty
    // and the priority is 4.
    EventTime.clear();
    EventAction = EventDuration = EventPhrase = EventRelay = EventMsg = 0;
    EventPriority = 4;
    groups_.fill(QString());
    Attempt(where, [&] {
        SizeComboInFrame(this, cboAction, frameEvent, 12);
        CenterScreen(this);
        txtHour->setFocus();
    });
}

// Works in two passes: first the duration, then either the relay or the priority and groups.
// Form_Load also calls it directly when no change signal would come.
void frmSchedEvents::cboAction_Click()
{
    Attempt({kModule, "cboAction_Click"}, [&] {
        const int c = itemCode(cboAction);
        const ConfigState& cfg = Ctx().config;
        // The duration is fixed for these codes: row 1, "1 sec", or for code 9 row 2, "2 sec". The
        // list stays visible but locked, so the user sees the length and cannot change it.
        if (c == 3 || c == 4 || c == 7 || c == 8 || c == 9) {
            cboDuration->setCurrentIndex(c == 9 ? 2 : 1);
            cboDuration->setEnabled(false);
            cboDuration->setVisible(true);
            lblDuration->setVisible(true);
        } else if (IsVoiceEvent(c) || IsRAEvent(c)) {
            cboDuration->setCurrentIndex(0);
            cboDuration->setEnabled(false);
            cboDuration->setVisible(false);
            lblDuration->setVisible(false);
        } else {
            cboDuration->setEnabled(true);
            cboDuration->setVisible(true);
            lblDuration->setVisible(true);
        }
        // Has to follow the duration pass, which may just have shown cboDuration; for a relay it
        // is hidden again in favour of the Off and On list.
        if (IsRelayEvent(c)) {
            std::int32_t card = 0;
            GetRelayEventCard(c, card);
            const int n = CardCatalog().GetNumRelaysFromLetter(cfg.SlotLetters[std::size_t(card)]);
            const int count = cboRelay->count();
            // The list is rebuilt only when the new card has another number of relays. keep is
            // read before clear() drops the selection: going from 8 to 4 relays, relay 3 stays
            // chosen, while relay 6 falls back to relay 1.
            if (count != n || (count > 0 && LeadingValue(cboRelay->itemText(count - 1)) != n)) {
                const int keep = cboRelay->currentIndex() >= 0 ? LeadingValue(cboRelay->currentText()) : 0;
                cboRelay->clear();
                for (int r = 1; r <= n; ++r)
                    cboRelay->addItem(QString::number(r));
                if (keep >= 1 && keep <= n)
                    cboRelay->setCurrentIndex(keep - 1);
            }
            if (cboRelay->count() > 0 && cboRelay->currentIndex() < 0)
                cboRelay->setCurrentIndex(0);
            lblPriority->hide();
            cboPriority->hide();
            lblRelay->show();
            cboRelay->show();
            lblDuration->show();
            cboRelayDuration->show();
            cboDuration->hide();
            lblGroups->hide();
            lbGroups->hide();
            cmdAll->hide();
            cmdNone->hide();
            if (cfg.CurSystemType == 3) {
                lblNote->setText(QStringLiteral("Note:  This Action requires CPU Rev. 3.08+"));
                lblNote->show();
            } else {
                lblNote->clear();
                lblNote->hide();
            }
        } else {
            lblRelay->hide();
            cboRelay->hide();
            cboRelayDuration->hide();
            lblGroups->show();
            lbGroups->show();
            cmdAll->show();
            cmdNone->show();
            const bool silent = IsVoiceEvent(c) || IsRAEvent(c);
            lblDuration->setVisible(!silent);
            cboDuration->setVisible(!silent);
            lblNote->clear();
            lblNote->hide();
            if (!hasPriority_) {
                lblPriority->hide();
                cboPriority->hide();
            } else {
                lblPriority->show();
                cboPriority->show();
                // The default priority is set only when the action moves from one kind to another,
                // so the user's own choice survives changes within a kind. Codes 1 to 9 default to
                // row 3, priority 4; codes 10 to 12, voice and RA default to row 0, priority 1.
                // Going from 2 to 5 keeps the choice, going from 5 to 11 sets priority 1.
                const int p = previousAction_;
                if (c >= 1 && c <= 9) {
                    if (!(p >= 1 && p <= 9))
                        cboPriority->setCurrentIndex(3);
                } else if ((c >= 10 && c <= 12) || IsVoiceEvent(c) || c == kRAEvent) {
                    const bool keep =
                        (p >= 10 && p <= 12) || (IsVoiceEvent(p) && hasVoice_) || (p == kRAEvent && hasRA_);
                    if (!keep)
                        cboPriority->setCurrentIndex(0);
                }
            }
        }
        // Stored last, because the priority test above needs the action chosen before this one.
        previousAction_ = c;
    });
}

void frmSchedEvents::FillGroupsList()
{
    Attempt({kModule, "FillGroupsList"}, [&] {
        const ConfigState& cfg = Ctx().config;
        const int type = cfg.CurSystemType;
        const Single ver = cfg.CurFileVersion;
        // The cap keeps the group numbers within groups_, which is indexed by the same number.
        // names gets one entry more than n because groups count from 1.
        const int n = SysHasExtScheds(type, ver) ? std::min(SysNumAudioGroups(type), kMaxEventGroups) : 8;
        QStringList names(n + 1);
        if (SysEnhanced(type, ver)) {
            if (SysHasTimeGroups(type, ver))
                FillGroupNamesTime(names);
            else
                FillGroupNamesAudio(names);
        }
        lbGroups->clear();
        for (int i = 1; i <= n; ++i) {
            const QString name = i < names.size() ? names.at(i) : QString();
            auto* item = new QListWidgetItem(
                name.isEmpty() ? QString::number(i) : QString::number(i) + QStringLiteral(" - ") + name, lbGroups);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
}

void frmSchedEvents::txtGotFocus(int kind)
{
    Attempt({kModule, kind == kFieldHour ? "txtHour_GotFocus" : "txtMin_GotFocus"}, [&] {
        currentField_ = kind;
        dt_->SetCurrentField(std::int16_t(kind));
        dt_->txtGotFocus(kind == kFieldHour ? txtHour : txtMin, VSTime, std::int16_t(kind), 0, 0);
    });
}

void frmSchedEvents::txtLostFocus(int kind)
{
    Attempt({kModule, kind == kFieldHour ? "txtHour_LostFocus" : "txtMin_LostFocus"},
            [&] { dt_->txtLostFocus(kind == kFieldHour ? txtHour : txtMin, VSTime); });
}

void frmSchedEvents::txtChange(int kind)
{
    Attempt({kModule, kind == kFieldHour ? "txtHour_Change" : "txtMin_Change"}, [&] {
        QLineEdit* box = kind == kFieldHour ? txtHour : txtMin;
        dt_->txtChange(box, VSTime, box);
    });
}

// Hour and minute share one pair of arrows, so they change the box that last had the focus; right
// after loading that is the hour.
void frmSchedEvents::VSTime_Change()
{
    Attempt({kModule, "VSTime_Change"}, [&] {
        dt_->SetCurrentField(std::int16_t(currentField_));
        dt_->VS_Change(dt_->GetCurrentField() == kFieldHour ? txtHour : txtMin, VSTime);
    });
}

// Checks first and writes after, so a refused OK leaves the window open and the Event members
// untouched.
void frmSchedEvents::cmdOK_Click()
{
    Attempt({kModule, "cmdOK_Click"}, [&] {
        const int c = itemCode(cboAction);
        if (!CheckTime(txtHour->text(), txtMin->text(), QStringLiteral("00"))) {
            MsgBox(QStringLiteral("The time is invalid."), MsgButtons::OK, MsgIcon::Exclamation,
                   QStringLiteral("Invalid Time"));
            txtHour->setFocus();
            return;
        }
        if (IsRelayEvent(c) && cboRelay->currentIndex() < 0) {
            MsgBox(QStringLiteral("A valid relay must be selected for this event."), MsgButtons::OK,
                   MsgIcon::Exclamation, QStringLiteral("Relay Required"));
            cboRelay->setFocus();
            return;
        }
        // Pads to the five-character form that Form_Load reads: 7 and 5 become 07:05.
        EventTime = LeadingZeroes(txtHour->text().trimmed(), 2) + QStringLiteral(":") +
                    LeadingZeroes(txtMin->text().trimmed(), 2);
        EventAction = c;
        if (IsRelayEvent(c)) {
            EventDuration = itemCode(cboRelayDuration);
            EventRelay = LeadingValue(cboRelay->currentText()) - 1;
            EventPhrase = 0;
        } else {
            if (IsVoiceEvent(c)) {
                EventDuration = 0;
                EventPhrase = 0;
            } else if (IsRAEvent(c)) {
                EventDuration = 0;
                // The action code is the same for all RA rows, so the file's number has to come
                // from the text.
                EventPhrase = LeadingValue(cboAction->currentText());
            } else {
                EventDuration = itemCode(cboDuration);
                EventPhrase = 0;
            }
            // Row g - 1 belongs to group g. Unticked groups are written as empty, which clears a
            // mark left from before.
            for (int g = 1; g <= lbGroups->count(); ++g)
                groups_[std::size_t(g)] =
                    lbGroups->item(g - 1)->checkState() == Qt::Checked ? QStringLiteral("X") : QString();
            if (hasPriority_)
                EventPriority = LeadingValue(cboPriority->currentText());
        }
        if (Ctx().config.OstrelInUse)
            EventMsg = LeadingValue(cboMessage->currentText());
        accept();
    });
}

void frmSchedEvents::cmdCancel_Click()
{
    Attempt({kModule, "cmdCancel_Click"}, [&] { reject(); });
}

} // namespace qmb
