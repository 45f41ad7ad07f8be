/*
 * Shows one check box per group and stores the set of marks for one board and point. The caller
 * sets the board and point first, then calls Form_Load, which reads the marks and builds the list;
 * SaveData collects the boxes in list order and writes them in one store edit. Each item also
 * keeps its last known mark as hidden data, which is how a real change of mark is told from other
 * item changes.
 */
#include "editors/stations/ui/frmStationGroups.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/ui/WindowUtil.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

frmStationGroups::frmStationGroups(GroupKind kind, QWidget* parent)
    : StationDialog(parent, kind == GroupKind::Audio ? "frmAudioGr" : "frmTimeGr",
                    kind == GroupKind::Audio ? QStringLiteral("Audio Groups") : QStringLiteral("Time Groups")),
      kind_(kind)
{
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    body->addWidget(List1);
    auto* side = new QVBoxLayout;
    cmdAll = new QPushButton(QStringLiteral("&All"), this);
    cmdAll->setObjectName(QStringLiteral("cmdAll"));
    cmdAll->setAutoDefault(false);
    cmdNone = new QPushButton(QStringLiteral("&None"), this);
    cmdNone->setObjectName(QStringLiteral("cmdNone"));
    cmdNone->setAutoDefault(false);
    side->addWidget(cmdAll);
    side->addWidget(cmdNone);
    side->addStretch();
    body->addLayout(side);
    layout->addLayout(body);
    addButtons(layout);
    connect(cmdAll, &QPushButton::clicked, this, [this] {
        Attempt({module_, "cmdAll_Click"}, [&] { markAll(true); });
    });
    connect(cmdNone, &QPushButton::clicked, this, [this] {
        Attempt({module_, "cmdNone_Click"}, [&] { markAll(false); });
    });
    // Only a change of a check mark counts as an edit, not a change of text or colour.
    connect(List1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const bool checked = item->checkState() == Qt::Checked;
        if (item->data(Qt::UserRole).toBool() == checked)
            return;
        // Setting the data makes the list report the item as changed again; by then the data
        // equals the mark, so the nested call stops at the test above.
        item->setData(Qt::UserRole, checked);
        SetChanged();
    });
}

void frmStationGroups::Form_Load()
{
    loading_ = true;
    Attempt({module_, "Form_Load"}, [&] {
        CenterScreen(this);
        count_ = GroupCount(kind_, Ctx().config.CurSystemType);
        List1->clear();
        const std::vector<bool> marks = ReadGroupMarks(kind_, board_, point_, count_);
        for (int i = 0; i < count_; ++i) {
            auto* item = new QListWidgetItem(QStringLiteral("Group %1").arg(i + 1));
            const bool on = marks[std::size_t(i)];
            // Data and check state are set before the item joins the list, so the list reports no
            // change for them.
            item->setData(Qt::UserRole, on);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            List1->addItem(item);
        }
        // The audio list opens with its first row chosen, the time list with none.
        if (kind_ == GroupKind::Audio && count_ > 0)
            List1->setCurrentRow(0);
    });
    InfoChanged = false;
    loading_ = false;
}

void frmStationGroups::markAll(bool on)
{
    // Touching just the boxes that differ means that pressing All on a full list reports no edit.
    for (int i = 0; i < List1->count(); ++i)
        if ((List1->item(i)->checkState() == Qt::Checked) != on)
            List1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    if (List1->count() > 0)
        List1->setCurrentRow(0);
}

bool frmStationGroups::SaveData()
{
    std::vector<bool> marks;
    // The position in the vector is the group number less one: entry 0 is Group 1.
    for (int i = 0; i < count_ && i < List1->count(); ++i)
        marks.push_back(List1->item(i)->checkState() == Qt::Checked);
    return StoreEdits({module_, "SaveData"}, [&] { WriteGroupMarks(kind_, board_, point_, marks); });
}

} // namespace qmb
