/*
 * Collects, for each time group, the audio group that replaces it and whose stations that group is
 * to hold. The first showing runs Form_Load, which takes the number of audio groups from the
 * system type and has FillLists fill the lists and suggest groups. A changed group goes to
 * cboGroup_Click, which opens the station list only for groups in use. cmdOK_Click checks the
 * choices and builds mapping_, which the caller reads through the accessors after the dialog has
 * ended. SetSysType has to come before the first showing.
 */
#include "startup/ui/frmMapGroups.h"

#include "core/Capabilities.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/SteadyLayout.h"
#include "core/ui/WindowUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmMapGroups";
}

frmMapGroups::frmMapGroups(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMapGroups"));
    setWindowTitle(QStringLiteral("Map Time Groups"));
    setModal(true);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    // A wrapped message would otherwise make the window narrow and tall.
    lblMsg->setMinimumWidth(lblMsg->fontMetrics().averageCharWidth() * 60);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(Frame1);
    // Row i serves time group i. Entry 0 of the three arrays stays null, so loops over them start
    // at 1, while grid rows count from 0, hence i - 1.
    for (int i = 1; i <= kNumTimeGroups; ++i) {
        lblGroup[i] = new QLabel(QStringLiteral("Time Group %1:").arg(i), Frame1);
        lblGroup[i]->setObjectName(QStringLiteral("lblGroup_%1").arg(i));
        cboGroup[i] = new QComboBox(Frame1);
        cboGroup[i]->setObjectName(QStringLiteral("cboGroup_%1").arg(i));
        cboStations[i] = new QComboBox(Frame1);
        cboStations[i]->setObjectName(QStringLiteral("cboStations_%1").arg(i));
        grid->addWidget(lblGroup[i], i - 1, 0);
        grid->addWidget(cboGroup[i], i - 1, 1);
        grid->addWidget(cboStations[i], i - 1, 2);
        connect(cboGroup[i], &QComboBox::currentIndexChanged, this, [this, i] { cboGroup_Click(i); });
    }
    RoomBelowAndRight(grid);
    QHBoxLayout* buttons = OkCancelRow(this, cmdOK, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    // Eight rows of lists: on a small screen they scroll, the message and the buttons stay.
    layout->addWidget(ScrollingPage(Frame1), 1);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmMapGroups::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMapGroups::cmdCancel_Click);
    FitListsToItems(this);
}

void frmMapGroups::SetSysType(int sysType)
{
    // Only stores the value. The lists are built from it in Form_Load, so a change after that does
    // not reach them by itself.
    Attempt({kModule, "LetSysType"}, [&] { sysType_ = sysType; });
}

std::int16_t frmMapGroups::GroupMapNum(int index) const
{
    // The range test comes before the access, so an index such as 9 gives 0 rather than a read
    // past the entries.
    return index >= 1 && index <= kNumTimeGroups ? mapping_[std::size_t(index)].AudioGroup : std::int16_t(0);
}

std::int32_t frmMapGroups::GroupMapType(int index) const
{
    return index >= 1 && index <= kNumTimeGroups ? mapping_[std::size_t(index)].MapType : 0;
}

void frmMapGroups::clearMapping()
{
    mapping_ = GroupMapping{};
}

void frmMapGroups::showEvent(QShowEvent* event)
{
    // Loading before the base handler lets the window appear with its lists filled and its size
    // set.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmMapGroups::Form_Load()
{
    loaded_ = true;
    const Where where{kModule, "Form_Load"};
    // Override cursors stack, so this one needs the restoreOverrideCursor below. The steps between
    // run in separate Attempt calls, so one that fails does not take the following ones with it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Attempt(where, [&] {
        Ctx().mainWindow->SetStatusMsg(QStringLiteral("Preparing to convert files..."));
        UseOwnerIcon(this);
    });
    Attempt(where, [&] {
        WasCanceled = true;
        clearMapping();
        numGroups_ = SysNumAudioGroups(sysType_);
        lblMsg->setText(QStringLiteral("Time Groups are not present in this version of the CPU.  In order to ") +
                        QStringLiteral("preserve data, existing time groups must be mapped to an available audio "
                                       "group.  ") +
                        QStringLiteral("Please note that if a selected audio group is currently in use, a decision "
                                       "must ") +
                        QStringLiteral("be made about which stations to include in the new group."));
    });
    FillLists();
    Attempt(where, [&] { FitToScreen(this); });
    QApplication::restoreOverrideCursor();
    Attempt(where, [&] { Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready")); });
}

void frmMapGroups::FillLists()
{
    const Where where{kModule, "FillLists"};
    Attempt(where, [&] {
        clearMapping();
        for (int i = 1; i <= kNumTimeGroups; ++i) {
            cboStations[i]->clear();
            // The kMap value travels as item data, so cmdOK_Click reads the choice without relying
            // on the order of the items.
            cboStations[i]->addItem(QStringLiteral("Use Time Group Stations"), int(kMapUseTimeGroup));
            cboStations[i]->addItem(QStringLiteral("Use Audio Group Stations"), int(kMapUseAudioGroup));
            cboStations[i]->addItem(QStringLiteral("Use Merged Group Stations"), int(kMapMerged));
            cboStations[i]->setCurrentIndex(0);
            cboStations[i]->setEnabled(false);
        }
    });
    // Entry n - 1 tells about audio group n. The result is kept in a member because cboGroup_Click
    // and cmdOK_Click need it later.
    inUse_ = AudioGroupsInUse(numGroups_);
    Attempt(where, [&] {
        for (int i = 1; i <= kNumTimeGroups; ++i) {
            // Adding the first item to an empty list makes it current and would call
            // cboGroup_Click for a choice nobody made. The block ends with each pass of the loop,
            // so the suggestions below do send the signal.
            const QSignalBlocker block(cboGroup[i]);
            cboGroup[i]->clear();
            for (int n = 1; n <= numGroups_; ++n) {
                QString text = QStringLiteral("Audio Group %1").arg(n);
                if (inUse_[std::size_t(n - 1)])
                    text += QStringLiteral(" - ( In Use )");
                cboGroup[i]->addItem(text);
            }
            cboGroup[i]->setCurrentIndex(-1);
        }
        // s is used as the group for time group 1, and the next ones follow. With s = 9, k = 1
        // selects index 8, Audio Group 9, and k = 8 selects index 15, Audio Group 16. When s is
        // not positive the lists stay blank and the user has to choose.
        const int s = FindFreeGroupRun(inUse_, numGroups_);
        if (s > 0)
            for (int k = 1; k <= kNumTimeGroups; ++k)
                cboGroup[k]->setCurrentIndex(s + k - 2);
    });
}

void frmMapGroups::cboGroup_Click(int row)
{
    Attempt({kModule, "cboGroup_Click"}, [&] {
        // An empty choice has index -1 and gives g = 0, which fails the first test. The order of
        // the && terms keeps inUse_ from being read outside its entries.
        const int g = cboGroup[row]->currentIndex() + 1;
        const bool used = g >= 1 && g <= kMaxAudioGroups && g <= int(inUse_.size()) && inUse_[std::size_t(g - 1)];
        cboStations[row]->setEnabled(cboGroup[row]->currentIndex() >= 0 && used);
    });
}

void frmMapGroups::cmdOK_Click()
{
    const Where where{kModule, "cmdOK_Click"};
    bool ok = true;
    // Three checks in turn: a choice in every row, numbers in range, no group twice. mapping_ is
    // filled on the way, so a refusal has to empty it again at the end.
    const bool ran = Attempt(where, [&] {
        clearMapping();
        for (int i = 1; i <= kNumTimeGroups; ++i)
            if (cboGroup[i]->currentIndex() < 0) {
                MsgBox(QStringLiteral("A valid Audio Group must be selected for every Time Group."), MsgButtons::OK,
                       MsgIcon::Exclamation, QStringLiteral("Group Required"));
                ok = false;
                break;
            }
        if (ok) {
            for (int i = 1; i <= kNumTimeGroups; ++i) {
                const int g = cboGroup[i]->currentIndex() + 1;
                if (g >= 1 && g <= numGroups_) {
                    const bool used = inUse_[std::size_t(g - 1)];
                    mapping_[std::size_t(i)].AudioGroup = std::int16_t(g);
                    // For a group not in use the station list is disabled, so its item is not read
                    // and the time group's stations are taken.
                    mapping_[std::size_t(i)].MapType = used ? cboStations[i]->currentData().toInt() : kMapUseTimeGroup;
                } else {
                    ok = false;
                }
            }
            if (!ok)
                MsgBox(QStringLiteral("The values selected for some of the Time Groups are not valid."), MsgButtons::OK,
                       MsgIcon::Exclamation, QStringLiteral("Invalid Data"));
        }
        if (ok) {
            std::set<int> groups;
            for (int i = 1; i <= kNumTimeGroups; ++i)
                groups.insert(mapping_[std::size_t(i)].AudioGroup);
            // A set drops repeats: groups 9 to 16 leave eight entries, but with 9 chosen twice and
            // seven different groups in all, only seven remain.
            if (int(groups.size()) != kNumTimeGroups) {
                MsgBox(QStringLiteral("Multiple Time Groups are mapped to the same Audio Group.  Please select a ") +
                           QStringLiteral("unique Audio Group for each individual Time Group."),
                       MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Duplicate Mapping"));
                ok = false;
            }
        }
    });
    // A failure inside the checks may leave mapping_ half filled, so it counts as a refusal.
    if (!ran)
        ok = false;
    if (ok) {
        WasCanceled = false;
        accept();
    } else {
        // The dialog stays open. If it is then left by Esc or the close box, which do not call
        // cmdCancel_Click, the result already reads as cancelled.
        WasCanceled = true;
        clearMapping();
    }
}

void frmMapGroups::cmdCancel_Click()
{
    Attempt({kModule, "cmdCancel_Click"}, [&] {
        WasCanceled = true;
        clearMapping();
    });
    // Stands outside Attempt, so the dialog closes even if the step above fails.
    reject();
}

} // namespace qmb
