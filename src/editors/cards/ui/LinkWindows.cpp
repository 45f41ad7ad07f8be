/*
 * Lets the user choose one primary and up to three secondary link cards, and map the other cards
 * to routes through them. LinkScreen is a page of the system configuration window: its list
 * handlers keep a slot from being offered twice among the secondaries, and its edits are stored
 * when the page is saved. The Mapping button saves first and then opens frmLinkMapping, which
 * reads the stored choice, edits the routes in a grid and redraws a picture of the links after
 * each edit. Both suppress their handlers while code fills the lists.
 */
#include "editors/cards/ui/LinkWindows.h"

#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/ItemFittedList.h"
#include "core/ui/WindowUtil.h"
#include "editors/stations/ConfigLists.h"
#include "editors/stations/ui/frmSystemConfig.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qmb
{

namespace
{

constexpr const char* kConfig = "frmSystemConfig";
constexpr const char* kMapping = "frmLinkMapping";


// The slot number must come first, because valueOf(), selectValue() and RemoveVal() read it back
// with LeadingNumber(). Slot 4 becomes "4 - Card Location".
QString entryOf(int slot)
{
    return QString::number(slot) + QStringLiteral(" - Card Location");
}

/// The value of a list: the number its chosen entry starts with, 0 when none is chosen.
int valueOf(const QComboBox* list)
{
    return list->currentIndex() < 0 ? 0 : LeadingNumber(list->currentText());
}

// Chooses the first entry with this number and leaves the list alone when there is none. Choosing
// the entry that is already current sends no signal, so the list's handler does not run then.
void selectValue(QComboBox* list, int value)
{
    for (int i = 0; i < list->count(); ++i)
        if (LeadingNumber(list->itemText(i)) == value) {
            list->setCurrentIndex(i);
            return;
        }
}

/// Keeps the list handlers quiet while code changes the lists' entries.
class Quiet
{
  public:
    // The earlier value is kept and put back, so a guard inside another one does not switch the
    // handlers on too soon.
    explicit Quiet(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Quiet() { flag_ = was_; }

  private:
    bool& flag_;
    bool was_;
};

// Twips of the design to pixels.
int px(int twips)
{
    // Fifteen twips make one pixel and the division drops any remainder: 7935 becomes 529.
    return twips / 15;
}

} // namespace

// --- Link card screen ---------------------------------------------------------------

LinkScreen::LinkScreen(frmSystemConfig& window, QWidget* parent) : w_(window)
{
    frameLinkCard = named(new QGroupBox(parent), "frameLinkCard");
    auto* g = new QGridLayout(frameLinkCard);
    lblPrimaryLink = named(new QLabel(QStringLiteral("Primary Link Card:"), frameLinkCard), "lblPrimaryLink");
    cboPrimaryLinks = named(new ItemFittedList(frameLinkCard), "cboPrimaryLinks");
    lblSecondaryLink = named(new QLabel(QStringLiteral("Secondary Link Card:"), frameLinkCard), "lblSecondaryLink");
    cboSecondaryLinkA = named(new ItemFittedList(frameLinkCard), "cboSecondaryLinkA");
    cboSecondaryLinkB = named(new ItemFittedList(frameLinkCard), "cboSecondaryLinkB");
    cboSecondaryLinkC = named(new ItemFittedList(frameLinkCard), "cboSecondaryLinkC");
    cmdMapping = named(new QPushButton(QStringLiteral("&Mapping"), frameLinkCard), "cmdMapping");
    g->addWidget(lblPrimaryLink, 0, 0);
    g->addWidget(cboPrimaryLinks, 1, 0);
    g->addWidget(lblSecondaryLink, 2, 0);
    g->addWidget(cboSecondaryLinkA, 3, 0);
    g->addWidget(cboSecondaryLinkB, 4, 0);
    g->addWidget(cboSecondaryLinkC, 5, 0);
    g->addWidget(cmdMapping, 6, 0, Qt::AlignRight);

    // The frame is the context object of the connections, so they end when the frame is destroyed.
    QObject* ctx = frameLinkCard;
    QObject::connect(cboPrimaryLinks, &QComboBox::currentIndexChanged, ctx, [this] {
        Attempt({kConfig, "cboPrimaryLinks_Click"}, [&] { cboPrimaryLinks_Click(); });
    });
    // Static, because the handlers connected below still read these names after the constructor
    // has returned.
    static const char* const kClick[] = {"cboSecondaryLinkA_Click", "cboSecondaryLinkB_Click",
                                         "cboSecondaryLinkC_Click"};
    for (int k = 0; k < 3; ++k)
        QObject::connect(secondaryList(k), &QComboBox::currentIndexChanged, ctx, [this, k] {
            Attempt({kConfig, kClick[k]}, [&] { cboSecondaryLink_Click(k); });
        });
    QObject::connect(cmdMapping, &QPushButton::clicked, ctx, [this] {
        Attempt({kConfig, "cmdMapping_Click"}, [&] { cmdMapping_Click(); });
    });
}

QWidget* LinkScreen::Frame()
{
    return frameLinkCard;
}

void LinkScreen::Show(bool)
{
    ShowLNKScreen();
}

bool LinkScreen::Save()
{
    return SaveLinkInfo();
}

bool LinkScreen::Changed() const
{
    // The flag lives in the window's shared state, where the handlers set it through
    // MarkScreenChanged().
    return w_.State().LinkChanged;
}

QComboBox* LinkScreen::secondaryList(int k) const
{
    // The index 0, 1, 2 stands for A, B, C here and in the two accessors below, so the three must
    // keep the same order.
    return k == 0 ? cboSecondaryLinkA : k == 1 ? cboSecondaryLinkB : cboSecondaryLinkC;
}

int& LinkScreen::secondary(int k)
{
    // Returns a reference, so the click handler can write the slot through it.
    return k == 0 ? SecondarySlotA : k == 1 ? SecondarySlotB : SecondarySlotC;
}

int& LinkScreen::prevSecondary(int k)
{
    return k == 0 ? PrevSecondarySlotA : k == 1 ? PrevSecondarySlotB : PrevSecondarySlotC;
}

void LinkScreen::IntializeLinks()
{
    const LinkChoice c = ReadLinkChoice();
    PrimarySlot = c.primary;
    SecondarySlotA = c.a;
    SecondarySlotB = c.b;
    SecondarySlotC = c.c;
}

// Loads the stored choice and shows either the link lists or a pointer to the primary card's tab.
// The lists are first filled silently with every link slot; the stored values are then selected
// with the handlers active, so that these trim the lists just as they do for a user's choice.
void LinkScreen::ShowLNKScreen()
{
    ConfigWindowState& s = w_.State();
    // The caller's filling state is put back at the end rather than simply cleared.
    const bool filling = s.Filling;
    s.Filling = true;
    Attempt({kConfig, "ShowLNKScreen"}, [&] {
        // With the previous slots at 0, the handlers treat each stored value as a first choice:
        // they take it out of the other lists and have no old slot to give back.
        PrevPrimarySlot = PrevSecondarySlotA = PrevSecondarySlotB = PrevSecondarySlotC = 0;
        IntializeLinks();
        // CurrentTab counts from 0 and slots from 1. With primary slot 3, tab index 2 shows the
        // lists and tab index 4 shows the pointer; with no primary chosen, the lists are shown.
        if (PrimarySlot != 0 && PrimarySlot != s.CurrentTab + 1) {
            // Another link card is the primary: this tab points to it.
            w_.Label7->setText(QStringLiteral("To program select card ") + QString::number(PrimarySlot));
            w_.frameTxt->setEnabled(true);
            w_.frameTxt->show();
            w_.frameTxt->raise();
            frameLinkCard->setEnabled(false);
            frameLinkCard->hide();
            // This leaves only the guarded step; the flags after it are still reset.
            return;
        }
        w_.frameTxt->setEnabled(false);
        w_.frameTxt->hide();
        frameLinkCard->setEnabled(true);
        frameLinkCard->show();
        frameLinkCard->setTitle(QStringLiteral("Card ") + QString::number(s.CurrentTab + 1));
        frameLinkCard->raise();
        const std::array<QComboBox*, 4> lists{cboPrimaryLinks, cboSecondaryLinkA, cboSecondaryLinkB, cboSecondaryLinkC};
        {
            // Clearing a combo box and adding its first entry both change the current index, which
            // would run the handlers on half-filled lists.
            Quiet quiet(IgnoreLinkClick);
            for (QComboBox* list : lists) {
                list->clear();
                list->addItem(QStringLiteral("0 - Not Assigned"));
                for (int i = 0; i < s.LinkCount && i < int(s.LinkSlots.size()); ++i)
                    list->addItem(entryOf(s.LinkSlots[std::size_t(i)]));
                list->setCurrentIndex(0);
            }
        }
        // The secondary lists start hidden. Selecting a primary slot below runs its handler, which
        // shows them; with slot 0 no signal comes and they stay hidden.
        showSecondary(false);
        // Each choice that moves a list runs its handler, which keeps the
        // other lists in step.
        selectValue(cboPrimaryLinks, PrimarySlot);
        // Order matters: the primary goes first, then A, B and C. With cards 3, 5 and 7, primary 3
        // leaves 5 and 7 in the secondary lists, and choosing 5 in A then leaves only 7 in B and
        // C.
        selectValue(cboSecondaryLinkA, SecondarySlotA);
        selectValue(cboSecondaryLinkB, SecondarySlotB);
        selectValue(cboSecondaryLinkC, SecondarySlotC);
    });
    // Cleared after the selections, whose handlers call MarkScreenChanged(), so a freshly shown
    // screen counts as unchanged.
    s.LinkChanged = false;
    s.Filling = filling;
}

void LinkScreen::showSecondary(bool on)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{cboSecondaryLinkA, cboSecondaryLinkB, cboSecondaryLinkC, lblSecondaryLink}) {
        w->setEnabled(on);
        w->setVisible(on);
    }
    cmdMapping->setVisible(on);
}

// Gives a released slot back to a list. It goes at the end, so the entries need not stay in slot
// order; lookups go by number, not by position.
void LinkScreen::appendSlot(QComboBox* list, int slot)
{
    Quiet quiet(IgnoreLinkClick);
    list->addItem(entryOf(slot));
}

// Takes a slot out of the lists whose flags are set. Removing a row above the chosen one shifts
// the current index and would signal a change, although the chosen card is the same, so the
// handlers are kept quiet.
void LinkScreen::RemoveVal(int slot, bool inA, bool inB, bool inC)
{
    const std::array<bool, 3> flags{inA, inB, inC};
    Quiet quiet(IgnoreLinkClick);
    for (int k = 0; k < 3; ++k) {
        if (!flags[std::size_t(k)])
            continue;
        QComboBox* list = secondaryList(k);
        for (int i = 0; i < list->count(); ++i)
            if (LeadingNumber(list->itemText(i)) == slot) {
                const bool chosen = list->currentIndex() == i;
                list->removeItem(i);
                // A list whose chosen entry went away shows no entry.
                if (chosen)
                    list->setCurrentIndex(-1);
                break;
            }
    }
}

// Reacts to a new primary card: the old slot goes back to the secondary lists, the new one leaves
// them, and a secondary that held it falls back to "Not Assigned". The primary list itself is
// never trimmed here, so a card in use as a secondary can still be chosen as primary.
void LinkScreen::cboPrimaryLinks_Click()
{
    if (IgnoreLinkClick)
        return;
    PrimarySlot = valueOf(cboPrimaryLinks);
    showSecondary(PrimarySlot != 0);
    // Read before the lists are changed, because RemoveVal() leaves a list without a chosen entry
    // if it held the new primary.
    const std::array<int, 3> noted{valueOf(cboSecondaryLinkA), valueOf(cboSecondaryLinkB), valueOf(cboSecondaryLinkC)};
    if (PrimarySlot != PrevPrimarySlot) {
        if (PrevPrimarySlot != 0)
            for (int k = 0; k < 3; ++k)
                appendSlot(secondaryList(k), PrevPrimarySlot);
        if (PrimarySlot != 0)
            RemoveVal(PrimarySlot, true, true, true);
        w_.MarkScreenChanged(w_.State().LinkChanged);
    }
    // This selection is made with the handlers active, so the secondary's own handler records its
    // 0. If A held 5 and 5 becomes primary, A moves to entry 0 and SecondarySlotA follows.
    for (int k = 0; k < 3; ++k)
        if (noted[std::size_t(k)] == PrimarySlot)
            secondaryList(k)->setCurrentIndex(0);
    PrevPrimarySlot = PrimarySlot;
}

// Does for secondary k what the primary handler does for the primary: the old slot returns to the
// other two lists and the new one is taken out of them. List k keeps its own entry.
void LinkScreen::cboSecondaryLink_Click(int k)
{
    if (IgnoreLinkClick)
        return;
    const std::array<int, 3> noted{valueOf(cboSecondaryLinkA), valueOf(cboSecondaryLinkB), valueOf(cboSecondaryLinkC)};
    const int chosen = noted[std::size_t(k)];
    secondary(k) = chosen;
    const int previous = prevSecondary(k);
    if (chosen != previous) {
        // The old slot is not given back if it has just become the primary, or the other
        // secondaries would offer the primary card again.
        if (previous != 0 && previous != PrimarySlot)
            for (int other = 0; other < 3; ++other)
                if (other != k)
                    appendSlot(secondaryList(other), previous);
        // The flags leave out list k itself: for k = 1 the slot is removed from A and C only.
        if (chosen != 0)
            RemoveVal(chosen, k != 0, k != 1, k != 2);
        w_.MarkScreenChanged(w_.State().LinkChanged);
    }
    for (int other = 0; other < 3; ++other)
        if (other != k && noted[std::size_t(other)] == chosen)
            secondaryList(other)->setCurrentIndex(0);
    // Remembered as the slot to give back at the next change.
    prevSecondary(k) = chosen;
}

// Returns true when there is nothing to store. If storing is refused, the tab is set back to the
// current one and LinkChanged stays set, so the edits remain pending.
bool LinkScreen::SaveLinkInfo()
{
    ConfigWindowState& s = w_.State();
    if (!s.LinkChanged)
        return true;
    if (!StoreLinkChoice({PrimarySlot, SecondarySlotA, SecondarySlotB, SecondarySlotC})) {
        w_.SetTabQuietly(s.CurrentTab);
        return false;
    }
    Ctx().config.DataChanged = true;
    s.LinkChanged = false;
    return true;
}

void LinkScreen::cmdMapping_Click()
{
    // The mapping window opens whatever the save answered; a refused save
    // has kept its edits on the screen.
    Attempt({kConfig, "cmdMapping_Click"}, [&] { w_.SaveData(); });
    // The cast gives null when there is no main window or it is not a widget; the dialog then has
    // no parent. It reads the stored link choice while being built, which is why the save comes
    // before it.
    frmLinkMapping mapping(dynamic_cast<QWidget*>(Ctx().mainWindow));
    mapping.exec();
}

void InstallLinkScreen()
{
    // Registers a factory, so the configuration window can create the page for link cards itself.
    RegisterConfigScreen(ConfigScreenKind::Link,
                         [](frmSystemConfig& w, QWidget* parent) { return new LinkScreen(w, parent); });
}

// --- Link card mapping window ---------------------------------------------------------

frmLinkMapping::frmLinkMapping(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kMapping));
    setWindowTitle(QStringLiteral("Link Card Mapping with Visual"));
    auto* outer = new QVBoxLayout(this);
    auto* frames = new QHBoxLayout;
    frameMapping = named(new QGroupBox(QStringLiteral("Mapping")), "frameMapping");
    auto* ml = new QVBoxLayout(frameMapping);
    // One row for each of the 15 slots: row r belongs to slot r + 1.
    grdMapping = named(new QTableWidget(15, 2, frameMapping), "grdMapping");
    grdMapping->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMapping->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMapping->verticalHeader()->hide();
    // The cells need their items now, because Form_Load() and routes() use item() without checking
    // for null.
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 2; ++c)
            grdMapping->setItem(r, c, new QTableWidgetItem);
    ml->addWidget(grdMapping);
    for (int i = 0; i < 15; ++i) {
        // The lists are children of the viewport, so the cell rectangle from visualItemRect() can
        // be used directly as their geometry.
        QComboBox* list = named(new QComboBox(grdMapping->viewport()), QStringLiteral("cboCardList%1").arg(i));
        list->hide();
        list->installEventFilter(this);
        cboCardList[std::size_t(i)] = list;
    }
    frames->addWidget(frameMapping);
    frameVisual = named(new QGroupBox(QStringLiteral("Visual")), "frameVisual");
    buildPicture();
    frames->addWidget(frameVisual);
    outer->addLayout(frames);
    auto* buttons = new QHBoxLayout;
    cmdOK = named(new QPushButton(QStringLiteral("&OK")), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel")), "cmdCancel");
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);

    connect(grdMapping, &QTableWidget::cellClicked, this, [this](int row, int column) {
        Attempt({kMapping, "grdMapping_Click"}, [&] { grdMapping_Click(row, column); });
    });
    for (int i = 0; i < 15; ++i) {
        QComboBox* list = cboCardList[std::size_t(i)];
        connect(list, &QComboBox::currentIndexChanged, this, [this, i] {
            Attempt({kMapping, "cboCardList_click"}, [&] { cboCardList_click(i); });
        });
        // Picking the entry already chosen only closes the list.
        connect(list, &QComboBox::activated, list, &QWidget::hide);
    }
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Storing is left to done(), which every way of closing passes through.
        Attempt({kMapping, "cmdOK_Click"}, [&] { done(Accepted); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        Attempt({kMapping, "cmdCancel_Click"}, [&] {
            // Clearing Changed makes done() skip the save. The close box and Escape do not come
            // through here, so they store pending edits.
            Ctx().config.UnloadCancelled = true;
            Changed = false;
            done(Rejected);
        });
    });

    // Runs last, since it fills the widgets created above.
    Form_Load();
}

// Draws the picture with child widgets at fixed positions, converted from twips. On the left
// stands the primary with three ports, in the middle one box for each secondary A to C, and on the
// right the labels for what is mapped to each secondary port.
void frmLinkMapping::buildPicture()
{
    frameVisual->setMinimumSize(px(7935), px(5400));
    QWidget* v = frameVisual;
    auto label = [v](const QString& name, int left, int top, int width, int height, bool centred) {
        QLabel* l = named(new QLabel(v), name);
        l->setGeometry(px(left), px(top), px(width), px(height));
        l->setWordWrap(true);
        if (centred)
            l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return l;
    };
    auto box = [v](const QString& name, int left, int top, int width, int height) {
        QFrame* f = named(new QFrame(v), name);
        f->setFrameShape(QFrame::Box);
        f->setGeometry(px(left), px(top), px(width), px(height));
        // Boxes go beneath their siblings so they do not cover the labels drawn within them.
        f->lower();
        return f;
    };
    auto line = [v](const QString& name, int x1, int x2, int y) {
        QFrame* f = named(new QFrame(v), name);
        f->setFrameShape(QFrame::HLine);
        // The frame is three pixels high and centred on y: for y 1080 it starts at pixel 71 and
        // its middle row is 72.
        f->setGeometry(px(x1), px(y) - 1, px(x2) - px(x1), 3);
        return f;
    };
    lblPri = label(QStringLiteral("lblPri"), 360, 360, 1695, 255, false);
    Shape1 = box(QStringLiteral("Shape1"), 360, 600, 1695, 4335);
    const int portTops[] = {960, 2640, 4200};
    const int feedY[] = {1080, 2760, 4320};
    const int feedTops[] = {1200, 2880, 4440};
    const char* const feedNames[] = {"Line21", "Line20", "Line3"};
    const char* const primeNames[] = {"lblPrimeA", "lblPrimeB", "lblPrimeC"};
    std::array<QLabel*, 3> prime{};
    for (std::size_t k = 0; k < 3; ++k) {
        Label1[k] = label(QStringLiteral("Label1%1").arg(k), 480, portTops[k], 1455, 375, true);
        Label1[k]->setText(QStringLiteral("P - P%1").arg(k + 2));
        feedLines[k] = line(QString::fromLatin1(feedNames[k]), 2040, 3360, feedY[k]);
        prime[k] = label(QString::fromLatin1(primeNames[k]), 2160, feedTops[k], 1095, 1095, true);
    }
    lblPrimeA = prime[0];
    lblPrimeB = prime[1];
    lblPrimeC = prime[2];
    const int shapeTops[] = {420, 1990, 3550};
    const int secTops[] = {600, 1080, 1560, 2160, 2640, 3120, 3720, 4200, 4680};
    const int lineY[] = {600, 1130, 1670, 2160, 2700, 3240, 3740, 4290, 4800};
    const int mapTops[] = {480, 1005, 1530, 2055, 2580, 3105, 3630, 4155, 4680};
    const char* const mapNames[] = {"lblA", "lblB", "lblC"};
    // Holds pointers to the member arrays, so the labels made in the loop are stored in the
    // members themselves.
    std::array<std::array<QLabel*, 3>*, 3> maps{&lblA, &lblB, &lblC};
    for (std::size_t k = 0; k < 3; ++k) {
        Shape2[k] = box(QStringLiteral("Shape2%1").arg(k), 3360, shapeTops[k], 1455, 1455);
        for (std::size_t p = 0; p < 3; ++p) {
            // The port labels and lines lie in one flat array, three to a secondary. For k = 1 and
            // p = 2 the index is 5 and the text is "B - P4".
            const std::size_t i = k * 3 + p;
            lblSec[i] = label(QStringLiteral("lblSec%1").arg(i), 3480, secTops[i], 1215, 255, true);
            lblSec[i]->setText(QStringLiteral("%1 - P%2").arg(QLatin1Char(char('A' + k))).arg(p + 2));
            Line1[i] = line(QStringLiteral("Line1%1").arg(i), 4800, 5160, lineY[i]);
            (*maps[k])[p] = label(QStringLiteral("%1%2").arg(QLatin1String(mapNames[k])).arg(p), 5400, mapTops[i], 2415,
                                  495, false);
        }
    }
}

void frmLinkMapping::SetupGrid()
{
    grdMapping->setColumnWidth(0, px(1500));
    grdMapping->setColumnWidth(1, px(1200));
    grdMapping->setHorizontalHeaderLabels({QStringLiteral("Card"), QStringLiteral("Mapped To")});
    // Wide enough for both columns, the frame on either side and a few spare pixels.
    grdMapping->setMinimumWidth(px(1500) + px(1200) + 2 * grdMapping->frameWidth() + 4);
}

void frmLinkMapping::AddLink(const QString& text)
{
    LinkChoices << text;
}

// Reads the stored link choice and routes into the picture, the grid and the 15 drop-down lists.
// Filling stays set throughout, because refilling a list signals a change that cboCardList_click()
// would otherwise take for an edit.
void frmLinkMapping::Form_Load()
{
    Filling = true;
    LinkChoices.clear();
    Attempt({kMapping, "Form_Load"}, [&] {
        SetupGrid();
        CenterScreen(this);
        UseOwnerIcon(this);
        const LinkChoice choice = ReadLinkChoice();
        // The picture must be set up from the link choice before Updatelabels() can enter the
        // routes in it.
        picture_ = SetupLinkPicture(choice);
        // The qualifier is needed because the member LinkChoices hides the function of the same
        // name.
        for (const QString& text : qmb::LinkChoices(choice))
            AddLink(text);
        const std::array<LinkMapRow, 15> rows = ReadLinkMapping(Ctx().config.SlotLetters);
        for (int s = 1; s <= 15; ++s) {
            const LinkMapRow& row = rows[std::size_t(s - 1)];
            grdMapping->item(s - 1, 0)->setText(row.card);
            grdMapping->item(s - 1, 1)->setText(row.route);
            QComboBox* list = cboCardList[std::size_t(s - 1)];
            list->hide();
            list->clear();
            list->addItems(LinkChoices);
            // A stored route that is not among the choices gives -1 and leaves the list without a
            // selection; the cell still shows the stored text.
            list->setCurrentIndex(list->findText(row.route, Qt::MatchExactly));
        }
        Updatelabels();
    });
    Changed = false;
    Filling = false;
}

// The grid cells, not the drop-down lists, hold the routes being edited; both the picture and the
// save read them from here. Element r belongs to slot r + 1.
std::array<QString, 15> frmLinkMapping::routes() const
{
    std::array<QString, 15> texts;
    for (int r = 0; r < 15; ++r)
        texts[std::size_t(r)] = grdMapping->item(r, 1)->text();
    return texts;
}

// Works the picture out again from all 15 routes, so a route that was changed also disappears from
// its old port.
void frmLinkMapping::Updatelabels()
{
    Attempt({kMapping, "Updatelabels"}, [&] {
        const std::array<QString, 15> texts = routes();
        UpdateLinkPicture(picture_, texts);
        showPicture();
    });
}

void frmLinkMapping::AddToLabel(const QString& route, int slot)
{
    Attempt({kMapping, "AddToLabel"}, [&] {
        AddToLinkLabel(picture_, route, slot);
        showPicture();
    });
}

// Copies the picture data to the widgets. A secondary that is not present has its box, port
// labels, lines and mapping labels hidden together.
void frmLinkMapping::showPicture()
{
    lblPri->setText(picture_.title);
    const std::array<QLabel*, 3> prime{lblPrimeA, lblPrimeB, lblPrimeC};
    const std::array<std::array<QLabel*, 3>*, 3> maps{&lblA, &lblB, &lblC};
    for (std::size_t k = 0; k < 3; ++k) {
        prime[k]->setText(picture_.feed[k]);
        const bool on = picture_.present[k];
        Shape2[k]->setVisible(on);
        for (std::size_t p = 0; p < 3; ++p) {
            lblSec[k * 3 + p]->setVisible(on);
            Line1[k * 3 + p]->setVisible(on);
            (*maps[k])[p]->setVisible(on);
            (*maps[k])[p]->setText(picture_.ports[k][p]);
        }
    }
}

// Opens the drop-down list of a row over its route cell. Any list still open is hidden first, so a
// click elsewhere in the grid also closes it.
void frmLinkMapping::grdMapping_Click(int row, int column)
{
    for (QComboBox* list : cboCardList)
        list->hide();
    if (column != 1 || row < 0 || row >= 15)
        return;
    QTableWidgetItem* cell = grdMapping->item(row, 1);
    // A row with this text has no route to choose, so its list is not opened.
    if (!cell || cell->text() == kNoRouteText)
        return;
    QComboBox* list = cboCardList[std::size_t(row)];
    list->setGeometry(grdMapping->visualItemRect(cell));
    list->show();
    list->raise();
    list->setFocus();
}

// Writes the chosen route into the grid cell, then redraws the picture. The cell must be set
// before Updatelabels(), which reads the routes from the grid.
void frmLinkMapping::cboCardList_click(int index)
{
    if (Filling)
        return;
    QComboBox* list = cboCardList[std::size_t(index)];
    grdMapping->setCurrentCell(index, 1);
    list->hide();
    grdMapping->item(index, 1)->setText(list->currentText());
    Updatelabels();
    SetChanged();
}

bool frmLinkMapping::eventFilter(QObject* watched, QEvent* event)
{
    // A list that loses the focus to anything but its own drop-down closes.
    if (event->type() == QEvent::FocusOut) {
        auto* list = qobject_cast<QComboBox*>(watched);
        // Opening the drop-down takes the focus with the popup reason; hiding the list then would
        // close it before anything could be picked.
        if (list && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            Attempt({kMapping, "cboCardList_LostFocus"}, [&] { list->hide(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Marks the routes as edited and lets the main window offer saving at once, before anything has
// been stored.
void frmLinkMapping::SetChanged()
{
    if (Filling)
        return;
    Changed = true;
    if (Ctx().mainWindow)
        Ctx().mainWindow->SetSavePossible(true);
}

bool frmLinkMapping::SaveData()
{
    return StoreLinkMapping(routes());
}

// The common end of OK, Cancel and the close box. Pending edits are stored first; if that is
// refused, the method returns without calling the base class, so the dialog stays open and Changed
// stays set for the next try.
void frmLinkMapping::done(int r)
{
    if (Changed) {
        if (!SaveData()) {
            // The routes stay on screen to be stored or cancelled.
            Ctx().config.UnloadCancelled = true;
            return;
        }
        Ctx().config.DataChanged = true;
        Changed = false;
    }
    // Also runs after Cancel, since SetChanged() may have switched saving on for edits that were
    // then dropped.
    Attempt({kMapping, "Form_Unload"}, [&] {
        if (Ctx().mainWindow)
            Ctx().mainWindow->UpdateFileSaveOption();
    });
    QDialog::done(r);
}

} // namespace qmb
