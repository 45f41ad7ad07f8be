/*
 * Edits the system ID and, where the system is not enhanced, the system type. IsEnhanced is
 * settled once in the constructor and then steers which keys the ID box takes, whether the type
 * list is shown, and how the ID is completed, checked and stored. Saving runs in a fixed order:
 * complete the ID, check it, show it, store it.
 */
#include "editors/features/ui/frmQuoSystemInfo.h"

#include "core/Capabilities.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/FocusWatch.h"
#include "core/ui/TextBoxRules.h"
#include "editors/features/FeatureTables.h"
#include "editors/features/OptionSettings.h"
#include "editors/features/ui/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qmb
{

frmQuoSystemInfo::frmQuoSystemInfo(QWidget* parent)
    : OptionWindow("frmQuoSystemInfo", QStringLiteral("System Information"), parent)
{
    Frame1 = NamedFrame(this, "Frame1", "");
    auto* grid = new QGridLayout(Frame1);
    lblType = NamedLabel(Frame1, "lblType", "System Type:");
    cboSystemType = NamedList(Frame1, "cboSystemType");
    lblID = NamedLabel(Frame1, "lblID", "System ID:");
    txtID = NamedText(Frame1, "txtID", 8);
    grid->addWidget(lblType, 0, 0);
    grid->addWidget(cboSystemType, 0, 1);
    grid->addWidget(lblID, 1, 0);
    grid->addWidget(txtID, 1, 1);
    body()->addWidget(Frame1);

    connect(cboSystemType, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
    connect(txtID, &QLineEdit::textChanged, this, [this] { SetChanged(); });
    WatchFocus(
        txtID, [this] { txtID->selectAll(); }, nullptr);

    const ConfigState& c = Ctx().config;
    // Found before LoadWindow is called, because both the key filter and the loading step depend
    // on it.
    IsEnhanced = SysEnhanced(c.CurSystemType, c.CurFileVersion);
    if (IsEnhanced)
        KeepCharacters(txtID, SystemIdCharAllowed);
    else
        DigitKeysOnly(txtID);

    LoadWindow(QStringLiteral("Loading System Information..."), [this, grid] {
        cboSystemType->addItems({QStringLiteral("Standard"), QStringLiteral("Airport")});
        cboSystemType->setCurrentIndex(-1);
        if (IsEnhanced) {
            // The ID row stands alone at the top of the frame.
            lblType->hide();
            cboSystemType->hide();
            grid->setRowStretch(2, 1);
        }
        const MiscRow m = ReadMisc();
        // Only 0 and 1 have an entry; another stored value, such as 2, leaves the list blank
        // instead of showing a wrong type.
        cboSystemType->setCurrentIndex(m.SystemType >= 0 && m.SystemType < 2 ? m.SystemType : -1);
        txtID->setText(m.SystemID);
    });
}

bool frmQuoSystemInfo::SaveData()
{
    if (!InfoChanged())
        return true;
    // The check is made on the completed ID, not on the raw text, and the same completed string is
    // later shown and stored.
    const QString s = CompleteSystemId(txtID->text(), IsEnhanced);
    const SystemIdCheck check = CheckSystemId(s, IsEnhanced);
    // A refused ID is not stored: the user is told whether length or content is at fault, the
    // cursor returns to the box, and false reports that nothing was saved.
    if (check != SystemIdCheck::Ok) {
        MsgBox(check == SystemIdCheck::BadLength ? QStringLiteral("The System ID must have a length of 8.")
                                                 : QStringLiteral("The System ID is invalid.  Use digits only."),
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Invalid ID"));
        txtID->setFocus();
        return false;
    }
    // The former value is put back rather than plain false, so a fill already under way would stay
    // marked as one.
    const bool wasFilling = filling_;
    filling_ = true; // showing the completed ID is no edit
    txtID->setText(s);
    filling_ = wasFilling;
    const int type = cboSystemType->currentIndex();
    return FinishSave(StoreEdits({module(), "SaveData"}, [&] { StoreSystemInfo(IsEnhanced, type, s); }));
}

} // namespace qmb
