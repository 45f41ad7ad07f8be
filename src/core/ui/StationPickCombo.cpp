/*
 * Fills station combos, ties each to a label telling more about its current entry, and builds a
 * small report dialog. The number shown is an entry's text and the ID its data; PickLabel turns
 * that ID into the label's text. Rows have to be added and combos linked before they are filled,
 * because the label's room and text both come from signals sent as entries arrive or the current
 * one changes.
 */
#include "core/ui/StationPickCombo.h"

#include <QComboBox>

#include <QDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qmb
{

void FillPickCombo(QComboBox* combo, const std::vector<StationPick>& picks)
{
    combo->clear();
    for (const StationPick& p : picks)
        combo->addItem(QString::number(p.DArchStn), p.DArchID);
}

// Undoes FillPickCombo, so the text has to stay a plain number: one that does not parse comes back
// as 0.
std::vector<StationPick> PicksOf(const QComboBox* combo)
{
    std::vector<StationPick> out;
    for (int i = 0; i < combo->count(); ++i)
        out.push_back({combo->itemText(i).toInt(), combo->itemData(i).toInt()});
    return out;
}

void FillPickCombos(std::initializer_list<QComboBox*> combos, const std::vector<StationPick>& picks)
{
    for (QComboBox* c : combos) {
        FillPickCombo(c, picks);
        // Without picks the list is left empty with no current entry, for which ShowPickLabel
        // gives empty text.
        if (!picks.empty())
            c->setCurrentIndex(0);
    }
}

void ShowPickLabel(QComboBox* combo, QLabel* label)
{
    label->setText(combo->currentIndex() < 0 ? QString() : PickLabel(combo->currentData().toInt()));
}

void AddPickRow(QFormLayout* form, const char* labelName, const QString& caption, QComboBox* combo, QLabel* label)
{
    // The label keeps room for the longest text any entry gives it (a
    // two-digit card or point is wider), so choosing a station never
    // squeezes the row.
    auto reserve = [combo, label](const QModelIndex& parent, int first, int last) {
        // Only top-level rows are entries of the combo; itemData(i) would read the wrong ones for
        // rows under a parent.
        if (parent.isValid())
            return;
        const QFontMetrics fm = label->fontMetrics();
        // Starting from the present minimum lets the room only grow: refilling with shorter texts
        // does not narrow the label. Entries added before the connection below are not measured.
        int widest = label->minimumWidth();
        for (int i = first; i <= last; ++i)
            widest = std::max(widest, fm.horizontalAdvance(PickLabel(combo->itemData(i).toInt())));
        label->setMinimumWidth(widest);
    };
    QObject::connect(combo->model(), &QAbstractItemModel::rowsInserted, label, reserve);
    auto* row = new QHBoxLayout;
    row->addWidget(combo);
    row->addWidget(label, 1);
    auto* cap = new QLabel(caption);
    cap->setObjectName(QLatin1String(labelName));
    form->addRow(cap, row);
}

void FollowPicks(QComboBox* lead, QLabel* leadLabel, QComboBox* follower, QLabel* followerLabel)
{
    // Links by position, not by ID, so both lists need the same order. Moving the lead to index 3
    // moves the follower to 3; the follower may then go to 5 alone, as nothing links it back. An
    // index of -1, as when the lead is cleared, leaves the follower where it is.
    QObject::connect(lead, &QComboBox::currentIndexChanged, leadLabel, [=](int i) {
        ShowPickLabel(lead, leadLabel);
        if (i >= 0)
            follower->setCurrentIndex(i);
    });
    QObject::connect(follower, &QComboBox::currentIndexChanged, followerLabel,
                     [=] { ShowPickLabel(follower, followerLabel); });
    // Choosing the lead's entry again, unchanged, still moves the follower back to it.
    QObject::connect(lead, &QComboBox::activated, follower, [=](int i) {
        if (i >= 0)
            follower->setCurrentIndex(i);
    });
}

// The widgets are made without a parent and pass to the dialog through its layout, so the returned
// pointers last only as long as the dialog. It must not have a layout yet.
StationReportControls BuildStationReport(QDialog* dialog)
{
    StationReportControls c;
    auto* outer = new QVBoxLayout(dialog);
    c.Label1 = new QLabel;
    c.Label1->setObjectName(QStringLiteral("Label1"));
    c.Label2 = new QLabel;
    c.Label2->setObjectName(QStringLiteral("Label2"));
    c.Label1->setAlignment(Qt::AlignCenter);
    c.Label2->setAlignment(Qt::AlignCenter);
    c.lstStations = new QListWidget;
    c.lstStations->setObjectName(QStringLiteral("lstStations"));
    QFont mono(QStringLiteral("Liberation Mono"));
    // Has Qt look for another fixed-width font where the named family is not installed, which
    // keeps columns in the list aligned.
    mono.setStyleHint(QFont::Monospace);
    c.lstStations->setFont(mono);
    c.cmdOK = new QPushButton(QStringLiteral("&OK"));
    c.cmdOK->setObjectName(QStringLiteral("cmdOK"));
    c.cmdOK->setDefault(true);
    outer->addWidget(c.Label1);
    outer->addWidget(c.Label2);
    outer->addWidget(c.lstStations);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(c.cmdOK);
    buttons->addStretch();
    outer->addLayout(buttons);
    QObject::connect(c.cmdOK, &QPushButton::clicked, dialog, &QDialog::accept);
    return c;
}

} // namespace qmb
