/*
 * Shows six tones on six tabs with identical controls and converts between list positions and the
 * stored ToneRate rows. The tab number k ties everything together: it indexes the control arrays,
 * is captured by the signal handlers and picks the k-th row in both FillBoxes and SaveData. In a
 * row, kByteOff stands for a disabled tone as type, for a continuous tone as on time and for no
 * repeat as off time. The click handlers keep the check boxes and time lists consistent with the
 * chosen tone, and they also run while FillBoxes sets the controls, so the order of its steps
 * matters.
 */
#include "editors/features/ui/frmInitTones.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "editors/features/FeatureTables.h"
#include "editors/features/OptionSettings.h"
#include "editors/features/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace qmb
{

namespace
{
// The position of a name is its tab number and so also the position of the stored row; reordering
// the names alone would show tones under the wrong captions.
const char* const kTabNames[frmInitTones::kTabs] = {"Tornado", "Fire", "Night Ring", "Time", "Door", "All Clear"};
}

frmInitTones::frmInitTones(QWidget* parent) : OptionWindow("frmInitTones", QStringLiteral("Initialize Tones"), parent)
{
    SSTab1 = new QTabWidget(this);
    ShowWholeTabs(SSTab1);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    for (int k = 0; k < kTabs; ++k) {
        auto* page = new QWidget(SSTab1);
        auto* pageLayout = new QVBoxLayout(page);
        const auto i = std::size_t(k);
        Frame1[i] = NamedFrame(page, "Frame1", "Setup");
        auto* grid = new QGridLayout(Frame1[i]);
        lblTone[i] = NamedLabel(Frame1[i], "lblTone", "Tone Type:");
        cboTone[i] = NamedList(Frame1[i], "cboTone");
        lblOn[i] = NamedLabel(Frame1[i], "lblOn", "Time On:");
        TimeOn[i] = NamedList(Frame1[i], "TimeOn");
        lblOff[i] = NamedLabel(Frame1[i], "lblOff", "Time Off:");
        TimeOff[i] = NamedList(Frame1[i], "TimeOff");
        ckContinuous[i] = NamedCheck(Frame1[i], "ckContinuous", "Continuous");
        ckRepeating[i] = NamedCheck(Frame1[i], "ckRepeating", "Repeating");
        grid->addWidget(lblTone[i], 0, 0);
        grid->addWidget(cboTone[i], 0, 1, 1, 2);
        grid->addWidget(lblOn[i], 1, 0);
        grid->addWidget(TimeOn[i], 1, 1);
        grid->addWidget(ckContinuous[i], 1, 2, Qt::AlignLeft);
        grid->addWidget(lblOff[i], 2, 0);
        grid->addWidget(TimeOff[i], 2, 1);
        grid->addWidget(ckRepeating[i], 2, 2, Qt::AlignLeft);
        RoomBelowAndRight(grid);
        pageLayout->addWidget(Frame1[i]);
        SSTab1->addTab(page, QString::fromLatin1(kTabNames[k]));

        connect(cboTone[i], &QComboBox::currentIndexChanged, this, [this, k] { cboTone_Click(k); });
        connect(ckContinuous[i], &QCheckBox::toggled, this, [this, k] { ckContinuous_Click(k); });
        connect(ckRepeating[i], &QCheckBox::toggled, this, [this, k] { ckRepeating_Click(k); });
        connect(TimeOn[i], &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
        connect(TimeOff[i], &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    }
    body()->addWidget(SSTab1);

    LoadWindow(QStringLiteral("Loading Tones..."), [this] {
        const ConfigState& c = Ctx().config;
        // This must be known before the lists are built and filled, since it decides the entries
        // of the tone list and how a row of type kByteOff is read.
        CanDisableTones = SysHasDisableTones(c.CurSystemType, c.CurFileVersion);
        const QStringList times = ToneTimeEntries();
        const QStringList tones = ToneListEntries(CanDisableTones);
        for (int k = 0; k < kTabs; ++k) {
            const auto i = std::size_t(k);
            // The time lists come before the tone list because adding tones already selects one
            // and runs cboTone_Click, which may pick a TimeOn entry.
            TimeOn[i]->addItems(times);
            TimeOff[i]->addItems(times);
            cboTone[i]->addItems(tones);
            // Starting from no selection makes the later choice of entry 0 a real change, so that
            // cboTone_Click runs and sets the enabled states.
            cboTone[i]->setCurrentIndex(-1);
            TimeOn[i]->setCurrentIndex(0);
            TimeOff[i]->setCurrentIndex(0);
        }
        FillBoxes();
        SSTab1->setCurrentIndex(0);
        for (int k = 0; k < kTabs; ++k)
            SizeComboInFrame(this, cboTone[std::size_t(k)], Frame1[std::size_t(k)], cboTone[std::size_t(k)]->count());
        // The tabs' rows stand in one place whichever tab is on show: every
        // tab's lists take the width of their longest item as it is drawn.
        for (int k = 0; k < kTabs; ++k)
            for (QComboBox* list : {cboTone[std::size_t(k)], TimeOn[std::size_t(k)], TimeOff[std::size_t(k)]})
                FitComboToItems(list);
        std::array<QGridLayout*, kTabs> grids{};
        for (int k = 0; k < kTabs; ++k)
            grids[std::size_t(k)] = qobject_cast<QGridLayout*>(Frame1[std::size_t(k)]->layout());
        // Three columns are shared: the labels, the lists and the check boxes.
        ShareColumnWidths(grids, 3);
    });
}

// Gives 0 when nothing is selected, which cboTone_Click and SaveData treat the same as an entry
// whose code is 0.
int frmInitTones::toneCode(int k) const
{
    return cboTone[std::size_t(k)]->currentIndex() < 0 ? 0 : ToneCodeOf(cboTone[std::size_t(k)]->currentText());
}

void frmInitTones::FillBoxes()
{
    Attempt({module(), "FillBoxes"}, [&] {
        const std::vector<ToneRate> rows = ReadToneRates();
        // With fewer than six rows the remaining tabs stay without a tone; SaveData skips them
        // too, as they have no row to write to.
        for (int k = 0; k < kTabs && k < int(rows.size()); ++k) {
            const auto i = std::size_t(k);
            const ToneRate& r = rows[i];
            // A disabled tone is shown by the first entry, and cboTone_Click then switches off the
            // rest of the tab.
            if (r.type == kByteOff && CanDisableTones) {
                cboTone[i]->setCurrentIndex(0);
                TimeOn[i]->setCurrentIndex(kParkedTimePos);
                TimeOff[i]->setCurrentIndex(kParkedTimePos);
                continue;
            }
            // The first entry stands if no entry has the stored code. The tone is chosen before
            // the times, because its handler can change the check boxes and the TimeOn position.
            cboTone[i]->setCurrentIndex(0);
            for (int e = 0; e < cboTone[i]->count(); ++e)
                if (ToneCodeOf(cboTone[i]->itemText(e)) == r.type) {
                    cboTone[i]->setCurrentIndex(e);
                    break;
                }
            // Ticking Continuous runs ckContinuous_Click, which clears Repeating and disables both
            // time lists; they only need a parked position.
            if (r.onTime == kByteOff) {
                ckContinuous[i]->setChecked(true);
                TimeOn[i]->setCurrentIndex(kParkedTimePos);
                TimeOff[i]->setCurrentIndex(kParkedTimePos);
                continue;
            }
            // Stored times count from 1 and list positions from 0, so a stored 5 selects position
            // 4. Zero or a value beyond the list leaves the selection as it was.
            if (r.onTime > 0 && r.onTime <= TimeOn[i]->count())
                TimeOn[i]->setCurrentIndex(r.onTime - 1);
            if (r.offTime == kByteOff) {
                TimeOff[i]->setCurrentIndex(kParkedTimePos);
            } else {
                ckRepeating[i]->setChecked(true);
                if (r.offTime > 0 && r.offTime <= TimeOff[i]->count())
                    TimeOff[i]->setCurrentIndex(r.offTime - 1);
            }
        }
    });
}

void frmInitTones::cboTone_Click(int k)
{
    const auto i = std::size_t(k);
    const int c = toneCode(k);
    if (c == 0) {
        // Unticking comes before disabling: if Continuous was ticked, its handler enables
        // Repeating and TimeOn again, which the loop below then undoes.
        ckContinuous[i]->setChecked(false);
        ckRepeating[i]->setChecked(false);
        for (QWidget* w : std::initializer_list<QWidget*>{ckContinuous[i], ckRepeating[i], TimeOn[i], TimeOff[i],
                                                          lblOn[i], lblOff[i]})
            w->setEnabled(false);
    } else if (ToneMayBeContinuous(c)) {
        ckContinuous[i]->setEnabled(true);
        ckContinuous_Click(k);
    } else if (FixedOnTimePos(c) >= 0) {
        // For a tone with a fixed on time, ckContinuous_Click is called directly because unticking
        // a box that is already clear sends no signal. Its call enables TimeOn, so the disabling
        // has to follow it.
        ckContinuous[i]->setChecked(false);
        ckContinuous_Click(k);
        ckContinuous[i]->setEnabled(false);
        TimeOn[i]->setEnabled(false);
        TimeOn[i]->setCurrentIndex(FixedOnTimePos(c));
    }
    SetChanged();
}

// A continuous tone has no times and cannot repeat, so ticking the box clears Repeating and
// disables the rest. Otherwise the on time is open, and the off time only while Repeating is
// ticked.
void frmInitTones::ckContinuous_Click(int k)
{
    const auto i = std::size_t(k);
    if (ckContinuous[i]->isChecked()) {
        ckRepeating[i]->setChecked(false);
        for (QWidget* w : std::initializer_list<QWidget*>{ckRepeating[i], TimeOn[i], TimeOff[i], lblOn[i], lblOff[i]})
            w->setEnabled(false);
    } else {
        ckRepeating[i]->setEnabled(true);
        TimeOn[i]->setEnabled(true);
        lblOn[i]->setEnabled(true);
        TimeOff[i]->setEnabled(ckRepeating[i]->isChecked());
        lblOff[i]->setEnabled(ckRepeating[i]->isChecked());
    }
    SetChanged();
}

void frmInitTones::ckRepeating_Click(int k)
{
    const auto i = std::size_t(k);
    TimeOff[i]->setEnabled(ckRepeating[i]->isChecked());
    lblOff[i]->setEnabled(ckRepeating[i]->isChecked());
    SetChanged();
}

// Works in two steps: the tabs are first read into rates, then each rate is matched to its stored
// row inside StoreEdits. Without changes it returns true and stores nothing.
bool frmInitTones::SaveData()
{
    if (!InfoChanged())
        return true;
    std::vector<ToneRate> rates;
    for (int k = 0; k < kTabs; ++k) {
        const auto i = std::size_t(k);
        int c = toneCode(k);
        // Code 0 means a disabled tone only on systems that can disable tones; elsewhere the check
        // below skips the tab and its row stays untouched.
        if (CanDisableTones && c == 0)
            c = kByteOff;
        if (!((c >= 1 && c <= 12) || c == kByteOff))
            continue;
        // The id is only the tab's place here, counted from 1, and both times start as kByteOff,
        // which is what a continuous or disabled tone stores.
        ToneRate r{k + 1, c, kByteOff, kByteOff};
        if (!(ckContinuous[i]->isChecked() || c == kByteOff)) {
            // Position 4 is stored as 5, the reverse of FillBoxes.
            r.onTime = TimeOn[i]->currentIndex() + 1;
            r.offTime = ckRepeating[i]->isChecked() ? TimeOff[i]->currentIndex() + 1 : kByteOff;
        }
        rates.push_back(r);
    }
    return FinishSave(StoreEdits({module(), "SaveData"}, [&] {
        // The k-th row in key order belongs to tab k.
        const std::vector<ToneRate> rows = ReadToneRates();
        for (ToneRate r : rates) {
            if (r.id - 1 >= int(rows.size()))
                continue;
            // The place gives way to the row's own key: the third tab has id 3, reads rows[2] and
            // takes its id, so keys need not run from 1 to 6.
            r.id = rows[std::size_t(r.id - 1)].id;
            WriteToneRate(r);
        }
    }));
}

} // namespace qmb
