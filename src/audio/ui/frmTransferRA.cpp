/*
 * Moves announcement recordings between a controller and a local folder, with one list for each
 * side. AnnouncementTransfer holds the rows and does the work, and reports back through the view
 * callbacks, which redraw the grids from those rows. A controller command goes from a button
 * through refusals and, where something is overwritten or deleted, a confirmation to startCommand;
 * the timer then calls runCommand and finishes with SetFormNormal. Local refresh, delete and
 * preview run directly in their click handlers. working_ is the shared lock: while it is set,
 * nearly all the handlers return at once and the dialog refuses to close. Grid row 0 holds the
 * titles, so row n shows element n - 1.
 */
#include "audio/ui/frmTransferRA.h"

#include "audio/ui/frmPhraseDescs.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/PathBox.h"
#include "core/ui/SystemCalls.h"
#include "core/ui/TextBoxRules.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "core/ui/clsEditGrid.h"
#include "startup/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qmb
{

namespace
{
// The check state is kept as 0 or 1 under this role on the column 0 item, beside the icon. drawRow
// writes it and RowData reads it.
constexpr int kCheckRole = Qt::UserRole;
// Twips of the column widths turned into pixels (15 twips a pixel).
int px(int twips)
{
    // Whole-number division drops the remainder: 500 twips give 33 pixels and 2200 give 146.
    return twips / 15;
}

// Local list columns.
constexpr int kLocalFile = 1;
// Column 0 is the check picture in both lists, so the named columns start at 1. These numbers must
// match the order of the titles that buildControls passes to setupGrid.
constexpr int kLocalPhrase = 2;
constexpr int kLocalDesc = 3;
constexpr int kLocalLength = 4;
constexpr int kLocalStatus = 5;
// Controller list columns.
constexpr int kSysPhrase = 1;
constexpr int kSysDesc = 2;
constexpr int kSysLength = 3;
constexpr int kSysStatus = 4;

/// A reason a command does not start: when it applies, its text is shown
/// under its caption and the command stops.
struct Refusal {
    // Evaluated when the list is built, so all the conditions of a command are worked out before
    // the first message shows. A later condition must therefore be able to run even when an
    // earlier one already applies.
    bool applies;
    QString text;
    QString caption;
};

/// Shows the first refusal that applies; true when none does.
bool NoRefusal(std::initializer_list<Refusal> refusals)
{
    // The order of the list is the order of priority: the user sees one message at a time, and
    // later reasons stay hidden until the earlier ones are cured.
    for (const Refusal& refusal : refusals) {
        if (refusal.applies) {
            MsgBox(refusal.text, MsgButtons::OK, MsgIcon::Exclamation, refusal.caption);
            return false;
        }
    }
    return true;
}

// Any answer other than Yes counts as a refusal.
bool Confirmed(const QString& question, const QString& caption)
{
    return MsgBox(question, MsgButtons::YesNo, MsgIcon::Exclamation, caption) == MsgAnswer::Yes;
}

const QString kSystemError = QStringLiteral("System Error");

QColor StatusColour(StatusKind kind)
{
    switch (kind) {
    case StatusKind::Progress:
        return QColor(65, 105, 225);
    case StatusKind::Failure:
        return QColor(178, 34, 34);
    case StatusKind::Success:
        return QColor(20, 120, 20); // a green that reads on a list's white (4.5 to 1 and more)
    }
    // An invalid colour, reached for a value that has no case above.
    return QColor();
}

QIcon CheckIcon(bool on)
{
    QPixmap pm(16, 16);
    // A new pixmap has undefined pixels, so it must be cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    // The half-pixel offset centres the one-pixel pen on whole pixels, so the box edges stay sharp
    // with antialiasing on.
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (on) {
        p.setPen(QPen(QColor(22, 100, 22), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(6.5, 11), QPointF(12, 4)}));
    }
    return QIcon(pm);
}

/// Draws the check column's picture in the middle of its cell.
class CentredPictureDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option from the index, so it has to run first or it would undo
        // the settings below.
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationAlignment = Qt::AlignCenter;
        // With the picture placed at the top and no text below it, centre alignment puts it in the
        // middle of the cell instead of at the left edge.
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignCenter;
    }
};

QToolButton* PictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture, const char* tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(parent->style()->standardIcon(picture));
    b->setToolTip(QString::fromLatin1(tip));
    b->setAutoRaise(false);
    return b;
}

QPushButton* TextButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Returns the cell's item and creates it on first use, without the editable flag. The table takes
// ownership through setItem, so the row and column must already exist in the grid.
QTableWidgetItem* Cell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid->setItem(row, column, item);
    }
    return item;
}

void SetText(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = Cell(grid, row, column);
    // Skipping equal text avoids a change notice and a repaint when a row is redrawn with the same
    // contents.
    if (item->text() != text)
        item->setText(text);
}

// Gives the stored check state, 1 for checked. A row without an item counts as unchecked.
int RowData(QTableWidget* grid, int row)
{
    return grid->item(row, 0) ? grid->item(row, 0)->data(kCheckRole).toInt() : 0;
}

const char* kModule = "frmTransferRA";
} // namespace

// The pictures must exist before the first drawList, because drawRow looks them up by name. The
// controls must exist before the callbacks, the cell editor and the fills that use them. Nothing
// here contacts the controller; the first refresh waits for showEvent, when SystemIP and
// SystemPasswd are copied to transfer_.
frmTransferRA::frmTransferRA(QWidget* owner, const QString& cachePath)
    : QDialog(owner), transfer_(std::make_unique<AnnouncementTransfer>(cachePath))
{
    setObjectName(QStringLiteral("frmTransferRA"));
    setWindowTitle(QStringLiteral("Transfer Audio Files"));
    setModal(true);
    ImageList1.insert(QStringLiteral("CheckOff"), CheckIcon(false));
    ImageList1.insert(QStringLiteral("CheckOn"), CheckIcon(true));
    buildControls();

    // The first callback runs a command and the second ends it. Both capture this, so the
    // destructor stops the timer before the dialog goes.
    timer_ = std::make_unique<AudioCommandTimer>([this](int c, QString& m) { return runCommand(c, m); },
                                                 [this](const QString& m) { SetFormNormal(m); });
    // The transfer object knows no widgets; these callbacks are its way to the screen. They
    // receive element indexes, and the drawing methods add 1 for the title row.
    AnnouncementTransfer::View& v = transfer_->view;
    v.rowChanged = [this](ListSide s, int i) { drawRow(s, i); };
    v.showRow = [this](ListSide s, int i) { showRow(s, i); };
    v.listChanged = [this](ListSide s) { drawList(s); };
    v.statusLine = [this](const QString& t) { SetStatusMsg(t); };
    v.wait = [](std::int32_t ms) { milliseconds(ms); };
    v.openDocument = [](const QString& path) { return StartDoc(path); };

    // The parts of loading that need no controller.
    BusyPointer pointer;
    pointer.on();
    if (Ctx().mainWindow)
        Ctx().mainWindow->SetStatusMsg(QStringLiteral("Building list of audio files..."));
    UseOwnerIcon(this);
    lblTimeAvail->clear();
    transfer_->FTPModeSetting = FtpModeSetting();
    transfer_->ConverterInstalled = transfer_->Audio().AudioConverterInstalled();
    // Without a converter the box is hidden and unchecked, so runCommand reads false from it and
    // ProcessAudio stays off.
    chkProcessAudio->setChecked(false);
    chkProcessAudio->setVisible(transfer_->ConverterInstalled);
    // Draws the system side before any refresh has run, which sets its title, its count and the
    // state of its buttons.
    drawList(ListSide::System);
    SetupCellEditor();
    // The folder that cmdBrowse_Click last saved under the same key; it is empty if none was
    // stored.
    txtPath->setText(GetSetting(QStringLiteral("RAFilePath"), QString()));
    fillLocal();
    if (Ctx().mainWindow)
        Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
    // The size the lists want, as far as the screen has room; beyond it they scroll.
    FitToScreen(this, QSize(760, 640));
}

frmTransferRA::~frmTransferRA()
{
    // Released while the grid and text box it works on still exist; the child widgets are deleted
    // later, by the QWidget destructor.
    if (editor_)
        editor_->Destroy();
    timer_->TimerCommand.stop();
    // The callbacks point into this dialog, so they are dropped before Close can cause any more
    // reports.
    transfer_->view = {};
    transfer_->Close();
}

void frmTransferRA::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    frameSystem = new QGroupBox(QStringLiteral("System Files"), this);
    frameSystem->setObjectName(QStringLiteral("frameSystem"));
    auto* sysLayout = new QVBoxLayout(frameSystem);
    auto* sysButtons = new QHBoxLayout;
    lblTimeAvail = new QLabel(QStringLiteral("Time Available :"), frameSystem);
    lblTimeAvail->setObjectName(QStringLiteral("lblTimeAvail"));
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    lblTimeAvail->setFont(bold);
    cmdEditSystem =
        PictureButton(frameSystem, "cmdEditSystem", QStyle::SP_FileDialogDetailedView, "Edit Phrase Descriptions");
    // Stays disabled until a refresh or a send has set DescsRead; runCommand updates it after
    // both.
    cmdEditSystem->setEnabled(false);
    cmdAllSystem = TextButton(frameSystem, "cmdAllSystem", "All");
    cmdNoneSystem = TextButton(frameSystem, "cmdNoneSystem", "None");
    cmdPreviewSystem = PictureButton(frameSystem, "cmdPreviewSystem", QStyle::SP_MediaPlay, "Preview");
    cmdPreviewSystem->setEnabled(false);
    cmdRefreshSystem = PictureButton(frameSystem, "cmdRefreshSystem", QStyle::SP_BrowserReload, "Refresh");
    cmdDeleteSystem = PictureButton(frameSystem, "cmdDeleteSystem", QStyle::SP_TrashIcon, "Delete");
    sysButtons->addWidget(lblTimeAvail, 1);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdEditSystem, cmdAllSystem, cmdNoneSystem, cmdPreviewSystem,
                                                      cmdRefreshSystem, cmdDeleteSystem})
        sysButtons->addWidget(w);
    grdSystem = new QTableWidget(frameSystem);
    grdSystem->setObjectName(QStringLiteral("grdSystem"));
    sysLayout->addLayout(sysButtons);
    sysLayout->addWidget(grdSystem);
    layout->addWidget(frameSystem, 1);

    auto* transfer = new QHBoxLayout;
    cmdReceive = PictureButton(this, "cmdReceive", QStyle::SP_ArrowDown, "Receive Files From System");
    cmdSend = PictureButton(this, "cmdSend", QStyle::SP_ArrowUp, "Send Files To System");
    cmdCancel = PictureButton(this, "cmdCancel", QStyle::SP_BrowserStop, "Stop");
    // Only SetFormWorking enables Stop, and only for work that allows cancelling.
    cmdCancel->setEnabled(false);
    chkProcessAudio = new QCheckBox(QStringLiteral("Process Audio"), this);
    chkProcessAudio->setObjectName(QStringLiteral("chkProcessAudio"));
    // The transfer row reads from the left, as the rows of both panels do.
    transfer->addWidget(cmdReceive);
    transfer->addWidget(cmdSend);
    transfer->addWidget(cmdCancel);
    transfer->addSpacing(12);
    transfer->addWidget(chkProcessAudio);
    transfer->addStretch(1);
    layout->addLayout(transfer);

    frameLocal = new QGroupBox(QStringLiteral("Local Wave Files"), this);
    frameLocal->setObjectName(QStringLiteral("frameLocal"));
    auto* locLayout = new QVBoxLayout(frameLocal);
    auto* pathRow = new QHBoxLayout;
    // Made in the order they stand, which Tab follows: the folder's picture, its path, Browse.
    imgShortcut = PictureButton(frameLocal, "imgShortcut", QStyle::SP_DirIcon, "View Folder");
    imgShortcut->setAutoRaise(true);
    txtPath = new PathLineEdit(frameLocal);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setReadOnly(true);
    // Room for a usual folder; a longer one shows the folder's own name
    // whole, shortened in the middle, and whole in the tooltip.
    FollowPath(txtPath);
    cmdBrowse = PictureButton(frameLocal, "cmdBrowse", QStyle::SP_DirOpenIcon, "Browse");
    pathRow->addWidget(imgShortcut);
    pathRow->addWidget(txtPath, 1);
    pathRow->addWidget(cmdBrowse);
    auto* locButtons = new QHBoxLayout;
    cmdAllLocal = TextButton(frameLocal, "cmdAllLocal", "All");
    cmdNoneLocal = TextButton(frameLocal, "cmdNoneLocal", "None");
    cmdPreviewLocal = PictureButton(frameLocal, "cmdPreviewLocal", QStyle::SP_MediaPlay, "Preview");
    cmdPreviewLocal->setEnabled(false);
    cmdRefreshLocal = PictureButton(frameLocal, "cmdRefreshLocal", QStyle::SP_BrowserReload, "Refresh");
    cmdDeleteLocal = PictureButton(frameLocal, "cmdDeleteLocal", QStyle::SP_TrashIcon, "Delete");
    locButtons->addStretch(1);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmdAllLocal, cmdNoneLocal, cmdPreviewLocal, cmdRefreshLocal, cmdDeleteLocal})
        locButtons->addWidget(w);
    grdLocal = new QTableWidget(frameLocal);
    grdLocal->setObjectName(QStringLiteral("grdLocal"));
    // A child of the viewport, so it shares the coordinates of the cells it is laid over.
    txtLocal = new QLineEdit(grdLocal->viewport());
    txtLocal->setObjectName(QStringLiteral("txtLocal"));
    TakeControllerText(txtLocal);
    txtLocal->setFrame(false);
    txtLocal->hide();
    locLayout->addLayout(pathRow);
    locLayout->addLayout(locButtons);
    locLayout->addWidget(grdLocal);
    layout->addWidget(frameLocal, 1);

    sb1 = new QStatusBar(this);
    sb1->setObjectName(QStringLiteral("sb1"));
    sb1->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(sb1);
    statusPanel_->setObjectName(QStringLiteral("sb1Panel1"));
    sb1->addWidget(statusPanel_, 1);
    layout->addWidget(sb1);

    // Widths are in twips and are minimum wishes; setupGrid widens a column whose title needs
    // more.
    setupGrid(grdSystem,
              {QString(), QStringLiteral("Phrase"), QStringLiteral("Description"), QStringLiteral("Length"),
               QStringLiteral("Status")},
              {500, 800, 2200, 900, 3000});
    setupGrid(grdLocal,
              {QString(), QStringLiteral("File"), QStringLiteral("Phrase"), QStringLiteral("Description"),
               QStringLiteral("Length"), QStringLiteral("Status")},
              {500, 2500, 800, 2200, 900, 2500});

    connect(cmdSend, &QToolButton::clicked, this, [this] { cmdSend_Click(); });
    connect(cmdReceive, &QToolButton::clicked, this, [this] { cmdReceive_Click(); });
    connect(cmdCancel, &QToolButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdAllSystem, &QPushButton::clicked, this, [this] { cmdAllSystem_Click(); });
    connect(cmdNoneSystem, &QPushButton::clicked, this, [this] { cmdNoneSystem_Click(); });
    connect(cmdRefreshSystem, &QToolButton::clicked, this, [this] { cmdRefreshSystem_Click(); });
    connect(cmdDeleteSystem, &QToolButton::clicked, this, [this] { cmdDeleteSystem_Click(); });
    connect(cmdPreviewSystem, &QToolButton::clicked, this, [this] { cmdPreviewSystem_Click(); });
    connect(cmdEditSystem, &QToolButton::clicked, this, [this] { cmdEditSystem_Click(); });
    connect(cmdBrowse, &QToolButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(imgShortcut, &QToolButton::clicked, this, [this] { imgShortcut_Click(); });
    connect(cmdAllLocal, &QPushButton::clicked, this, [this] { cmdAllLocal_Click(); });
    connect(cmdNoneLocal, &QPushButton::clicked, this, [this] { cmdNoneLocal_Click(); });
    connect(cmdRefreshLocal, &QToolButton::clicked, this, [this] { cmdRefreshLocal_Click(); });
    connect(cmdDeleteLocal, &QToolButton::clicked, this, [this] { cmdDeleteLocal_Click(); });
    connect(cmdPreviewLocal, &QToolButton::clicked, this, [this] { cmdPreviewLocal_Click(); });
    // The preview buttons follow the selection. collapse blocks this signal, so its callers set
    // the button themselves.
    connect(grdSystem, &QTableWidget::itemSelectionChanged, this,
            [this] { cmdPreviewSystem->setEnabled(GetPreviewState(grdSystem)); });
    connect(grdLocal, &QTableWidget::itemSelectionChanged, this,
            [this] { cmdPreviewLocal->setEnabled(GetPreviewState(grdLocal)); });
    connect(grdLocal, &QTableWidget::currentCellChanged, this, [this] { LocalColumnHint(); });
    // Scrolling during an edit moves the focus from the edit box to the grid. As the two are
    // partners in SetStatusOnLostFocus, the hint in the status line is kept.
    connect(grdLocal->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (txtLocal->isVisible())
            grdLocal->setFocus();
    });
    // Mouse events of a table arrive at its viewport, not at the table, while focus events arrive
    // at the table itself. That is why both objects are watched for the local list.
    for (QObject* o : std::initializer_list<QObject*>{grdSystem->viewport(), grdLocal->viewport(), grdLocal, txtLocal})
        o->installEventFilter(this);
}

void frmTransferRA::setupGrid(QTableWidget* grid, const QStringList& titles, const QList<int>& widths)
{
    // The titles are ordinary cells in row 0 and the real headers are hidden. An empty list
    // therefore has one row, and code that counts files subtracts 1.
    grid->setColumnCount(int(titles.size()));
    grid->setRowCount(1);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // One line of text a row (the titles' bold one), or the file's picture, whichever is taller.
    const int picture = grid->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, grid) + 4;
    const int row = std::max(TextRowHeight(grid), picture);
    grid->verticalHeader()->setMinimumSectionSize(row);
    grid->verticalHeader()->setDefaultSectionSize(row);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The table's own editing is off; Phrase and Description are edited through clsEditGrid and
    // txtLocal.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setFocusPolicy(Qt::StrongFocus);
    // A view does not own its delegate, so the grid is made its parent and deletes it.
    grid->setItemDelegateForColumn(0, new CentredPictureDelegate(grid));
    QFont bold = grid->font();
    bold.setBold(true);
    // A column is never narrower than its bold title with the cell's margins
    // and grid line; the title's width is taken whole where it has a fraction
    // of a pixel, which the style would otherwise shorten with "...".
    const QFontMetricsF titleFont(bold);
    // Text is inset by the style's margin plus 1 on both sides, and the grid line takes one more
    // pixel. A margin of 2 gives 2 * (2 + 1) + 1 = 7.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    for (int c = 0; c < titles.size(); ++c) {
        QTableWidgetItem* item = Cell(grid, 0, c);
        item->setText(titles[c]);
        item->setFont(bold);
        item->setBackground(palette().button());
        // Leaving out the selectable flag keeps the title cells out of selections.
        item->setFlags(Qt::ItemIsEnabled);
        // value(c) gives 0 where no width was passed, in which case the title alone sets the
        // width.
        grid->setColumnWidth(c, std::max(px(widths.value(c)),
                                         int(std::ceil(titleFont.horizontalAdvance(titles[c]))) + margins));
    }
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

// ---- Drawing the two lists -------------------------------------------------------------

void frmTransferRA::drawRow(ListSide side, int index)
{
    // Copies one element of the transfer's list into its grid row. The grid is just a picture of
    // that list, so a value written to the grid alone is lost at the next redraw.
    QTableWidget* grid = side == ListSide::Local ? grdLocal : grdSystem;
    const int row = index + 1;
    // A row the grid does not have yet is skipped; drawList sets the row count first and then
    // draws all the rows.
    if (row >= grid->rowCount())
        return;
    bool checked = false;
    QString status;
    StatusKind kind = StatusKind::Success;
    int statusColumn = 0;
    if (side == ListSide::Local) {
        const LocalRow& r = transfer_->local[std::size_t(index)];
        SetText(grid, row, kLocalFile, r.file);
        SetText(grid, row, kLocalPhrase, r.phrase);
        SetText(grid, row, kLocalDesc, r.desc);
        SetText(grid, row, kLocalLength, r.length);
        checked = r.checked;
        status = r.status;
        kind = r.kind;
        statusColumn = kLocalStatus;
    } else {
        const SystemRow& r = transfer_->system[std::size_t(index)];
        SetText(grid, row, kSysPhrase, QString::number(r.phrase));
        SetText(grid, row, kSysDesc, r.desc);
        SetText(grid, row, kSysLength, r.length);
        checked = r.checked;
        status = r.status;
        kind = r.kind;
        statusColumn = kSysStatus;
    }
    QTableWidgetItem* check = Cell(grid, row, 0);
    // Icon and stored state are set together, since GridMouseDown decides the next state from the
    // stored value and not from the picture.
    check->setIcon(ImageList1.value(checked ? QStringLiteral("CheckOn") : QStringLiteral("CheckOff")));
    check->setData(kCheckRole, checked ? 1 : 0);
    QTableWidgetItem* s = Cell(grid, row, statusColumn);
    QFont bold = grid->font();
    bold.setBold(true);
    s->setFont(bold);
    s->setForeground(StatusColour(kind));
    s->setText(status);
}

// Sizes the grid to the list plus the title row, redraws all its rows and then updates the
// buttons, which take their count from the grid. Only the system side also shows the time
// available.
void frmTransferRA::drawList(ListSide side)
{
    if (side == ListSide::Local) {
        grdLocal->setRowCount(int(transfer_->local.size()) + 1);
        for (int i = 0; i < int(transfer_->local.size()); ++i)
            drawRow(side, i);
        SetControlsForLocal();
    } else {
        grdSystem->setRowCount(int(transfer_->system.size()) + 1);
        for (int i = 0; i < int(transfer_->system.size()); ++i)
            drawRow(side, i);
        SetControlsForSystem();
        lblTimeAvail->setText(transfer_->TimeAvailable);
    }
}

// Scrolls only when the row's first cell is not fully in view, so a visible row does not jump
// while its status changes. A row that has no item yet is ignored.
void frmTransferRA::showRow(ListSide side, int index)
{
    QTableWidget* grid = side == ListSide::Local ? grdLocal : grdSystem;
    QTableWidgetItem* item = grid->item(index + 1, 0);
    if (!item)
        return;
    const QRect cell = grid->visualItemRect(item);
    if (!grid->viewport()->rect().contains(cell))
        grid->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void frmTransferRA::SetControlsForLocal()
{
    // Counts grid rows, so it must run after setRowCount. Preview is left out below because it
    // depends on the selection, and Refresh because it must also work on an empty list.
    const int n = grdLocal->rowCount() - 1;
    frameLocal->setTitle(QStringLiteral("Local Wave Files - ( ") + QString::number(n) +
                         QStringLiteral(" files detected )"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSend, cmdAllLocal, cmdNoneLocal, cmdDeleteLocal})
        w->setEnabled(n > 0);
}

void frmTransferRA::SetControlsForSystem()
{
    const int n = grdSystem->rowCount() - 1;
    frameSystem->setTitle(QStringLiteral("System Files - ( ") + QString::number(n) +
                          QStringLiteral(" files detected )"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdReceive, cmdAllSystem, cmdNoneSystem, cmdDeleteSystem})
        w->setEnabled(n > 0);
}

// ---- Modes and the status line ----------------------------------------------------------

void frmTransferRA::SetStatusMsg(const QString& text)
{
    statusPanel_->setText(text);
}

QString frmTransferRA::StatusMsg() const
{
    return statusPanel_->text();
}

// Takes the lock, and must be followed by one SetFormNormal. Each call pushes a wait cursor, but
// SetFormNormal removes a single one, so two calls in a row would leave the cursor stuck.
void frmTransferRA::SetFormWorking(bool allowCancel, const QString& message)
{
    working_ = true;
    // Clears a stop request left from earlier work, which would otherwise end the new command
    // early.
    transfer_->CancelRequested = false;
    cmdCancel->setEnabled(allowCancel);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetStatusMsg(message);
}

// Ends any kind of work, whether it succeeded or not, and leaves the given text in the status
// line. The timer calls it after a command; the local handlers call it themselves.
void frmTransferRA::SetFormNormal(const QString& message)
{
    SetStatusMsg(message);
    cmdCancel->setEnabled(false);
    // The cursor is restored only if SetFormWorking pushed one, so calling this while idle does no
    // harm to another override cursor. working_ must therefore be cleared after this test.
    if (working_)
        QApplication::restoreOverrideCursor();
    chkProcessAudio->setEnabled(true);
    timer_->Reset();
    transfer_->CancelRequested = false;
    working_ = false;
}

// Also collapses the selection in both lists, so a handler that needs the selected row must read
// it before calling this.
void frmTransferRA::ClearPreviousResults()
{
    SetStatusMsg(QString());
    transfer_->ClearStatus();
    SetInitColumnForLocal();
    SetInitColumnForSystem();
}

// True when exactly one file row is selected, it is the current row, and more than its check cell
// is involved. After collapse on row 3 the range is column 0 alone, giving false. After a click on
// a system row's description the range is columns 0 to 4, giving true although the current column
// is 0.
bool frmTransferRA::GetPreviewState(QTableWidget* grid) const
{
    if (grid->rowCount() < 2 || grid->currentRow() < 1)
        return false;
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (ranges.size() != 1)
        return false;
    const QTableWidgetSelectionRange& r = ranges.first();
    if (r.topRow() != r.bottomRow() || r.bottomRow() != grid->currentRow())
        return false;
    return grid->currentColumn() >= 1 || r.rightColumn() >= 1;
}

// Shrinks the selection to the check cell of the current row. Without a current row, or on the
// title row, nothing stays selected.
void frmTransferRA::collapse(QTableWidget* grid)
{
    const int row = std::max(0, grid->currentRow());
    // Blocks the grid's signals, so neither the preview button nor the column hint reacts to the
    // steps in between.
    QSignalBlocker block(grid);
    grid->clearSelection();
    // NoUpdate moves the current cell without selecting it; the selection is made separately
    // below, for file rows only.
    grid->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
    if (row >= 1)
        grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 0), true);
}

void frmTransferRA::SetInitColumnForLocal()
{
    collapse(grdLocal);
    cmdPreviewLocal->setEnabled(GetPreviewState(grdLocal));
}

void frmTransferRA::SetInitColumnForSystem()
{
    collapse(grdSystem);
    cmdPreviewSystem->setEnabled(GetPreviewState(grdSystem));
}

// Clears the hint when focus leaves a control, unless it went to the partner named by object name,
// ignoring case. Grid and edit box name each other, so moving between them keeps the hint. During
// work the line belongs to the command and is left alone.
void frmTransferRA::SetStatusOnLostFocus(const QString& partner)
{
    if (working_)
        return;
    if (partner.isEmpty()) {
        SetStatusMsg(QString());
        return;
    }
    // Qt has already recorded the new focus widget when the FocusOut event arrives, so this is
    // where the focus went. It is null when the focus left the application.
    QWidget* active = QApplication::focusWidget();
    if (!active || active->objectName().toUpper() != partner.toUpper())
        SetStatusMsg(QString());
}

void frmTransferRA::LocalColumnHint()
{
    if (working_)
        return;
    const int c = grdLocal->currentColumn();
    if (c == kLocalPhrase)
        SetStatusMsg(QStringLiteral("Enter a destination phrase between 128 and 227 when sending files"));
    else if (c == kLocalDesc)
        SetStatusMsg(QStringLiteral("Enter a description for the selected phrase when sending files"));
    else
        SetStatusMsg(QString());
}

// ---- Loading and closing -----------------------------------------------------------------

void frmTransferRA::showEvent(QShowEvent* event)
{
    // The first show starts the refresh; later shows return early. The caller must have set
    // SystemIP and SystemPasswd by then.
    QDialog::showEvent(event);
    if (loaded_)
        return;
    loaded_ = true;
    transfer_->SystemIP = SystemIP;
    transfer_->SystemPasswd = SystemPasswd;
    startCommand(kCmdRefresh);
}

void frmTransferRA::closeEvent(QCloseEvent* event)
{
    // Closing during a command would take the dialog away while the transfer is still using it, so
    // the request is ignored.
    if (working_) {
        event->ignore();
        return;
    }
    // Close can run several times for one dialog: here, in reject, which QDialog::closeEvent calls
    // for a visible dialog, and in the destructor. It has to tolerate being repeated.
    transfer_->Close();
    transfer_->LocalFileDescs = NewRADescs();
    QDialog::closeEvent(event);
}

// Escape arrives here without a close event, so the working_ test is needed here too.
void frmTransferRA::reject()
{
    if (working_)
        return;
    transfer_->Close();
    QDialog::reject();
}

// LocalFolder is set before the fill so that the transfer object and the path box name the same
// folder.
void frmTransferRA::fillLocal()
{
    transfer_->LocalFolder = txtPath->text();
    transfer_->FillGridLocal(txtPath->text());
    SetInitColumnForLocal();
}

// ---- The command timer's commands ---------------------------------------------------------

void frmTransferRA::startCommand(int command)
{
    // The lock is taken before the timer gets the command. PreviewPhrase must already be set for a
    // preview, because the working text is built from it here.
    SetFormWorking(AudioCommandTimer::AllowsCancel(command),
                   AudioCommandTimer::WorkingText(command, timer_->PreviewPhrase));
    timer_->StartNewCommand(command);
}

bool frmTransferRA::localFolderPresent() const
{
    return !txtPath->text().isEmpty() && DirExists(txtPath->text());
}

bool frmTransferRA::runCommand(int command, QString& message)
{
    // Called by the timer. The settings are copied again for each command, since the path and the
    // check box may have changed since the last one. The result says whether it succeeded, and
    // message carries the text to show.
    transfer_->SystemIP = SystemIP;
    transfer_->SystemPasswd = SystemPasswd;
    transfer_->LocalFolder = txtPath->text();
    transfer_->ProcessAudio = chkProcessAudio->isChecked();
    switch (command) {
    case kCmdRefresh: {
        const bool ok = transfer_->RefreshSystemFiles();
        // Follows DescsRead rather than ok, so descriptions that were read can be edited even if
        // another part of the refresh failed.
        cmdEditSystem->setEnabled(transfer_->DescsRead);
        return ok;
    }
    case kCmdSend: {
        const bool ok = transfer_->SendFilesToSystem(message);
        cmdEditSystem->setEnabled(transfer_->DescsRead);
        return ok;
    }
    case kCmdReceive: {
        const bool ok = transfer_->ReceiveFilesFromSystem(message);
        SetInitColumnForLocal();
        return ok;
    }
    case kCmdDelete:
        return transfer_->DeleteSystemFiles(message);
    case kCmdPreview:
        // PreviewRow is a grid row and the transfer expects an element index: row 3 means
        // system[2].
        return transfer_->PreviewSystemFile(timer_->PreviewRow - 1, timer_->PreviewPhrase, message);
    case kCmdEditDescs:
        return LaunchEditForm(message);
    default:
        return false;
    }
}

// Runs the description editor modally inside the command, so working_ stays set and this dialog's
// commands stay locked until the editor closes.
bool frmTransferRA::LaunchEditForm(QString& message)
{
    message.clear();
    PhraseDescsOutcome outcome;
    if (!Attempt({kModule, "LaunchEditForm"}, [&] {
            outcome = EditPhraseDescriptions(this, transfer_->SystemFileUsed, transfer_->SystemFileSizes,
                                             transfer_->SystemFileDescs, SystemIP, SystemPasswd);
        }))
        return false;
    // Without a change the lists are left as they are, and the command still counts as successful.
    if (!outcome.DescChanged)
        return true;
    // The editor has already finished at this point, so a failure here concerns the refresh of
    // this dialog's list and gets its own message.
    if (!Attempt({kModule, "LaunchEditForm"}, [&] { transfer_->ApplyNewDescs(outcome.NewDescs); })) {
        message = QStringLiteral("Errors occurred while refreshing the system file list");
        return false;
    }
    return true;
}

// ---- Buttons -------------------------------------------------------------------------------

void frmTransferRA::cmdSend_Click()
{
    // Checks run before the question, so the user is asked to confirm only a send that can start.
    // AnyMissingPhraseID covers the checked files, as each needs a destination phrase.
    if (working_)
        return;
    ClearPreviousResults();
    if (!NoRefusal(
            {{!AddressDefined(SystemIP),
              QStringLiteral("System IP address is not defined.  Files cannot be transferred."), kSystemError},
             {!localFolderPresent(), QStringLiteral("The local directory selected is no longer present."),
              QStringLiteral("Directory Missing")},
             {!transfer_->AnyCheckedLocal(), QStringLiteral("Please select the local files to send to the system."),
              QStringLiteral("Select Local Files")},
             {transfer_->AnyMissingPhraseID(),
              QStringLiteral("A destination phrase ID must be entered for every selected file."),
              QStringLiteral("Phrase ID Required")}}))
        return;
    if (!Confirmed(QStringLiteral("Selected files will be sent to the system and existing ") +
                       QStringLiteral("phrases will be overwritten.  Do you want to continue?"),
                   QStringLiteral("Send Files")))
        return;
    startCommand(kCmdSend);
    // Locked until SetFormNormal enables it again. Disabling keeps the check mark, so runCommand
    // still reads the user's choice.
    chkProcessAudio->setEnabled(false);
}

// Needs a folder to write to and at least one checked phrase. Here a missing folder is reported as
// one still to be chosen, unlike in cmdSend_Click.
void frmTransferRA::cmdReceive_Click()
{
    if (working_)
        return;
    ClearPreviousResults();
    if (!NoRefusal(
            {{!AddressDefined(SystemIP),
              QStringLiteral("System IP address is not defined.  Files cannot be transferred."), kSystemError},
             {!localFolderPresent(), QStringLiteral("A local directory must be selected where files will be stored."),
              QStringLiteral("Directory Required")},
             {!transfer_->AnyCheckedSystem(), QStringLiteral("Please select the files to receive from the system."),
              QStringLiteral("Select System Files")}}))
        return;
    if (!Confirmed(QStringLiteral("Selected files will be received and any local files with the same name ") +
                       QStringLiteral("will be overwritten.  Do you want to continue?"),
                   QStringLiteral("Receive Files")))
        return;
    startCommand(kCmdReceive);
}

void frmTransferRA::cmdCancel_Click()
{
    if (!working_)
        return;
    // Disabled at once so that a stop is requested once per command. The dialog stays locked until
    // the command itself ends and SetFormNormal runs.
    cmdCancel->setEnabled(false);
    transfer_->Cancel();
}

void frmTransferRA::checkAll(ListSide side, bool on)
{
    if (working_)
        return;
    // Sets the state in the transfer's list instead of in the grid, since that list is what the
    // commands read.
    if (side == ListSide::Local) {
        SetInitColumnForLocal();
        for (int i = 0; i < int(transfer_->local.size()); ++i)
            transfer_->SetCheckLocal(i, on);
    } else {
        SetInitColumnForSystem();
        for (int i = 0; i < int(transfer_->system.size()); ++i)
            transfer_->SetCheckSystem(i, on);
    }
}

void frmTransferRA::cmdAllSystem_Click()
{
    checkAll(ListSide::System, true);
}

void frmTransferRA::cmdNoneSystem_Click()
{
    checkAll(ListSide::System, false);
}

void frmTransferRA::cmdRefreshSystem_Click()
{
    if (working_)
        return;
    // Only the system selection is collapsed; ClearPreviousResults is not called, so the local
    // list keeps its results.
    SetInitColumnForSystem();
    startCommand(kCmdRefresh);
}

// Checks the address and that something is ticked, then asks before it hands the deletion to the
// timer.
void frmTransferRA::cmdDeleteSystem_Click()
{
    if (working_)
        return;
    ClearPreviousResults();
    if (!NoRefusal(
            {{!AddressDefined(SystemIP), QStringLiteral("System IP address is not defined.  Files cannot be deleted."),
              kSystemError},
             {!transfer_->AnyCheckedSystem(), QStringLiteral("Please select the files to delete from the system."),
              QStringLiteral("Select System Files")}}))
        return;
    if (!Confirmed(QStringLiteral("Selected system files will be deleted.  Do you want to continue?"),
                   QStringLiteral("Delete System Files")))
        return;
    startCommand(kCmdDelete);
}

void frmTransferRA::cmdPreviewSystem_Click()
{
    if (working_)
        return;
    // The selection goes with the previous results: take the row first.
    const QList<QTableWidgetSelectionRange> ranges = grdSystem->selectedRanges();
    int row = grdSystem->currentRow();
    // Row 0 stands for no usable selection. It leads to phrase 0 below, which the phrase check is
    // there to refuse.
    if (ranges.size() != 1 || ranges.first().bottomRow() != row)
        row = 0;
    ClearPreviousResults();
    // Read from the cell's text; a missing cell or a text that is not a number gives 0.
    const int phrase =
        row >= 1 && grdSystem->item(row, kSysPhrase) ? grdSystem->item(row, kSysPhrase)->text().toInt() : 0;
    if (!NoRefusal({{!AddressDefined(SystemIP),
                     QStringLiteral("System IP address is not defined.  Preview cannot be generated."), kSystemError},
                    {!IsRAPhrase(phrase), QStringLiteral("A valid system phrase must be selected."),
                     QStringLiteral("Phrase Required")}}))
        return;
    showRow(ListSide::System, row - 1);
    transfer_->SetFileStatusSystem(row - 1, StatusKind::Progress, QStringLiteral("Generating preview..."));
    // Both values must be in place before startCommand, which uses the phrase for its text, and
    // runCommand reads both later.
    timer_->PreviewRow = row;
    timer_->PreviewPhrase = phrase;
    startCommand(kCmdPreview);
}

void frmTransferRA::cmdEditSystem_Click()
{
    if (working_)
        return;
    ClearPreviousResults();
    startCommand(kCmdEditDescs);
}

void frmTransferRA::cmdBrowse_Click()
{
    if (working_)
        return;
    const QString chosen = BrowseForFolder(this, QStringLiteral("Select the file location"), txtPath->text());
    // An empty result means no folder was chosen. In that case, or if the folder does not exist,
    // the old path, setting and list all stay.
    if (chosen.isEmpty() || !DirExists(chosen))
        return;
    const QString folder = FixPath(chosen);
    txtPath->setText(folder);
    SaveSetting(QStringLiteral("RAFilePath"), folder);
    fillLocal();
}

void frmTransferRA::imgShortcut_Click()
{
    // Has no working_ test: it opens the folder outside this dialog and changes no list, so it may
    // be used during a transfer.
    const QString folder = FixPath(txtPath->text());
    if (!NoRefusal({{folder.isEmpty(), QStringLiteral("Please select a path for the local audio files."),
                     QStringLiteral("Path Required")},
                    {!DirExists(folder), QStringLiteral("The path for the local audio files could not be found."),
                     QStringLiteral("Path Missing")}}))
        return;
    if (!StartDoc(folder))
        MsgBox(QStringLiteral("Unable to view the local audio files."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Path Error"));
}

void frmTransferRA::cmdAllLocal_Click()
{
    checkAll(ListSide::Local, true);
}

void frmTransferRA::cmdNoneLocal_Click()
{
    checkAll(ListSide::Local, false);
}

void frmTransferRA::cmdRefreshLocal_Click()
{
    if (working_)
        return;
    SetInitColumnForLocal();
    // This work runs directly and not through the timer, so the handler takes and releases the
    // lock itself.
    SetFormWorking(false, QStringLiteral("Building list of local files..."));
    transfer_->LocalFolder = txtPath->text();
    const bool ok = transfer_->FillGridLocal(txtPath->text());
    SetInitColumnForLocal();
    SetFormNormal(ok ? QString() : QStringLiteral("Errors occurred while building the list of local files"));
}

void frmTransferRA::cmdDeleteLocal_Click()
{
    if (working_)
        return;
    ClearPreviousResults();
    // The || stops at the first true part, so the question is not asked when no file is checked.
    if (!NoRefusal({{!transfer_->AnyCheckedLocal(),
                     QStringLiteral("Please select the files to delete from the local directory."),
                     QStringLiteral("Select Local Files")}}) ||
        !Confirmed(QStringLiteral("Selected local files will be deleted.  Do you want to continue?"),
                   QStringLiteral("Delete Local Files")))
        return;
    SetFormWorking(true, QStringLiteral("Deleting selected local files..."));
    transfer_->LocalFolder = txtPath->text();
    const QString message = transfer_->DeleteLocalFiles();
    SetFormNormal(message);
}

void frmTransferRA::cmdPreviewLocal_Click()
{
    if (working_)
        return;
    SetFormWorking(false, QString());
    const QList<QTableWidgetSelectionRange> ranges = grdLocal->selectedRanges();
    const int row = grdLocal->currentRow();
    // Element index of the single selected row, or -1 when there is none. Row 3 gives 2; the title
    // row gives -1. The transfer then answers with a message and title if it has something to
    // report.
    const int index = row >= 1 && ranges.size() == 1 && ranges.first().bottomRow() == row ? row - 1 : -1;
    transfer_->LocalFolder = txtPath->text();
    QString message, title;
    transfer_->PreviewLocalFile(index, message, title);
    // Returned to normal before the message box, so the box does not appear under a wait cursor
    // with the dialog still locked.
    SetFormNormal(QString());
    if (!message.isEmpty())
        MsgBox(message, MsgButtons::OK, MsgIcon::Exclamation, title);
}

// ---- Editing the Phrase and Description cells -----------------------------------------

void frmTransferRA::SetupCellEditor()
{
    editor_ = std::make_unique<clsEditGrid>();
    editor_->Instantiate(grdLocal, txtLocal);
    // All columns are switched off first and the two editable ones switched on after, so a column
    // added later is read-only until it is named here.
    for (int c = 0; c < grdLocal->columnCount(); ++c)
        editor_->SetColumnState(c, false, 0);
    editor_->SetColumnState(kLocalPhrase, true, 3);
    editor_->SetColumnState(kLocalDesc, true, 15);
    EditGridHooks hooks;
    // Asked through a callback, so the editor sees the current state of working_ and not its value
    // at setup.
    hooks.Blocked = [this] { return working_; };
    auto digitsOnly = [](int& c) {
        // The filter takes a 16-bit key. Codes above 0x7FFF become 0, because a plain conversion
        // would turn 0x8000 into -32768.
        std::int16_t key = c > 0x7FFF ? 0 : std::int16_t(c);
        Allow_digits_only(key);
        c = key;
    };
    hooks.GridKeyPress = [this, digitsOnly](int& c) {
        // Before an edit starts the grid's current column decides; once the text box is open, the
        // editor's own column does, as in the next hook.
        if (grdLocal->currentColumn() == kLocalPhrase)
            digitsOnly(c);
    };
    hooks.TextKeyPress = [this, digitsOnly](int& c) {
        if (editor_->GetCurrCol() == kLocalPhrase)
            digitsOnly(c);
    };
    hooks.GridKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        // Delete empties an editable cell at once.
        const int row = grdLocal->currentRow();
        const int column = grdLocal->currentColumn();
        // The row must be a file row that still exists in the list: with 5 files, rows 1 to 5
        // pass.
        if (key != 46 || row < 1 || row - 1 >= int(transfer_->local.size()))
            return;
        LocalRow& r = transfer_->local[std::size_t(row - 1)];
        (column == kLocalPhrase ? r.phrase : r.desc).clear();
        drawRow(ListSide::Local, row - 1);
        key = 0;
    };
    hooks.EditEnded = [this] { LocalEditEnded(); };
    editor_->SetHooks(std::move(hooks));
}

void frmTransferRA::LocalEditEnded()
{
    const int column = editor_->GetCurrCol();
    const int row = editor_->GetCurrRow();
    QString value;
    // AcceptLocalEdit gets the old value and the typed text and fills value. If it refuses,
    // neither the grid nor the list is changed.
    if (!AcceptLocalEdit(column, editor_->GetCurrValue(), txtLocal->text(), value))
        return;
    editor_->SetGridValue(value);
    // The list must get the value as well as the grid: drawRow copies from the list, so an edit
    // kept in the grid alone would vanish at the next redraw.
    if (row >= 1 && row - 1 < int(transfer_->local.size())) {
        LocalRow& r = transfer_->local[std::size_t(row - 1)];
        (column == kLocalPhrase ? r.phrase : r.desc) = value;
    }
}

// ---- Mouse and keys on the lists -----------------------------------------------------------

void frmTransferRA::GridMouseDown(QTableWidget* grid, const QPoint& pos)
{
    // Replaces the table's own click handling. A click on the check cell toggles it, one on an
    // editable local cell selects that cell alone, and one elsewhere in a row selects the whole
    // row.
    if (working_)
        return;
    const bool isLocal = grid == grdLocal;
    const int column = grid->columnAt(pos.x());
    const int row = grid->rowAt(pos.y()); // -1 below the last row
    // Covers an empty list, the title row and the space below the last row. The current cell goes
    // to the title row, so nothing remains selected.
    if (grid->rowCount() < 2 || row < 1) {
        grid->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
        isLocal ? SetInitColumnForLocal() : SetInitColumnForSystem();
        return;
    }
    // columnAt gives -1 to the right of the last column. Such a click collapses the selection like
    // one on the check cell, but does not toggle, as the test further down asks for exactly 0.
    if (column <= 0) {
        grid->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
        isLocal ? SetInitColumnForLocal() : SetInitColumnForSystem();
    } else if (isLocal && (column == kLocalPhrase || column == kLocalDesc)) {
        grid->clearSelection();
        grid->setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect);
    } else {
        grid->clearSelection();
        // The current cell is put in column 0 while the whole row is highlighted; GetPreviewState
        // accepts this because the range reaches past column 0.
        grid->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
        grid->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, grid->columnCount() - 1), true);
    }
    if (column == 0) {
        // The new state is the opposite of the stored one: 0 turns on, 1 turns off.
        const bool on = RowData(grid, row) == 0;
        if (isLocal)
            transfer_->SetCheckLocal(row - 1, on);
        else
            transfer_->SetCheckSystem(row - 1, on);
    }
    (isLocal ? cmdPreviewLocal : cmdPreviewSystem)->setEnabled(GetPreviewState(grid));
}

bool frmTransferRA::eventFilter(QObject* watched, QEvent* event)
{
    const bool systemView = watched == grdSystem->viewport();
    const bool localView = watched == grdLocal->viewport();
    if ((systemView || localView) && event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        QTableWidget* grid = systemView ? grdSystem : grdLocal;
        // Done by hand because the press is consumed here. It also takes the focus from an open
        // edit box before the current cell moves.
        grid->setFocus();
        GridMouseDown(grid, e->position().toPoint());
        return true;
    }
    // Qt sends this in place of the second press, so a quick double click on a check cell toggles
    // it once.
    if ((systemView || localView) && event->type() == QEvent::MouseButtonDblClick)
        return true;
    if (watched == grdLocal && event->type() == QEvent::FocusIn)
        LocalColumnHint();
    if (watched == grdLocal && event->type() == QEvent::FocusOut)
        SetStatusOnLostFocus(QStringLiteral("txtLocal"));
    if (watched == txtLocal && event->type() == QEvent::FocusOut)
        SetStatusOnLostFocus(QStringLiteral("grdLocal"));
    return QDialog::eventFilter(watched, event);
}

} // namespace qmb
