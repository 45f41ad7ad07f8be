/*
 * Offers the time-out as a list of numbers and saves the chosen one. Loading and saving both
 * exchange the list position, not the number shown: position 0 is 1 and position 9 is 10.
 */
#include "editors/features/ui/frmQueueTimeout.h"

#include "core/StoreEdits.h"
#include "editors/features/FeatureTables.h"
#include "editors/features/OptionSettings.h"
#include "editors/features/ui/Controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qmb
{

frmQueueTimeout::frmQueueTimeout(QWidget* parent)
    : OptionWindow("frmQueueTimeout", QStringLiteral("Queue Timeout"), parent)
{
    auto* frame = NamedFrame(this, "Frame1", "");
    auto* row = new QHBoxLayout(frame);
    row->addWidget(NamedLabel(frame, "Label1", "Timeout Value:"));
    cboTimeout = NamedList(frame, "cboTimeout");
    row->addWidget(cboTimeout);
    // However large the window, the row reads from the top left.
    row->addStretch();
    body()->addWidget(frame, 0, Qt::AlignTop);
    connect(cboTimeout, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });

    LoadWindow(QStringLiteral("Loading Queue Timeout..."), [this] {
        for (int i = 1; i <= kQueueTimeoutMax; ++i)
            cboTimeout->addItem(QString::number(i));
        // Qt selects the first entry added by itself, so the list is cleared before the stored
        // position is applied.
        cboTimeout->setCurrentIndex(-1);
        cboTimeout->setCurrentIndex(LoadQueueTimeoutPos());
    });
}

// An unchanged window reports success without writing; otherwise the result of the store is passed
// on to FinishSave.
bool frmQueueTimeout::SaveData()
{
    if (!InfoChanged())
        return true;
    const int pos = cboTimeout->currentIndex();
    return FinishSave(StoreEdits({module(), "SaveData"}, [&] { StoreQueueTimeout(pos); }));
}

} // namespace qmb
