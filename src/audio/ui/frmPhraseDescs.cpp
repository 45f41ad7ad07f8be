/*
 * Lets the user edit phrase descriptions in a grid and then has data_ update them in timed
 * attempts. The caller fills data_ before the dialog is shown, because the first showEvent loads
 * the grid from it. OK gathers the rows, and if TakeEdits reports a difference, TimerCommand ticks
 * until ticker_ reports an end. During that time working_ blocks editing, cancelling and closing.
 * Grid row 0 is a hidden title row, so phrases start at row 1.
 */
#include "audio/ui/frmPhraseDescs.h"

#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowSizing.h"
#include "startup/Settings.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmPhraseDescs";
const QString kCheckMark = QString(QChar(0x2713));

// The room of the phrase, active and length columns, in average
// characters, before their headings or texts ask for more.
const QList<int> kShortColumnChars{8, 8, 8};

QStringList ColumnTitles()
{
    return {QStringLiteral("Phrase"), QStringLiteral("Active"), QStringLiteral("Length"),
            QStringLiteral("Description")};
}
} // namespace

frmPhraseDescs::frmPhraseDescs(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPhraseDescs"));
    setWindowTitle(QStringLiteral("Edit Phrase Descriptions"));
    auto* layout = new QVBoxLayout(this);
    grdDesc = new QTableWidget(this);
    grdDesc->setObjectName(QStringLiteral("grdDesc"));
    txtDesc = new QLineEdit(this);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    // Stays hidden until the grid editor, which receives it in SetupGrid, needs it for a cell.
    txtDesc->hide();
    layout->addWidget(grdDesc);
    QHBoxLayout* buttons = OkCancelRow(this, cmdOK, cmdCancel);
    layout->addLayout(buttons);
    // Enter belongs to the grid's editor, never to a default button.
    cmdOK->setDefault(false);
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    TimerCommand = new QTimer(this);
    TimerCommand->setObjectName(QStringLiteral("TimerCommand"));
    TimerCommand->setInterval(100);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(TimerCommand, &QTimer::timeout, this, [this] { TimerCommand_Timer(); });
    connect(grdDesc, &QTableWidget::currentCellChanged, this, [this] { grdDesc_RowColChange(); });
    // As wide as the short columns and a description twice the longest
    // one can be, in the font in use.
    grdDesc->setColumnCount(4);
    grdDesc->setHorizontalHeaderLabels(ColumnTitles());
    grdDesc->verticalHeader()->hide();
    FitColumnsToText(grdDesc, kShortColumnChars);
    // Adds the frame on both sides and a vertical scroll bar, so that neither takes room from the
    // description; the loop then adds the columns before it.
    int width = CharsWidth(grdDesc, 2 * kDescMaxChars) + 2 * grdDesc->frameWidth() +
                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdDesc);
    for (int c = 0; c < kColDesc; ++c)
        width += grdDesc->columnWidth(c);
    const QMargins margins = layout->contentsMargins();
    resize(std::max(width + margins.left() + margins.right(), layout->minimumSize().width()), 420);
}

// Loads on the first show only; showing the dialog again keeps the grid and its edits.
void frmPhraseDescs::showEvent(QShowEvent* event)
{
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmPhraseDescs::Form_Load()
{
    pointer_.on();
    // Mutes SetChanged and grdDesc_RowColChange while the grid is being filled, so that loading
    // does not count as an edit.
    loading_ = true;
    Attempt({kModule, "Form_Load"}, [&] {
        TimerCommand->stop();
        TimerCommand->setInterval(100);
        UseOwnerIcon(this);
        data_.Load();
        SetupGrid();
        FillGrid();
    });
    working_ = false;
    ticker_.Reset();
    edited_ = false;
    loading_ = false;
    pointer_.off();
}

void frmPhraseDescs::SetupGrid()
{
    // clear() also removes the header texts but keeps the table's dimensions, so labels, columns
    // and rows are all set again below.
    grdDesc->clear();
    grdDesc->setColumnCount(4);
    grdDesc->setRowCount(1);
    const QStringList titles = ColumnTitles();
    // Row 0 holds the titles; the grid's own header shows them and stays in view.
    for (int c = 0; c < 4; ++c)
        grdDesc->setItem(0, c, new QTableWidgetItem(titles[c]));
    grdDesc->setRowHidden(0, true);
    grdDesc->setHorizontalHeaderLabels(titles);
    grdDesc->verticalHeader()->hide();
    grdDesc->horizontalHeader()->setSectionsClickable(false);
    grdDesc->horizontalHeader()->setStretchLastSection(true);
    FitColumnsToText(grdDesc, kShortColumnChars);
    grdDesc->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDesc->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdDesc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdDesc->verticalHeader()->setMinimumSectionSize(TextRowHeight(grdDesc));

    editor_.Instantiate(grdDesc, txtDesc);
    editor_.SetColumnState(kColPhrase, false, 0);
    editor_.SetColumnState(kColActive, false, 0);
    editor_.SetColumnState(kColLength, false, 0);
    // Only the description column is open for editing; the other three just show data.
    editor_.SetColumnState(kColDesc, true, kDescMaxChars);
    txtDesc->setMaxLength(kDescMaxChars);
    TakeControllerText(txtDesc);
    EditGridHooks hooks;
    // Read each time the hook is called, so the editor sees the current state and not the one at
    // setup.
    hooks.Blocked = [this] { return working_; };
    hooks.GridKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != 46)
            return;
        const int row = grdDesc->currentRow();
        // Skips the title row and a missing selection (-1). A description that is already empty is
        // left alone, so it does not mark the data as changed.
        if (row >= 1 && !CellText(row, kColDesc).isEmpty()) {
            grdDesc->item(row, kColDesc)->setText(QString());
            SetChanged();
        }
    };
    hooks.EditEnded = [this] { EditEnded(); };
    editor_.SetHooks(hooks);
}

// Rebuilds the rows below the titles from data_. Cutting the table to one row first drops the old
// phrases but keeps row 0.
void frmPhraseDescs::FillGrid()
{
    grdDesc->setRowCount(1);
    const std::vector<PhraseDescRow> rows = data_.Rows();
    // One more for the title row: 3 phrases give 4 grid rows, with the phrases in rows 1 to 3.
    grdDesc->setRowCount(static_cast<int>(rows.size()) + 1);
    int r = 1;
    for (const PhraseDescRow& row : rows) {
        auto* phrase = new QTableWidgetItem(QString::number(row.phrase));
        phrase->setTextAlignment(Qt::AlignCenter);
        auto* active = new QTableWidgetItem(row.active ? kCheckMark : QString());
        active->setTextAlignment(Qt::AlignCenter);
        grdDesc->setItem(r, kColPhrase, phrase);
        grdDesc->setItem(r, kColActive, active);
        grdDesc->setItem(r, kColLength, new QTableWidgetItem(row.length));
        grdDesc->setItem(r, kColDesc, new QTableWidgetItem(row.description));
        ++r;
    }
    grdDesc->setCurrentCell(rows.empty() ? 0 : 1, kColDesc);
}

// A cell without an item reads as empty text, so callers need no null check.
QString frmPhraseDescs::CellText(int row, int col) const
{
    const QTableWidgetItem* item = grdDesc->item(row, col);
    return item ? item->text() : QString();
}

void frmPhraseDescs::SetChanged()
{
    if (!loading_)
        edited_ = true;
}

// Cleans the typed text and writes it back only if it differs from the cell's value, so opening
// and leaving a cell does not count as an edit.
void frmPhraseDescs::EditEnded()
{
    Attempt({kModule, "txtDesc_LostFocus"}, [&] {
        const QString text = CleanDescription(txtDesc->text());
        if (text != editor_.GetCurrValue()) {
            editor_.SetGridValue(text);
            SetChanged();
        }
    });
}

// Keeps the current cell in the description column whichever cell is clicked. setCurrentCell
// raises the signal again, but the nested call finds the right column and stops.
void frmPhraseDescs::grdDesc_RowColChange()
{
    if (loading_)
        return;
    Attempt({kModule, "grdDesc_RowColChange"}, [&] {
        if (grdDesc->currentColumn() != kColDesc && grdDesc->currentRow() >= 0)
            grdDesc->setCurrentCell(grdDesc->currentRow(), kColDesc);
    });
}

// Closes at once if nothing differs; otherwise starts the update and leaves the closing to
// TimerCommand_Timer.
void frmPhraseDescs::cmdOK_Click()
{
    if (working_)
        return;
    bool differs = false;
    Attempt({kModule, "cmdOK_Click"}, [&] {
        // Ends an open cell edit before edited_ is tested, because EditEnded is what puts the text
        // into the grid and sets that flag. Otherwise the last text typed could be missed.
        if (editor_.IsEditing())
            editor_.TextLostFocus();
        if (!edited_) {
            data_.TakeEdits({});
            return;
        }
        std::vector<std::pair<int, QString>> rows;
        // Starts at 1 to skip the titles. The phrase number is read back from the first column, so
        // that column must keep holding a plain number.
        for (int r = 1; r < grdDesc->rowCount(); ++r)
            rows.emplace_back(NumberOfText(CellText(r, kColPhrase)), CellText(r, kColDesc));
        // This answer, and not edited_, decides whether an update runs.
        differs = data_.TakeEdits(rows);
    });
    if (differs) {
        SetFormWorking();
        return;
    }
    accept();
}

// Calls the base class's reject by name: the override in this class leads back here, and calling
// it would never end.
void frmPhraseDescs::cmdCancel_Click()
{
    if (working_)
        return;
    edited_ = false;
    QDialog::reject();
}

// Returns straight away; the work happens in timer ticks, so the event loop runs between the
// attempts.
void frmPhraseDescs::SetFormWorking()
{
    working_ = true;
    ticker_.Reset();
    grdDesc->setEnabled(false);
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    pointer_.on();
    TimerCommand->start();
}

// Undoes SetFormWorking and must run before the dialog can close, since done() refuses while
// working_ is set.
void frmPhraseDescs::SetFormNormal()
{
    TimerCommand->stop();
    pointer_.off();
    grdDesc->setEnabled(true);
    cmdOK->setEnabled(true);
    cmdCancel->setEnabled(true);
    ticker_.Reset();
    working_ = false;
}

void frmPhraseDescs::TimerCommand_Timer()
{
    // The timer repeats by itself, so it is stopped for the length of an attempt. It is started
    // again only for another try, which leaves 100 ms between the end of one attempt and the next.
    TimerCommand->stop();
    QString message;
    // Starts as GaveUp, so if the attempt ends without an outcome the window is released with a
    // message and does not stay locked.
    BusyCommandTicker::Outcome outcome = BusyCommandTicker::Outcome::GaveUp;
    Attempt({kModule, "TimerCommand_Timer"},
            [&] { outcome = ticker_.Tick([&] { return data_.UpdateDescriptions(message); }); });
    if (outcome == BusyCommandTicker::Outcome::Again) {
        TimerCommand->start();
        return;
    }
    SetFormNormal();
    // The dialog stays open with edited_ still set, so the user can press OK again or cancel.
    if (outcome == BusyCommandTicker::Outcome::GaveUp) {
        MsgBox(message.isEmpty() ? QStringLiteral("The descriptions could not be updated at this time.") : message,
               MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("System Error"));
        return;
    }
    edited_ = false;
    accept();
}

void frmPhraseDescs::closeEvent(QCloseEvent* event)
{
    if (working_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Sends Escape and the title bar's close button down the same path as the Cancel button.
void frmPhraseDescs::reject()
{
    cmdCancel_Click();
}

// Both accept and reject end here, so the editor and data_ are released on either way out.
// EditPhraseDescriptions reads its results after this has run, so Unload must leave them intact.
void frmPhraseDescs::done(int r)
{
    if (working_)
        return;
    Attempt({kModule, "Form_Unload"}, [&] {
        editor_.Destroy();
        data_.Unload();
    });
    QDialog::done(r);
}

// Copies the phrase data into the dialog, runs it, and copies the new descriptions out.
PhraseDescsOutcome EditPhraseDescriptions(QWidget* owner, const RAFlags& used, const RASizes& sizes,
                                          const RADescs& descs, const QString& ip, const QString& password)
{
    PhraseDescsOutcome out;
    out.NewDescs = NewRADescs();
    frmPhraseDescs dlg(owner);
    for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p) {
        // The lists are indexed by the phrase number itself and may be short: with 10 sizes,
        // phrase 9 has its own and phrase 10 gets 0. Missing flags become false and missing
        // descriptions empty.
        dlg.Data().SetUsedFiles(p, p < used.size() && used.at(p));
        dlg.Data().SetFileSizes(p, p < sizes.size() ? sizes.at(p) : 0);
        dlg.Data().SetFileDescs(p, p < descs.size() ? descs.at(p) : QString());
    }
    dlg.Data().SystemIP = ip;
    dlg.Data().SystemPasswd = password;
    dlg.exec();
    out.DescChanged = dlg.DescChanged();
    // Without a change NewDescs stays as NewRADescs() made it, so callers should look at
    // DescChanged first.
    if (out.DescChanged)
        for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p)
            out.NewDescs[p] = dlg.NewDescs(p);
    return out;
}

} // namespace qmb
