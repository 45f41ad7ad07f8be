/*
 * Edits the numbered sign texts in a text box below a grid. Edits collect in texts_ and are
 * written out only when OK is pressed. Typing sets edited_ for the current row and InfoChanged for
 * the whole dialog; leaving the row runs grdMessage_SelChange, which commits the text and loads
 * the next one. While code changes the widgets itself, ignore_ mutes the signal handlers.
 * currentRow_ counts from 1, whereas the grid and texts_ count from 0.
 */
#include "audio/ui/frmMessages.h"

#include "core/Cp1252.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowUtil.h"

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
} // namespace

frmMessages::frmMessages(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMessages"));
    setWindowTitle(QStringLiteral("Ostrel Messages"));
    setModal(true);
    // Raised before the signals are connected, so that filling the grid does not count as the
    // user's edit.
    ignore_ = true;
    BusyPointer pointer;
    pointer.on();
    ShowStatus(QStringLiteral("Loading Ostrel messages..."));

    auto* layout = new QVBoxLayout(this);
    grdMessage = new QTableWidget(0, 2, this);
    grdMessage->setObjectName(QStringLiteral("grdMessage"));
    grdMessage->setHorizontalHeaderLabels({QStringLiteral("Number"), QStringLiteral("Message")});
    grdMessage->verticalHeader()->hide();
    // At least as wide as its heading, whatever the font.
    grdMessage->setColumnWidth(0, std::max(60, grdMessage->horizontalHeader()->sectionSizeHint(0)));
    grdMessage->horizontalHeader()->setStretchLastSection(true);
    grdMessage->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    grdMessage->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMessage->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMessage->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMessage->setMinimumSize(360, 300);
    layout->addWidget(grdMessage);
    auto* row = new QHBoxLayout;
    lblMessage = new QLabel(QStringLiteral("Message:"), this);
    txtMessage = new QLineEdit(this);
    txtMessage->setObjectName(QStringLiteral("txtMessage"));
    // Limits a single message; the limit over all messages is checked when a row is committed.
    txtMessage->setMaxLength(SignTexts::kMaxText);
    TakeControllerText(txtMessage);
    lblMessage->setBuddy(txtMessage);
    row->addWidget(lblMessage);
    row->addWidget(txtMessage, 1);
    layout->addLayout(row);
    layout->addLayout(OkCancelRow(this, cmdOK, cmdCancel));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(txtMessage, &QLineEdit::textChanged, this, [this] {
        if (!ignore_) {
            edited_ = true;
            InfoChanged = true;
        }
    });
    connect(grdMessage, &QTableWidget::itemSelectionChanged, this, [this] {
        if (!ignore_)
            grdMessage_SelChange();
    });
    // The row keys work wherever the focus is; the grid's own keys come here first.
    txtMessage->installEventFilter(this);
    grdMessage->installEventFilter(this);
    cmdOK->installEventFilter(this);
    cmdCancel->installEventFilter(this);

    CenterScreen(this);
    UseOwnerIcon(this);
    FillGrid();
    // Clears the flags once more after loading, so the dialog opens as unchanged.
    edited_ = false;
    InfoChanged = false;
    ignore_ = false;
    ShowStatus(QStringLiteral("Ready"));
}

void frmMessages::FillGrid()
{
    const bool was = ignore_;
    ignore_ = true;
    texts_.Load();
    grdMessage->setRowCount(texts_.count());
    for (int i = 0; i < texts_.count(); ++i) {
        grdMessage->setItem(i, 0, new QTableWidgetItem(QString::number(texts_.number(i))));
        grdMessage->setItem(i, 1, new QTableWidgetItem(texts_.text(i)));
    }
    ignore_ = was;
    // Must be reset before moveTo, or a leftover edit in the text box would be committed into the
    // freshly loaded texts.
    currentRow_ = 1;
    edited_ = false;
    if (texts_.count() > 0)
        moveTo(1);
}

// Selects with the signal muted and then calls the handler itself, so it runs exactly once, even
// if the row was already selected and no signal would come. Row 5 selects grid row 4.
void frmMessages::moveTo(int row)
{
    const bool was = ignore_;
    ignore_ = true;
    grdMessage->selectRow(row - 1);
    ignore_ = was;
    grdMessage_SelChange();
}

// Commits the row being left, then shows the newly selected one. Until currentRow_ is updated
// further down, it still names the old row.
void frmMessages::grdMessage_SelChange()
{
    Attempt({"frmMessages", "grdMessage_SelChange"}, [&] {
        limitExceeded_ = false;
        if (edited_ && currentRow_ >= 1 && currentRow_ <= texts_.count()) {
            if (texts_.Commit(currentRow_ - 1, txtMessage->text())) {
                // Refilled from texts_ and not from the text box, so the grid shows what is
                // stored.
                grdMessage->item(currentRow_ - 1, 1)->setText(texts_.text(currentRow_ - 1));
            } else {
                MsgBox(QStringLiteral("A max of ") + QString::number(SignTexts::kMaxTotal) +
                           QStringLiteral(" characters can exist between all messages."),
                       MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("Max Exceeded"));
                // Puts the selection back on the refused row without calling this method again.
                // The code below then reloads that row's text from texts_, and limitExceeded_
                // tells cmdOK_Click to stay open.
                ignore_ = true;
                grdMessage->selectRow(currentRow_ - 1);
                ignore_ = false;
                limitExceeded_ = true;
            }
        }
        // currentRow() is -1 when nothing is selected, which gives 0 here and leaves currentRow_
        // as it was.
        const int selected = grdMessage->currentRow() + 1;
        if (selected >= 1)
            currentRow_ = selected;
        ignore_ = true;
        txtMessage->setText(texts_.count() ? texts_.text(currentRow_ - 1) : QString());
        ignore_ = false;
        // Selects the whole text, so that typing replaces it.
        txtMessage->selectAll();
        if (texts_.count())
            grdMessage->scrollToItem(grdMessage->item(currentRow_ - 1, 0));
        edited_ = false;
    });
}

// Returning true swallows the key, so the grid or text box does not act on it a second time.
bool frmMessages::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int last = texts_.count();
    int target = 0;
    switch (key->key()) {
    case Qt::Key_Up:
        // On the first row the target is the row itself, so moveTo still runs and commits the
        // text.
        target = currentRow_ > 1 ? currentRow_ - 1 : currentRow_;
        break;
    case Qt::Key_Down:
        target = currentRow_ < last ? currentRow_ + 1 : currentRow_;
        break;
    case Qt::Key_PageUp:
        // Row 15 goes to 5 and row 11 to 1; row 10 or less also ends at 1.
        target = currentRow_ >= 11 ? currentRow_ - 10 : 1;
        break;
    case Qt::Key_PageDown:
        // With 50 messages, row 39 goes to 49, while row 40 and beyond go to 50.
        target = currentRow_ < last - 10 ? currentRow_ + 10 : last;
        break;
    default:
        break;
    }
    if (target > 0) {
        moveTo(target);
        return true;
    }
    if (watched == grdMessage) {
        if (key->key() == Qt::Key_Delete) {
            txtMessage->clear();
            // Set by hand because clear() sends no signal when the box is already empty. The call
            // below commits the empty text at once.
            edited_ = true;
            InfoChanged = true;
            grdMessage_SelChange();
            return true;
        }
        const QString typed = key->text();
        // Combinations with Ctrl or Alt are passed on, so shortcuts keep working.
        const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                               !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (printable && !ControllerTextChar(typed.at(0))) {
            TellLeftOut(txtMessage);
            return true;
        }
        if (printable) {
            // The first character typed on the grid replaces the whole message. Focus then moves
            // to the text box with the cursor behind that character, so the next key appends to
            // it.
            txtMessage->setText(typed.left(1));
            edited_ = true;
            InfoChanged = true;
            txtMessage->setFocus();
            txtMessage->deselect();
            txtMessage->setCursorPosition(1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Commits the row still being edited before saving; if the total limit refuses it, the dialog
// stays open.
void frmMessages::cmdOK_Click()
{
    grdMessage_SelChange();
    if (limitExceeded_) {
        limitExceeded_ = false;
        return;
    }
    if (SaveData())
        accept();
}

void frmMessages::cmdCancel_Click()
{
    InfoChanged = false;
    reject();
}

bool frmMessages::SaveData()
{
    // Nothing to write counts as success, so OK simply closes the dialog.
    if (!InfoChanged)
        return true;
    setEnabled(false);
    BusyPointer pointer;
    pointer.on();
    ShowStatus(QStringLiteral("Saving messages..."));
    const bool saved = texts_.Save();
    // Others are told only after a successful save. On failure InfoChanged stays true and the
    // dialog stays open, so OK can be tried again.
    if (saved) {
        NotifySignTextsSaved();
        MarkDataChanged();
    }
    ShowStatus(QStringLiteral("Ready"));
    setEnabled(true);
    return saved;
}

} // namespace qmb
