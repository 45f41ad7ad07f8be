/*
 * Edits which tone or phrase is forced on each of eight time groups, one combo box per group. The
 * constructor builds the boxes and buttons, then LoadGroupWindow fills the boxes and LoadData
 * selects the stored tones. From then on a changed box passes through SetChanged, which marks the
 * window as edited and enables Apply; SaveData writes all eight numbers together and takes the
 * mark away again.
 */
#include "editors/groups/ui/frmForceGroup.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/WindowUtil.h"
#include "editors/groups/InputRecords.h"
#include "editors/groups/RelayRecords.h"
#include "editors/groups/ui/Placement.h"
#include "editors/groups/ui/WindowFrame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmForceGroup";
}

frmForceGroup::frmForceGroup(QWidget* parent) : EditorWindow(parent)
{
    setObjectName(QStringLiteral("frmForceGroup"));
    setWindowTitle(QStringLiteral("Force Time Group Audio Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* fl = new QFormLayout(frame);
    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(QStringLiteral("Audio to Time Group %1:").arg(i + 1), frame);
        l->setObjectName(QStringLiteral("lblGroup_%1").arg(i));
        auto* c = new QComboBox(frame);
        c->setObjectName(QStringLiteral("cboAction_%1").arg(i));
        cboAction[std::size_t(i)] = c;
        fl->addRow(l, c);
        // Connected before the boxes have entries, so filling them raises this signal too;
        // loading_ makes SetChanged ignore it.
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    }
    layout->addWidget(frame);
    const ApplyButtons buttons = AddApplyButtons(this, layout, QStringLiteral("cmdOk"), [this] { SetNotChanged(); });
    // Taken over before LoadGroupWindow runs, because its last callback ends in SetNotChanged,
    // which uses cmdApply.
    cmdOk = buttons.ok;
    cmdCancel = buttons.cancel;
    cmdApply = buttons.apply;

    LoadGroupWindow(
        this, kModule, QStringLiteral("Loading Force Time Group Settings..."), loading_,
        [this] {
            Attempt({kModule, "FillComboBoxes"}, [&] {
                const QStringList entries = ForceActionEntries(Ctx().config.CurSystemType, Ctx().config.CurFileVersion);
                for (QComboBox* c : cboAction) {
                    c->clear();
                    c->addItems(entries);
                }
            });
            // Comes after the boxes are filled, since LoadData looks for the stored numbers among
            // their entries.
            Attempt({kModule, "LoadData"}, [&] { LoadData(); });
        },
        [this] { SetNotChanged(); });
}

void frmForceGroup::LoadData()
{
    const std::array<int, 8> tones = ReadForcedTones();
    for (int i = 0; i < 8; ++i) {
        QComboBox* c = cboAction[std::size_t(i)];
        // The first entry stands in when no entry has the stored number; an empty box gets -1, no
        // selection.
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
        for (int k = 0; k < c->count(); ++k)
            if (EntryNumber(c->itemText(k)) == tones[std::size_t(i)]) {
                c->setCurrentIndex(k);
                break;
            }
    }
}

// Answers true when there is nothing to store. After a failed store the changed mark and the Apply
// button stay as they were, so the edits can be stored again.
bool frmForceGroup::SaveData()
{
    if (!InfoChanged())
        return true;
    std::array<int, 8> tones{};
    for (int i = 0; i < 8; ++i)
        tones[std::size_t(i)] = EntryNumber(cboAction[std::size_t(i)]->currentText());
    if (!StoreEdits({kModule, "SaveData"}, [&] { WriteForcedTones(tones); }))
        return false;
    SetNotChanged();
    Ctx().config.DataChanged = true;
    return true;
}

void frmForceGroup::SetChanged()
{
    if (loading_)
        return;
    SetInfoChanged(true);
    cmdApply->setEnabled(true);
    Ctx().mainWindow->SetSavePossible(true);
}

void frmForceGroup::SetNotChanged()
{
    SetInfoChanged(false);
    cmdApply->setEnabled(false);
}

void frmForceGroup::showEvent(QShowEvent* event)
{
    EditorWindow::showEvent(event);
    PlaceInMainWindow(this, placed_);
}

} // namespace qmb
