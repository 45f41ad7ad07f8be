/*
 * Shows the modem commands kept in a table chosen by the link's speed, lets the user add, edit and
 * delete them, and, where the opener allows it, sends one to the modem. The grid repeats the
 * table's rows and hides each row's id in its third column; edits and deletions go to the table by
 * that id, and the grid changes only after the table has. The edit dialog takes and returns an
 * entry through ModemName and ModemCommand, an empty name meaning there is nothing to store.
 * Openers read steps_ignored after exec.
 */
#include "connect/ui/frmRemoteCommands.h"

#include "connect/ModemCommands.h"
#include "link/ui/frmConnectPass.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qmb
{

namespace
{

constexpr const char* kList = "frmRemoteCommands";
constexpr const char* kEdit = "frmRemoteEdit";
// The room of the grid's columns, in average characters, before their texts ask for more.
constexpr int kModemChars = 30;
constexpr int kCommandChars = 50;

QString gridCell(const QTableWidget* grid, int row, int column)
{
    // A cell that was never given an item is null in QTableWidget and reads as empty text.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void appendRow(QTableWidget* grid, const ModemCommandRow& r)
{
    // The three cells are set by row number, which relies on the grid not sorting itself: with
    // sorting on, setting the first cell could move the row before the others are filled. The id
    // travels as text, 17 as "17", and is turned back with toLongLong.
    const int n = grid->rowCount();
    grid->insertRow(n);
    grid->setItem(n, 0, new QTableWidgetItem(r.modem));
    grid->setItem(n, 1, new QTableWidgetItem(r.command));
    grid->setItem(n, 2, new QTableWidgetItem(QString::number(r.id)));
}

QPushButton* commandButton(QWidget* owner, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), owner);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and one with the focus would
    // then take Enter away from the default button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

namespace
{
// On a screen narrower than a grid's columns, the grid scrolls them in its
// own frame beside the window's commands, rather than widening the window.
void KeepGridOnScreen(QWidget* window, QTableWidget* grid)
{
    if (!window->layout())
        return;
    // Brings the layout up to date first, so that the minimum width read next includes the latest
    // column widths.
    window->layout()->activate();
    // What the window needs apart from the grid. With a window minimum of 900, a grid minimum of
    // 700 and 800 on the screen, besides is 200 and room is 600, so the grid's minimum drops to
    // 600 and the window fits.
    const int besides = window->layout()->totalMinimumSize().width() - grid->minimumWidth();
    const int room = RoomOnScreen(window).width() - besides;
    // A grid that fits is left alone. The grid's own size hint is the floor, even where room is
    // smaller or negative.
    if (grid->minimumWidth() > room)
        grid->setMinimumWidth(std::max(room, grid->minimumSizeHint().width()));
}
} // namespace

// ---------------------------------------------------------------- edit dialog

frmRemoteEdit::frmRemoteEdit(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmRemoteEdit"));
    setWindowTitle(QStringLiteral("Edit Modem Command"));
    setModal(true);
    UseOwnerIcon(this);
    auto* frame = new QGroupBox(this);
    Label1 = new QLabel(QStringLiteral("Modem:"), frame);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtModem = new QLineEdit(frame);
    txtModem->setObjectName(QStringLiteral("txtModem"));
    // QLineEdit applies the limit to text set from code as well as to typing. Form_Load also sizes
    // the box by it.
    txtModem->setMaxLength(60);
    SelectAllOnFocus(txtModem);
    Label2 = new QLabel(QStringLiteral("Command:"), frame);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtCommand = new QLineEdit(frame);
    txtCommand->setObjectName(QStringLiteral("txtCommand"));
    txtCommand->setMaxLength(255);
    SelectAllOnFocus(txtCommand);
    auto* form = new QFormLayout(frame);
    form->addRow(Label1, txtModem);
    form->addRow(Label2, txtCommand);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(OkCancelRow(this, cmdOK, cmdCancel));
    connect(cmdOK, &QPushButton::clicked, this, &frmRemoteEdit::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmRemoteEdit::cmdCancel_Click);
}

void frmRemoteEdit::showEvent(QShowEvent* event)
{
    // Runs at show time rather than in the constructor, because the opener fills ModemName and
    // ModemCommand between the two.
    Form_Load();
    QDialog::showEvent(event);
}

void frmRemoteEdit::Form_Load()
{
    Attempt({kEdit, "Form_Load"}, [&] {
        txtModem->setText(ModemName);
        txtCommand->setText(ModemCommand);
        // The window takes the width of the entry it opens on, in the font in use.
        // A modem's name of its greatest length shows whole.
        FitBoxToText(txtModem, txtModem->maxLength());
        FitBoxToText(txtCommand, kCommandChars);
        resize(sizeHint());
        CenterScreen(this);
        txtModem->setFocus();
    });
}

void frmRemoteEdit::cmdOK_Click()
{
    Attempt({kEdit, "cmdOK_Click"}, [&] {
        // A failed check leaves the dialog open, with the focus on the field at fault. After a
        // good one the texts returned by the check are kept, not the raw contents of the boxes.
        const ModemCommandCheck c = CheckModemCommand(txtModem->text(), txtCommand->text());
        if (!c.ok) {
            MsgBox(c.message, MsgButtons::OK, MsgIcon::Exclamation, c.title);
            (c.commandField ? txtCommand : txtModem)->setFocus();
            return;
        }
        ModemName = c.modem;
        ModemCommand = c.command;
        accept();
    });
}

void frmRemoteEdit::cmdCancel_Click()
{
    // The openers look at the name and not at the result of exec, so an empty name is what tells
    // them the edit was canceled.
    ModemName.clear();
    ModemCommand.clear();
    // The base version has to be named: the override below calls this handler, and a plain
    // reject() would recurse without end.
    QDialog::reject();
}

void frmRemoteEdit::reject()
{
    // Esc and the close box arrive here, and so clear the entry just as Cancel does.
    cmdCancel_Click();
}

// ---------------------------------------------------------------- list and console

frmRemoteCommands::frmRemoteCommands(QWidget* owner, bool allowEnter) : QDialog(owner), AllowEnter(allowEnter)
{
    setObjectName(QStringLiteral("frmRemoteCommands"));
    setWindowTitle(QStringLiteral("Remote Commands"));
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Command:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtCommand = new QLineEdit(this);
    txtCommand->setObjectName(QStringLiteral("txtCommand"));
    SelectAllOnFocus(txtCommand);
    cmdEnter = commandButton(this, "cmdEnter", "E&nter");
    grid1 = new QTableWidget(0, 3, this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid1->verticalHeader()->setVisible(false);
    grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets eventFilter see the grid's keys before the grid does.
    grid1->installEventFilter(this);
    cmdEdit = commandButton(this, "cmdEdit", "&Edit");
    cmdAdd = commandButton(this, "cmdAdd", "&Add");
    cmdDelete = commandButton(this, "cmdDelete", "&Delete");
    cmdHelp = commandButton(this, "cmdHelp", "&Help");
    cmdClose = commandButton(this, "cmdClose", "&Close");
    // Close is the default and the cancel commandButton: Enter anywhere presses it.
    cmdClose->setDefault(true);

    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(Label2);
    commandRow->addWidget(txtCommand, 1);
    commandRow->addWidget(cmdEnter);
    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addLayout(commandRow);
    left->addWidget(grid1, 1);
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {cmdEdit, cmdAdd, cmdDelete, cmdHelp, cmdClose})
        right->addWidget(b);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    // Its size comes from its list and commands (Form_Load), no larger than the screen.

    connect(cmdClose, &QPushButton::clicked, this, &frmRemoteCommands::cmdClose_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmRemoteCommands::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmRemoteCommands::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmRemoteCommands::cmdDelete_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmRemoteCommands::cmdHelp_Click);
    connect(cmdEnter, &QPushButton::clicked, this, &frmRemoteCommands::cmdEnter_Click);
    // Clicking the row that is already current changes no current cell, so this connection is what
    // copies its command again, for example after the user has typed over it.
    connect(grid1, &QTableWidget::cellClicked, this, &frmRemoteCommands::grid1_Click);
    connect(grid1, &QTableWidget::cellDoubleClicked, this, &frmRemoteCommands::cmdEdit_Click);
    // Covers moves by keyboard as well: the command line follows the current row, and the whole
    // row is selected.
    connect(grid1, &QTableWidget::currentCellChanged, this, [this] {
        grid1_Click();
        SelectCurrentRow();
    });
    Form_Load();
}

void frmRemoteCommands::Form_Load()
{
    Attempt({kList, "Form_Load"}, [&] {
        CenterScreen(this);
        UseOwnerIcon(this);
        steps_ignored = false;
        // Chosen once. Later additions, edits and deletions go to this same table, even if the
        // link's speed changes while the window is open.
        TableName = ModemTableFor(Ctx().link.CommBaudRate);
        Label2->setVisible(AllowEnter);
        txtCommand->setVisible(AllowEnter);
        cmdEnter->setVisible(AllowEnter);
        Label1->setText(AllowEnter
                            ? QStringLiteral("Type modem command or select it from the list below and press 'Enter'.")
                            : QStringLiteral("The following commands can be used to setup your remote modem:"));
        grid1->setHorizontalHeaderLabels({QStringLiteral("Modem"), QStringLiteral("Command"), QString()});
        grid1->setColumnHidden(2, true);
        // The rows must be in place before the widths below are worked out from their texts.
        FillGrid();
        // One line a row: the columns take the longest modem name and
        // command in the font in use, and the grid shows them whole.
        grid1->setWordWrap(false);
        FitColumnsToText(grid1, {kModemChars, kCommandChars});
        KeepColumnsInView(grid1);
        KeepGridOnScreen(this, grid1);
        GrowToContents(this);
        // No larger than the screen: on a small one the window scrolls.
        FitToScreen(this);
    });
}

bool frmRemoteCommands::dataRowCurrent() const
{
    // QTableWidget reports row -1 when no cell is current, as in an empty list.
    return grid1->currentRow() >= 0 && grid1->currentRow() < grid1->rowCount();
}

void frmRemoteCommands::FillGrid()
{
    Attempt({kList, "FillGrid"}, [&] {
        // Keeps currentCellChanged from firing during the refill, so the command line is not
        // overwritten; the row is therefore selected by hand below. The view still updates, since
        // the grid's model has signals of its own.
        const QSignalBlocker block(grid1);
        grid1->setRowCount(0);
        for (const ModemCommandRow& r : ModemCommandRows(TableName))
            appendRow(grid1, r);
        // A modem's name and command read on one line in the font in use.
        WidenColumnsToItems(grid1);
        KeepColumnsInView(grid1);
        KeepGridOnScreen(this, grid1);
        // Row -1 leaves an empty list without a current cell, which dataRowCurrent then reports.
        grid1->setCurrentCell(grid1->rowCount() > 0 ? 0 : -1, 0);
    });
    SelectCurrentRow();
    GrowToContents(this);
}

void frmRemoteCommands::SelectCurrentRow()
{
    Attempt({kList, "SelectCurrentRow"}, [&] {
        if (dataRowCurrent())
            grid1->selectRow(grid1->currentRow());
        else
            grid1->clearSelection();
    });
}

void frmRemoteCommands::grid1_Click()
{
    Attempt({kList, "grid1_Click"}, [&] {
        // Without a current row the typed command stays as it is.
        if (dataRowCurrent())
            txtCommand->setText(gridCell(grid1, grid1->currentRow(), 1));
    });
}

bool frmRemoteCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Only the grid's Delete key removes a row; in the command line the key still edits text.
    // Returning true keeps the key from the grid.
    if (watched == grid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        cmdDelete_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmRemoteCommands::cmdClose_Click()
{
    // Leaving by Close, Esc or the close box counts as passing over the step, even if commands
    // were added or edited. Only a completed run in cmdEnter_Click leaves by another way.
    steps_ignored = true;
    // done is used because reject is overridden to call this handler.
    done(Rejected);
}

void frmRemoteCommands::reject()
{
    cmdClose_Click();
}

void frmRemoteCommands::cmdAdd_Click()
{
    Attempt({kList, "cmdAdd_Click"}, [&] {
        frmRemoteEdit dlg(this);
        dlg.exec();
        if (dlg.ModemName.isEmpty())
            return;
        const qint64 id = AddModemCommand(TableName, dlg.ModemName, dlg.ModemCommand);
        // No id means no stored row, so the grid is not given one either.
        if (id <= 0)
            return;
        // Adding a row must not replace what stands in the command line.
        const QSignalBlocker block(grid1);
        appendRow(grid1, {id, dlg.ModemName, dlg.ModemCommand});
        // The first row of an empty list becomes current, so that Edit and Delete have something
        // to work on. Otherwise the current row stays where it was, not on the new one.
        if (grid1->currentRow() < 0)
            grid1->setCurrentCell(0, 0);
    });
    SelectCurrentRow();
    cmdAdd->setFocus();
}

void frmRemoteCommands::cmdEdit_Click()
{
    if (!dataRowCurrent())
        return;
    Attempt({kList, "cmdEdit_Click"}, [&] {
        const int row = grid1->currentRow();
        const QString modem = gridCell(grid1, row, 0);
        const QString command = gridCell(grid1, row, 1);
        const qint64 id = gridCell(grid1, row, 2).toLongLong();
        frmRemoteEdit dlg(this);
        dlg.ModemName = modem;
        dlg.ModemCommand = command;
        dlg.exec();
        // Nothing is written after Cancel or when both texts come back unchanged.
        if (dlg.ModemName.isEmpty() || (dlg.ModemName == modem && dlg.ModemCommand == command))
            return;
        if (UpdateModemCommand(TableName, id, dlg.ModemName, dlg.ModemCommand)) {
            // The items can be used without a null test because appendRow gives each row all its
            // cells.
            grid1->item(row, 0)->setText(dlg.ModemName);
            grid1->item(row, 1)->setText(dlg.ModemCommand);
        }
    });
    SelectCurrentRow();
    cmdEdit->setFocus();
}

void frmRemoteCommands::cmdDelete_Click()
{
    if (!dataRowCurrent())
        return;
    Attempt({kList, "cmdDelete_Click"}, [&] {
        const int row = grid1->currentRow();
        if (MsgBox(DeleteModemCommandQuestion(gridCell(grid1, row, 0)), MsgButtons::YesNo, MsgIcon::Exclamation,
                   QStringLiteral("Delete Command"), 1) != MsgAnswer::Yes)
            return;
        // The row number is not used after this, since removal moves the rows below up by one.
        // SelectCurrentRow then selects whichever row the grid has made current.
        if (DeleteModemCommand(TableName, gridCell(grid1, row, 2).toLongLong()))
            grid1->removeRow(row);
    });
    SelectCurrentRow();
}

void frmRemoteCommands::cmdHelp_Click()
{
    Attempt({kList, "cmdHelp_Click"}, [&] {
        MsgBox(ModemCommandHelp(Ctx().link.CommBaudRate), MsgButtons::OK, MsgIcon::None,
               Ctx().build.ToolTitle + QStringLiteral(" - Help"));
    });
}

void frmRemoteCommands::setControlsEnabled(bool on)
{
    // The controls rather than the window, so that the questions of a run,
    // which this window may own, stay usable.
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtCommand, cmdEnter, grid1, cmdEdit, cmdAdd, cmdDelete, cmdHelp, cmdClose})
        w->setEnabled(on);
}

void frmRemoteCommands::cmdEnter_Click()
{
    // The Enter button is hidden in this case; the test also stops a direct call.
    if (!AllowEnter)
        return;
    // Decided inside the Attempt but acted on after it, when the controls are enabled again.
    bool close = false;
    BusyPointer pointer;
    Attempt({kList, "cmdEnter_Click"}, [&] {
        setControlsEnabled(false);
        const QString text = txtCommand->text().trimmed();
        if (text.isEmpty()) {
            MsgBox(QStringLiteral("Please type a command or select it from the list below."), MsgButtons::OK,
                   MsgIcon::Information, QStringLiteral("Modem Commands"));
            // Has to come before setFocus, as a disabled field cannot take the focus.
            setControlsEnabled(true);
            txtCommand->setFocus();
            return;
        }
        pointer.on();
        ShowStatus(QStringLiteral("Sending commands to modem..."));
        const ConsoleRun run = RunModemCommands(text);
        ShowStatus(QStringLiteral("Ready"));
        pointer.off();
        setControlsEnabled(true);
        // If not everything was sent, the window stays open with the command still in the line. If
        // all was sent but something was skipped, it closes with steps_ignored set. If nothing was
        // skipped, steps_ignored keeps the false given by Form_Load.
        if (run.allSent) {
            if (!run.noneSkipped)
                steps_ignored = true;
            close = true;
        }
    });
    // Repeated for a run that ended before reaching the same call above; otherwise the window
    // would be left with nothing to press.
    setControlsEnabled(true);
    if (close)
        done(Accepted);
}

} // namespace qmb
