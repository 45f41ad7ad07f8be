/*
 * Edits the privacy, confirmation and pre-announce tones and, on systems with voice, the alerts
 * for one-way and handsfree calls. The constructor connects the controls and loads them inside
 * LoadWindow, where hasVoice_ is set first because the later steps depend on it. The alert lists
 * are usable only while the pre-announce tone is on. SaveData gathers the controls into one value
 * set and stores it if something has changed.
 */
#include "editors/features/ui/frmToneControl.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowUtil.h"
#include "editors/features/FeatureTables.h"
#include "editors/features/OptionSettings.h"
#include "editors/features/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qmb
{

frmToneControl::frmToneControl(QWidget* parent) : OptionWindow("frmToneControl", QStringLiteral("Tone Control"), parent)
{
    Frame1 = NamedFrame(this, "Frame1", "");
    auto* grid = new QGridLayout(Frame1);
    PrivacyTone = NamedCheck(Frame1, "PrivacyTone", "Privacy Tone:");
    ConfirmationTone = NamedCheck(Frame1, "ConfirmationTone", "Confirmation Tone:");
    Pre_Tone = NamedCheck(Frame1, "Pre_Tone", "Pre-Announce Tone:");
    lblOneWay = NamedLabel(Frame1, "lblOneWay", "One-Way Alert:");
    cboOneWay = NamedList(Frame1, "cboOneWay");
    lblHandsfree = NamedLabel(Frame1, "lblHandsfree", "Handsfree Alert:");
    cboHandsfree = NamedList(Frame1, "cboHandsfree");
    grid->addWidget(PrivacyTone, 0, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(ConfirmationTone, 1, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(Pre_Tone, 2, 0, 1, 2, Qt::AlignLeft);
    grid->addWidget(lblOneWay, 3, 0);
    grid->addWidget(cboOneWay, 3, 1);
    grid->addWidget(lblHandsfree, 4, 0);
    grid->addWidget(cboHandsfree, 4, 1);
    RoomBelowAndRight(grid);
    body()->addWidget(Frame1);

    connect(PrivacyTone, &QCheckBox::toggled, this, [this] { PrivacyTone_Click(); });
    connect(ConfirmationTone, &QCheckBox::toggled, this, [this] { SetChanged(); });
    connect(Pre_Tone, &QCheckBox::toggled, this, [this] { Pre_Tone_Click(); });
    connect(cboOneWay, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    connect(cboHandsfree, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });

    LoadWindow(QStringLiteral("Loading Tone Control..."), [this] {
        // This must come before FillBoxes and Pre_Tone_Click, which both read it. Without voice
        // the alert controls are hidden and their lists stay empty.
        hasVoice_ = SysHasVoice(Ctx().config.CurSystemType);
        for (QWidget* w : {static_cast<QWidget*>(lblOneWay), static_cast<QWidget*>(cboOneWay),
                           static_cast<QWidget*>(lblHandsfree), static_cast<QWidget*>(cboHandsfree)})
            w->setVisible(hasVoice_);
        if (hasVoice_) {
            // The order matters: the lists need their entries before they are sized to them, and
            // before FillBoxes looks up the stored choice.
            FillPhraseLists();
            SizeComboInFrame(this, cboOneWay, Frame1, 12);
            SizeComboInFrame(this, cboHandsfree, Frame1, 12);
        }
        FillBoxes();
    });
}

// Both lists get "Disabled" first, then a chime with value 0, then the same phrases for this
// system type and file version. FillBoxes relies on "Disabled" being at index 0, where it serves
// as the fallback.
void frmToneControl::FillPhraseLists()
{
    Attempt({module(), "FillPhraseLists"}, [&] {
        cboOneWay->clear();
        cboOneWay->addItem(QStringLiteral("Disabled"), kByteOff);
        cboOneWay->addItem(QStringLiteral("Single Chime"), 0);
        cboHandsfree->clear();
        cboHandsfree->addItem(QStringLiteral("Disabled"), kByteOff);
        cboHandsfree->addItem(QStringLiteral("Dual Chime"), 0);
        const ConfigState& c = Ctx().config;
        for (const AlertEntry& e : AlertPhraseEntries(c.CurSystemType, c.CurFileVersion)) {
            cboOneWay->addItem(e.text, e.value);
            cboHandsfree->addItem(e.text, e.value);
        }
    });
}

void frmToneControl::FillBoxes()
{
    Attempt({module(), "FillBoxes"}, [&] {
        const MiscRow m = ReadMisc();
        PrivacyTone->setChecked(m.PrivacyTone);
        ConfirmationTone->setChecked(m.ConfTone);
        Pre_Tone->setChecked(m.PreAnnounceTone);
        if (hasVoice_) {
            // Selects index 0 first and moves on only if the stored value is listed. A phrase
            // number that this system does not offer therefore shows as "Disabled", while a stored
            // 0 finds the chime entry.
            auto choose = [](QComboBox* list, int value) {
                list->setCurrentIndex(0);
                const int i = list->findData(value);
                if (i >= 0)
                    list->setCurrentIndex(i);
            };
            choose(cboOneWay, m.OneWayPhrase);
            choose(cboHandsfree, m.HandsfreePhrase);
            // Called directly because setChecked emits nothing when the box already has that
            // state. With the tone stored as off, the alert lists would otherwise stay enabled.
            Pre_Tone_Click();
        }
    });
}

// The notice appears only when the tone is switched off. Loading a stored "off" into a box that is
// already clear emits no signal, so it does not bring up the message.
void frmToneControl::PrivacyTone_Click()
{
    if (!PrivacyTone->isChecked())
        MsgBox(QStringLiteral("Check with state and local laws before removing this tone."), MsgButtons::OK,
               MsgIcon::Information, QStringLiteral("Check Laws"));
    SetChanged();
}

// The alert lists are only disabled, not reset, so their choices survive switching the tone off
// and on and are still saved.
void frmToneControl::Pre_Tone_Click()
{
    if (hasVoice_) {
        const bool on = Pre_Tone->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(lblOneWay), static_cast<QWidget*>(cboOneWay),
                           static_cast<QWidget*>(lblHandsfree), static_cast<QWidget*>(cboHandsfree)})
            w->setEnabled(on);
    }
    SetChanged();
}

bool frmToneControl::SaveData()
{
    if (!InfoChanged())
        return true;
    ToneControlValues v;
    v.privacy = PrivacyTone->isChecked();
    v.confirmation = ConfirmationTone->isChecked();
    v.preAnnounce = Pre_Tone->isChecked();
    // An empty list has no current data, as on systems without voice, and the value then falls
    // back to kByteOff.
    v.oneWay = cboOneWay->currentData().isValid() ? cboOneWay->currentData().toInt() : kByteOff;
    v.handsfree = cboHandsfree->currentData().isValid() ? cboHandsfree->currentData().toInt() : kByteOff;
    // Tells StoreToneControl whether the two alert values come from controls the user could see or
    // are only the fallback.
    const bool alerts = hasVoice_;
    return FinishSave(StoreEdits({module(), "SaveData"}, [&] { StoreToneControl(v, alerts); }));
}

} // namespace qmb
