/*
 * Builds two conflict dialogs on a common base that lays out the texts, the edited row and the
 * list of clashes. The base leaves an empty widget at the bottom, and each derived constructor
 * puts its own buttons there. The caller fills the list through the base, and one of the two
 * dialogs also keeps a yes/no answer to be read after closing.
 */
#include "core/ui/frmConflicts.h"

#include "core/ErrorReport.h"
#include "core/Utility.h"
#include "core/ui/WindowUtil.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

// Station 7 with code 234 gives two blanks, 7, a tab and 234, so the numbers line up in the list's
// fixed-width font.
QString ConflictLine(const ArchConflict& c)
{
    return PadLeft(QString::number(c.StnNum), 3) + QLatin1Char('\t') + c.Arch;
}

ConflictDialog::ConflictDialog(QWidget* parent, const char* name, const QString& title, const QString& top,
                               const QString& closing)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
    const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* layout = new QVBoxLayout(this);
    auto* topText = new QLabel(top, this);
    topText->setAlignment(Qt::AlignCenter);
    topText->setWordWrap(true);
    layout->addWidget(topText);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Stn"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("#"), this), 0, 1);
    lblStation = new QLabel(QStringLiteral("Stn"), this);
    lblStation->setObjectName(QStringLiteral("lblStation"));
    lblStation->setFrameShape(QFrame::Box);
    // A label does not paint its own background by default; without this the white set in the
    // palette below would not show.
    lblStation->setAutoFillBackground(true);
    lblStation->setFont(mono);
    QPalette pal = lblStation->palette();
    pal.setColor(QPalette::Window, Qt::white);
    lblStation->setPalette(pal);
    // Like the station label, this starts with a placeholder text; both are public so that the
    // real values can be put in from outside.
    lblArchnum = new QLabel(QStringLiteral("Arch"), this);
    lblArchnum->setObjectName(QStringLiteral("lblArchnum"));
    lblArchnum->setFont(mono);
    grid->addWidget(lblStation, 1, 0);
    grid->addWidget(lblArchnum, 1, 1);
    layout->addLayout(grid);

    layout->addWidget(new QLabel(QStringLiteral("Conflicts :"), this));
    lstConflict = new QListWidget(this);
    lstConflict->setObjectName(QStringLiteral("lstConflict"));
    lstConflict->setFont(mono);
    lstConflict->setSortingEnabled(true);
    layout->addWidget(lstConflict);

    auto* closingText = new QLabel(closing, this);
    closingText->setAlignment(Qt::AlignCenter);
    closingText->setWordWrap(true);
    layout->addWidget(closingText);
    // Has no layout yet: the derived constructor must install one, which it can do because this
    // constructor has already finished by then.
    buttonRow = new QWidget(this);
    layout->addWidget(buttonRow);
    UseOwnerIcon(this);
}

void ConflictDialog::InitConflicts(const std::vector<ArchConflict>& list, int count)
{
    Attempt({"frmConflicts", "InitConflicts"}, [&] {
        lstConflict->clear();
        // A count of zero or less leaves the list empty, with no current row.
        if (count < 1)
            return;
        // Guards against a count larger than the vector: with count 5 and 3 records only 3 lines
        // are added.
        const int n = std::min<int>(count, int(list.size()));
        for (int i = 0; i < n; ++i)
            lstConflict->addItem(ConflictLine(list[std::size_t(i)]));
        // Done after the loop because the list sorts as lines are added: row 0 is the first line
        // in text order, not necessarily the first record.
        lstConflict->setCurrentRow(0);
    });
}

frmStnConflicts::frmStnConflicts(QWidget* parent)
    : ConflictDialog(parent, "frmStnConflicts", QStringLiteral("Arch Number Conflicts"),
                     QStringLiteral("This Arch Number modification conflicts with existing Arch Numbers."),
                     QStringLiteral("Save this Arch Number and delete Arch Numbers for conflicting stations?"))
{
    auto* row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    cmdYes = new QPushButton(QStringLiteral("&Yes"), buttonRow);
    cmdYes->setObjectName(QStringLiteral("cmdYes"));
    cmdNo = new QPushButton(QStringLiteral("&No"), buttonRow);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    cmdNo->setDefault(true);
    // A dialog's push buttons otherwise become the default while they have the focus. With this
    // off, No stays the default button even after the user tabs to Yes, so Enter does not confirm
    // the deletion by accident.
    cmdYes->setAutoDefault(false);
    row->addStretch();
    row->addWidget(cmdYes);
    row->addWidget(cmdNo);
    row->addStretch();
    connect(cmdYes, &QPushButton::clicked, this, [this] {
        // Set before accept(), so that slots run by the closing already see the answer.
        ConflictResp = true;
        accept();
    });
    connect(cmdNo, &QPushButton::clicked, this, [this] {
        ConflictResp = false;
        reject();
    });
    lstConflict->setFocus();
    CenterScreen(this);
}

frmAdminConflicts::frmAdminConflicts(QWidget* parent)
    : ConflictDialog(parent, "frmAdminConflicts", QStringLiteral("Admin Arch Conflicts"),
                     QStringLiteral("This Arch Number modification conflicts with Admin Arch Numbers."),
                     QStringLiteral("Either change this number or the Admin Arch Numbers."))
{
    auto* row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    cmdOK = new QPushButton(QStringLiteral("&OK"), buttonRow);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    row->addStretch();
    row->addWidget(cmdOK);
    row->addStretch();
    // No answer is stored here, since OK and Escape both just close the dialog.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    lstConflict->setFocus();
    CenterScreen(this);
}

} // namespace qmb
