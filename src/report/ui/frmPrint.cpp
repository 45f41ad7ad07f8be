/*
 * Builds the Print Reports window, fills it and runs the print. The constructor makes only
 * controls and hooks; the first show event runs Form_Load, which loads ctx_ and sel_, and Show
 * copies sel_ into the controls. From then on the controls hold the user's choices, so All, None
 * and Print first read them back through Selection() before they act on sel_. The menu command
 * closes the editors before it creates the window, and sets CurrFilePath before running it.
 */
#include "report/ui/frmPrint.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"
#include "report/ui/ReportPrinters.h"
#include "shell/ui/frmMaine.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmPrint";

/// Selects the whole text of a box whenever it takes the focus.
class SelectOnFocus : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The selection waits for the next turn of the event loop: a mouse click that brings the
        // focus is handled after FocusIn, and would put the cursor down and clear a selection made
        // here. With edit as the timer's context, the call is dropped if the box is gone by then.
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        // The event is only watched; true would keep the box from getting its focus.
        return false;
    }
};

} // namespace

// No report data is read here. The boxes stay at placeholder values until Form_Load, which leaves
// the caller time to set CurrFilePath and replace hooks. A printer service passed in is not owned
// and must outlive the window.
frmPrint::frmPrint(QWidget* parent, IPrinterService* printers, bool specialListsEnabled)
    : QDialog(parent), specialListsEnabled_(specialListsEnabled)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Reports"));
    setModal(true);
    // Without a service from the caller the window makes its own and keeps it in ownPrinters_,
    // since hooks.printers is a plain pointer.
    if (!printers) {
        ownPrinters_ = std::make_unique<QtPrinterService>();
        printers = ownPrinters_.get();
    }
    hooks.printers = printers;
    hooks.askSavePath = [this](const QString& start, const QString& name,
                               ReportFileKind proposed) -> std::optional<ReportFileChoice> {
        const QStringList filters{ReportFileFilter(ReportFileKind::Text), ReportFileFilter(ReportFileKind::Pdf)};
        QFileDialog dlg(this, QStringLiteral("Save As"), start);
        dlg.setObjectName(QStringLiteral("CommonDialog1"));
        dlg.setNameFilters(filters);
        dlg.selectNameFilter(ReportFileFilter(proposed));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        // AnyFile lets the user type the name of a file that does not exist yet.
        dlg.setFileMode(QFileDialog::AnyFile);
        dlg.selectFile(name);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        // The kind follows the chosen filter, not the name's ending: "report.pdf" saved under the
        // text filter comes back as ReportFileKind::Text.
        const bool pdf = dlg.selectedNameFilter() == ReportFileFilter(ReportFileKind::Pdf);
        return ReportFileChoice{dlg.selectedFiles().front(), pdf ? ReportFileKind::Pdf : ReportFileKind::Text};
    };
    hooks.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            ResetPointer();
    };

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);

    frameBoards = named(new QGroupBox(QStringLiteral("Cards"), this), "frameBoards");
    auto* boards = new QVBoxLayout(frameBoards);
    // The numbers are placeholders: box 0 reads "1" until Show puts in the caption from sel.cards.
    for (int i = 0; i < kReportCardBoxes; ++i) {
        chkBoard[std::size_t(i)] = new QCheckBox(QString::number(i + 1), frameBoards);
        chkBoard[std::size_t(i)]->setObjectName(QStringLiteral("chkBoard_%1").arg(i));
        boards->addWidget(chkBoard[std::size_t(i)]);
    }
    // The boxes read from the top however tall the frame.
    boards->addStretch(1);
    top->addWidget(frameBoards);

    auto* right = new QVBoxLayout;
    top->addLayout(right);
    frameSchedules = named(new QGroupBox(QStringLiteral("Time Schedules"), this), "frameSchedules");
    auto* scheds = new QVBoxLayout(frameSchedules);
    lstScheds = named(new QListWidget(frameSchedules), "lstScheds");
    // Each click switches one row and leaves the others alone. Show relies on this too, as it
    // selects rows one after another.
    lstScheds->setSelectionMode(QAbstractItemView::MultiSelection);
    scheds->addWidget(lstScheds);
    right->addWidget(frameSchedules);

    frameOptions = named(new QGroupBox(QStringLiteral("Options"), this), "frameOptions");
    auto* options = new QVBoxLayout(frameOptions);
    chkSystem = named(new QCheckBox(QStringLiteral("System Features"), frameOptions), "chkSystem");
    chkSpecial = named(new QCheckBox(QStringLiteral("Special Lists"), frameOptions), "chkSpecial");
    chkDialPlan = named(new QCheckBox(QStringLiteral("Dialing Plan"), frameOptions), "chkDialPlan");
    chkOstrel = named(new QCheckBox(QStringLiteral("Ostrel"), frameOptions), "chkOstrel");
    for (QCheckBox* box : {chkSystem, chkSpecial, chkDialPlan, chkOstrel})
        options->addWidget(box);
    right->addWidget(frameOptions);

    auto* copies = new QHBoxLayout;
    lblCopies = named(new QLabel(QStringLiteral("Copies:"), this), "lblCopies");
    txtCopies = named(new QLineEdit(QStringLiteral("1"), this), "txtCopies");
    txtCopies->setMaxLength(2);
    // The box is the filter's parent and so deletes it.
    txtCopies->installEventFilter(new SelectOnFocus(txtCopies));
    // The pattern lets the box be empty or hold "0" or "00" while the user types, so copiesText is
    // not sure to be a usable count.
    txtCopies->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), txtCopies));
    // The arrows belong to the box: one control, the upper arrow adding a
    // copy (the bar's value is the negated count, as with the time arrows).
    UpDown1 = named(new SpinArrows(this), "UpDown1");
    // A scroll bar's upper arrow lowers its value: from -3, shown as 3 copies, it goes to -4 and
    // the box shows 4. The range keeps the arrows within 1 to 99 copies.
    UpDown1->setRange(-99, -1);
    UpDown1->setSingleStep(1);
    UpDown1->setPageStep(1);
    UpDown1->setValue(-1);
    UpDown1->setFixedHeight(txtCopies->sizeHint().height());
    FitDigitBox(txtCopies, 2, 0);
    // Arrows to box. setText does not emit textEdited, so this cannot set off the handler below.
    connect(UpDown1, &QScrollBar::valueChanged, this, [this](int v) {
        if (txtCopies->text() != QString::number(-v))
            txtCopies->setText(QString::number(-v));
    });
    connect(txtCopies, &QLineEdit::textEdited, this, [this](const QString& text) {
        bool ok = false;
        const int v = text.toInt(&ok);
        // An empty box or 0 leaves the arrows at their last count, and the next click goes on from
        // there.
        if (ok && v >= 1 && v <= 99) {
            // Without the block the bar would write its own number back into the box during
            // typing: "05" would turn into "5" under the cursor.
            const QSignalBlocker block(UpDown1);
            UpDown1->setValue(-v);
        }
    });
    auto* copiesBox = new QHBoxLayout;
    copiesBox->setSpacing(0);
    copiesBox->addWidget(txtCopies);
    copiesBox->addWidget(UpDown1);
    copies->addWidget(lblCopies);
    copies->addLayout(copiesBox);
    chkToFile = named(new QCheckBox(QStringLiteral("Print to File"), this), "chkToFile");
    copies->addWidget(chkToFile);
    copies->addStretch();
    right->addLayout(copies);

    auto* printerRow = new QHBoxLayout;
    lblPrinter = named(new QLabel(QStringLiteral("Printer:"), this), "lblPrinter");
    cboPrinter = named(new QComboBox(this), "cboPrinter");
    printerRow->addWidget(lblPrinter);
    printerRow->addWidget(cboPrinter, 1);
    root->addLayout(printerRow);

    auto* buttons = new QHBoxLayout;
    cmdAll = named(new QPushButton(QStringLiteral("&All"), this), "cmdAll");
    cmdNone = named(new QPushButton(QStringLiteral("&None"), this), "cmdNone");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    cmdPrint = named(new QPushButton(QStringLiteral("&Print"), this), "cmdPrint");
    for (QPushButton* b : {cmdAll, cmdNone, cmdCancel, cmdPrint}) {
        // Otherwise QDialog would make one of these buttons the default, and Enter in the copies
        // box would press it.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
    connect(cmdNone, &QPushButton::clicked, this, [this] { cmdNone_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
}

frmPrint::~frmPrint() = default;

void frmPrint::showEvent(QShowEvent* event)
{
    // A window can be shown more than once; loading again would throw away the user's choices.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

// Runs in three steps, each under its own Attempt, so that a failure in one does not keep the next
// from running. The order matters: sel_ is loaded from ctx_, and Show draws sel_.
void frmPrint::Form_Load()
{
    // Set before the work, so a load that fails is not tried again at the next show.
    loaded_ = true;
    const Where where{kModule, "Form_Load"};
    Attempt(where, [&] {
        UseOwnerIcon(this);
        ctx_ = ReportContext::FromConfig(Ctx().config);
    });
    Attempt(where, [&] {
        // A hook without a printer service gives an empty list and no current printer, not a
        // crash.
        const QStringList names = hooks.printers ? hooks.printers->PrinterNames() : QStringList();
        const QString current = hooks.printers ? hooks.printers->CurrentPrinter() : QString();
        sel_.Load(ctx_, names, current, specialListsEnabled_);
    });
    Attempt(where, [&] { Show(sel_); });
    // Sized to what it shows, as far as the screen has room, and centred.
    FitToScreen(this);
}

// Writes a selection into the controls, the reverse of Selection(). A field added to one must be
// added to the other, or All and None will lose what the user set.
void frmPrint::Show(const ReportSelection& sel)
{
    for (int i = 0; i < kReportCardBoxes; ++i) {
        QCheckBox* box = chkBoard[std::size_t(i)];
        const ReportBox& b = sel.cards[std::size_t(i)];
        box->setText(b.caption);
        box->setVisible(b.visible);
        box->setEnabled(b.enabled);
        box->setChecked(b.checked);
    }
    const QSignalBlocker block(lstScheds);
    // Rows are rebuilt only when their number differs; otherwise texts and scroll position stay
    // and just the selection is renewed. Either way the list ends up as long as sel.schedules,
    // which the indexing below needs.
    if (lstScheds->count() != int(sel.schedules.size())) {
        lstScheds->clear();
        for (const ReportScheduleItem& item : sel.schedules) {
            auto* entry = new QListWidgetItem(item.text, lstScheds);
            entry->setData(Qt::UserRole, item.number);
        }
    }
    for (int i = 0; i < lstScheds->count(); ++i)
        lstScheds->item(i)->setSelected(sel.schedules[std::size_t(i)].selected);
    auto option = [](QCheckBox* box, const ReportBox& b) {
        box->setVisible(b.visible);
        box->setEnabled(b.enabled);
        box->setChecked(b.checked);
    };
    option(chkSystem, sel.system);
    option(chkSpecial, sel.special);
    option(chkDialPlan, sel.dialPlan);
    option(chkOstrel, sel.ostrel);
    const QStringList entries = sel.PrinterEntries();
    if (cboPrinter->count() != entries.size()) {
        cboPrinter->clear();
        cboPrinter->addItems(entries);
    }
    // Must follow the filling of the list, as clear() and addItems() change the current index
    // themselves. An index of -1 shows no printer.
    cboPrinter->setCurrentIndex(sel.printerIndex);
    txtCopies->setText(sel.copiesText);
    chkToFile->setChecked(sel.toFile);
}

ReportSelection frmPrint::Selection() const
{
    // Starts from the loaded selection because the controls do not hold everything, such as the
    // schedule numbers; only what the user can change, and the state of the boxes, is overwritten.
    ReportSelection sel = sel_;
    sel.currFilePath = CurrFilePath;
    for (int i = 0; i < kReportCardBoxes; ++i) {
        const QCheckBox* box = chkBoard[std::size_t(i)];
        ReportBox& b = sel.cards[std::size_t(i)];
        // isHidden tells the box's own state. isVisible would also be false whenever the window
        // itself is not on screen, and every box would then count as hidden.
        b.visible = !box->isHidden();
        b.enabled = box->isEnabled();
        b.checked = box->isChecked();
    }
    // Bounded by both lengths, so a list and a selection that differ in length cannot lead to a
    // read past the end.
    for (int i = 0; i < lstScheds->count() && std::size_t(i) < sel.schedules.size(); ++i)
        sel.schedules[std::size_t(i)].selected = lstScheds->item(i)->isSelected();
    auto option = [](const QCheckBox* box, ReportBox& b) {
        b.visible = !box->isHidden();
        b.enabled = box->isEnabled();
        b.checked = box->isChecked();
    };
    option(chkSystem, sel.system);
    option(chkSpecial, sel.special);
    option(chkDialPlan, sel.dialPlan);
    option(chkOstrel, sel.ostrel);
    sel.printerIndex = cboPrinter->currentIndex();
    sel.copiesText = txtCopies->text();
    sel.toFile = chkToFile->isChecked();
    return sel;
}

void frmPrint::cmdAll_Click()
{
    Attempt({kModule, "cmdAll_Click"}, [&] {
        // Reading the controls first keeps the printer, copies and file choice the user has just
        // made; Show would otherwise put the older values of sel_ back.
        sel_ = Selection();
        sel_.All();
        Show(sel_);
    });
}

void frmPrint::cmdNone_Click()
{
    Attempt({kModule, "cmdNone_Click"}, [&] {
        // Read back first for the same reason as in cmdAll_Click.
        sel_ = Selection();
        sel_.None();
        Show(sel_);
    });
}

void frmPrint::cmdPrint_Click()
{
    sel_ = Selection();
    // Stays false when RunPrint fails or throws, so the window remains open with its choices and
    // the user can try again.
    bool done = false;
    Attempt({kModule, "cmdPrint"}, [&] { done = RunPrint(ctx_, sel_, hooks); });
    if (done)
        accept();
}

// Returns a reference, so a caller can assign the service as well as read it. The pointer is not
// owned: what is put here must live as long as print windows use it.
IPrinterService*& ReportPrinters()
{
    static IPrinterService* printers = nullptr;
    return printers;
}

void mnuFilePrint_Click(frmMaine& main)
{
    const Where where{"frmMaine", "mnuFilePrint_Click"};
    // Starts as false so that an error while closing the editors also ends the command.
    bool closed = false;
    Attempt(where, [&] { closed = main.closeAllForms(1, true, true); });
    // A window that stayed open (its question was cancelled, or its store failed) ends the command.
    if (!closed)
        return;
    Attempt(where, [&] {
        QAction* special = main.Item(QStringLiteral("mnuSpecialLists"));
        // A missing menu item counts as disabled. The state is taken once, when the window is
        // made.
        frmPrint dlg(&main, ReportPrinters(), special && special->isEnabled());
        dlg.CurrFilePath = main.CurrentFolder();
        dlg.exec();
    });
}

void InstallReportCommands(frmMaine& main)
{
    // The handler keeps a reference to main, so it must not be called after that window is gone.
    main.SetCommandHandler(QStringLiteral("mnuFilePrint"), [&main] { mnuFilePrint_Click(main); });
}

} // namespace qmb
