// The layout and Tab-order checks find the faults a user would see, and
// nothing in windows that have none.
#include "support/LayoutCheck.h"

#include "core/ui/PathBox.h"
#include "core/ui/WindowSizing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace qmb::test
{
namespace
{

const QSize kScreen(1366, 768);

template <class W> W* add(QWidget* parent, const char* name, W* w)
{
    w->setParent(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A dialog of two rows (hour, minute, action; a long label and a text box)
// with OK and Cancel, laid out by Qt.
std::unique_ptr<QDialog> goodDialog()
{
    auto dlg = std::make_unique<QDialog>();
    dlg->setWindowTitle(QStringLiteral("Event"));
    auto* grid = new QGridLayout(dlg.get());
    grid->addWidget(add(dlg.get(), "lblTime", new QLabel(QStringLiteral("Time of the event:"))), 0, 0);
    grid->addWidget(add(dlg.get(), "txtHour", new QSpinBox), 0, 1);
    grid->addWidget(add(dlg.get(), "txtMin", new QSpinBox), 0, 2);
    auto* action = add(dlg.get(), "cboAction", new QComboBox);
    action->addItem(QStringLiteral("Ring the bells of the whole building"));
    grid->addWidget(action, 0, 3);
    grid->addWidget(add(dlg.get(), "lblName", new QLabel(QStringLiteral("A rather long description:"))), 1, 0);
    grid->addWidget(add(dlg.get(), "txtName", new QLineEdit), 1, 1, 1, 3);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(add(dlg.get(), "cmdOK", new QPushButton(QStringLiteral("&OK"))));
    row->addWidget(add(dlg.get(), "cmdCancel", new QPushButton(QStringLiteral("&Cancel"))));
    grid->addLayout(row, 2, 0, 1, 4);
    return dlg;
}

QStringList faultsOf(QWidget* w)
{
    w->show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents(); // the grids lay out their cells
    return LayoutFaults(w, kScreen);
}

bool anyMentions(const QStringList& faults, const QString& what)
{
    return std::any_of(faults.begin(), faults.end(), [&](const QString& f) { return f.contains(what); });
}

TEST(LayoutCheck, FindsNothingInAWindowLaidOutByQt)
{
    auto dlg = goodDialog();
    EXPECT_EQ(faultsOf(dlg.get()), QStringList());
    EXPECT_EQ(TabOrderFaults(dlg.get()), QStringList());
}

struct SqueezeCase {
    const char* what;
    std::function<void(QWidget*)> spoil;
    const char* named; // the control the fault names
};

TEST(LayoutCheck, FindsWhatIsSqueezedCutOrOverlapping)
{
    const SqueezeCase cases[] = {
        {"a spin box narrower than its arrows need",
         [](QWidget* w) {
             auto* spin = add(w, "txtSpin", new QSpinBox);
             spin->setMaximum(99999);
             spin->setGeometry(10, 200, 20, 24);
         },
         "txtSpin"},
        {"two buttons drawn over each other",
         [](QWidget* w) {
             add(w, "cmdA", new QPushButton(QStringLiteral("A")))->setGeometry(10, 200, 80, 30);
             add(w, "cmdB", new QPushButton(QStringLiteral("B")))->setGeometry(50, 210, 80, 30);
         },
         "cmdB"},
        {"a label of fixed width cutting its text",
         [](QWidget* w) {
             auto* label = add(w, "lblCut", new QLabel(QStringLiteral("Offset From Master")));
             label->setFixedWidth(40);
             label->move(10, 200);
         },
         "lblCut"},
        {"a label squeezed to a few pixels of height",
         [](QWidget* w) {
             auto* label = add(w, "lblFlat", new QLabel(QStringLiteral("Clock")));
             label->setFixedSize(100, 4);
             label->move(10, 200);
         },
         "lblFlat"},
        {"a button of fixed width cutting its text",
         [](QWidget* w) {
             auto* b = add(w, "cmdCut", new QPushButton(QStringLiteral("Auto Update Time At")));
             b->setFixedWidth(40);
             b->move(10, 200);
         },
         "cmdCut"},
        {"a frame title wider than the frame",
         [](QWidget* w) {
             auto* g = add(w, "fraValues", new QGroupBox(QStringLiteral("The values of every input")));
             g->setFixedSize(40, 60);
             g->move(10, 200);
         },
         "fraValues"},
        {"a grid heading cut by its column",
         [](QWidget* w) {
             auto* grid = add(w, "grdVolumes", new QTableWidget(1, 1));
             grid->setHorizontalHeaderLabels({QStringLiteral("Offset From Master")});
             grid->setColumnWidth(0, 30);
             grid->setGeometry(10, 200, 200, 100);
         },
         "grdVolumes"},
        {"a grid whose last column is cut and cannot scroll",
         [](QWidget* w) {
             auto* grid = add(w, "grdMonth", new QTableWidget(2, 7));
             grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             grid->horizontalHeader()->hide();
             grid->verticalHeader()->hide();
             for (int c = 0; c < 7; ++c)
                 grid->setColumnWidth(c, 30);
             grid->setGeometry(10, 200, 7 * 24 + 2, 100);
         },
         "grdMonth"},
        {"a grid that scrolls sideways in a window with room to spare",
         [](QWidget* w) {
             auto* grid = add(w, "grdWide", new QTableWidget(2, 4));
             grid->setGeometry(10, 200, 120, 100);
         },
         "grdWide"},
        {"a tab control narrower than its tabs",
         [](QWidget* w) {
             auto* tabs = add(w, "SSTab1", new QTabWidget);
             for (const char* t : {"Tones One", "Tones Two", "Tones Three", "Tones Four"})
                 tabs->addTab(new QWidget, QString::fromLatin1(t));
             tabs->setGeometry(10, 200, 120, 100);
         },
         "SSTab1"},
        {"a list box narrower than its longest item",
         [](QWidget* w) {
             auto* combo = add(w, "cboFlash", new QComboBox);
             combo->addItems({QStringLiteral("0 - Off"), QStringLiteral("1 - Slow Flash")});
             combo->setFixedWidth(60);
             combo->move(10, 200);
         },
         "cboFlash"},
        {"a list narrower than its longest item",
         [](QWidget* w) {
             auto* list = add(w, "lstNames", new QListWidget);
             list->addItems({QStringLiteral("Gym"), QStringLiteral("The whole of the east wing, upstairs")});
             list->setGeometry(10, 200, 80, 100);
         },
         "lstNames"},
    };
    for (const SqueezeCase& c : cases) {
        auto dlg = goodDialog();
        c.spoil(dlg.get());
        dlg->resize(dlg->sizeHint().expandedTo(QSize(600, 400)));
        const QStringList faults = faultsOf(dlg.get());
        EXPECT_TRUE(anyMentions(faults, QString::fromLatin1(c.named)))
            << c.what << ": " << faults.join("; ").toStdString();
    }
}

// A list box is judged by the items it holds when it is judged: one judged
// wide enough, then given a longer item in each way a window changes its
// items (an item's text set, an item added, the list cleared and filled
// again, another model, a larger font), is judged too narrow, and wide
// enough again once the long item is gone.
TEST(LayoutCheck, JudgesAListBoxByTheItemsItHoldsNow)
{
    const QString shortItem = QStringLiteral("1 - Slow");
    const QString longItem = QStringLiteral("1 - Slow Flash, then Steady Until Answered");
    struct Change {
        const char* what;
        std::function<void(QComboBox*)> lengthen;
    };
    const Change changes[] = {
        {"an item's text set longer", [&](QComboBox* c) { c->setItemText(1, longItem); }},
        {"a long item added", [&](QComboBox* c) { c->addItem(longItem); }},
        {"a long item inserted first", [&](QComboBox* c) { c->insertItem(0, longItem); }},
        {"the list cleared and filled again",
         [&](QComboBox* c) {
             c->clear();
             c->addItems({QStringLiteral("0 - Off"), longItem});
         }},
        {"another model",
         [&](QComboBox* c) {
             auto* model = new QStandardItemModel(c);
             model->appendRow(new QStandardItem(longItem));
             c->setModel(model);
         }},
        {"a larger font",
         [&](QComboBox* c) {
             QFont font = c->font();
             font.setPointSizeF(font.pointSizeF() * 3);
             c->setFont(font);
         }},
    };
    // A fault of the list's width names one of its items.
    const auto cut = [](QWidget* dlg) {
        const QStringList faults = faultsOf(dlg);
        return std::any_of(faults.begin(), faults.end(), [](const QString& f) {
            return f.contains(QLatin1String("cboFlash")) && f.contains(QLatin1String("the item \""));
        });
    };
    for (const Change& change : changes) {
        auto dlg = goodDialog();
        auto* combo = add(dlg.get(), "cboFlash", new QComboBox);
        combo->addItems({QStringLiteral("0 - Off"), shortItem});
        const int wide = combo->fontMetrics().horizontalAdvance(shortItem) + 60;
        combo->setFixedWidth(wide);
        combo->move(10, 200);
        dlg->resize(dlg->sizeHint().expandedTo(QSize(600, 400)));
        EXPECT_FALSE(cut(dlg.get())) << change.what;
        change.lengthen(combo);
        EXPECT_TRUE(cut(dlg.get())) << change.what;
        if (QString(QLatin1String(change.what)) == QLatin1String("a larger font"))
            combo->setFont(QFont());
        else
            for (int i = combo->count() - 1; i >= 0; --i)
                if (combo->itemText(i) == longItem)
                    combo->removeItem(i);
        if (combo->count() > 0) {
            EXPECT_FALSE(cut(dlg.get())) << change.what << ", then back";
        }
    }
}

// Text is judged where it is drawn: every item of a list in any of its
// modes, of a tree or of a grid, tree headings, and labels that reach past
// what their parents show. Each control stands alone in a plain window, so
// that nothing else names it.
TEST(LayoutCheck, FindsTextCutWhereItIsDrawn)
{
    const SqueezeCase cases[] = {
        {"a wrapping list whose columns are narrower than its items",
         [](QWidget* w) {
             auto* list = add(w, "lv1List", new QListWidget);
             list->setFlow(QListView::TopToBottom);
             list->setWrapping(true);
             list->setUniformItemSizes(true);
             list->setGridSize(QSize(24, 18));
             list->addItems({QStringLiteral("Front Office"), QStringLiteral("Nurse's Room")});
             list->setGeometry(10, 200, 200, 100);
         },
         "lv1List"},
        {"a list of icons whose captions are cut",
         [](QWidget* w) {
             auto* list = add(w, "lstIcons", new QListWidget);
             list->setViewMode(QListView::IconMode);
             list->setWordWrap(false);
             list->setGridSize(QSize(30, 40));
             list->addItems({QStringLiteral("Background Music Control")});
             list->setGeometry(10, 200, 200, 100);
         },
         "lstIcons"},
        {"a tree item cut by its column",
         [](QWidget* w) {
             auto* tree = add(w, "lv1Details", new QTreeWidget);
             tree->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Arch")});
             tree->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Station 12 of the east wing"), QStringLiteral("1")}));
             tree->setColumnWidth(0, 40);
             tree->setGeometry(10, 200, 200, 100);
         },
         "lv1Details"},
        {"a tree heading cut by its column",
         [](QWidget* w) {
             auto* tree = add(w, "tvwPhones", new QTreeWidget);
             tree->setHeaderLabels({QStringLiteral("Telephone Number of the Site"), QStringLiteral("Name")});
             tree->setColumnWidth(0, 40);
             tree->setGeometry(10, 200, 200, 100);
         },
         "tvwPhones"},
        {"a grid item cut by its column",
         [](QWidget* w) {
             auto* grid = add(w, "grdAddresses", new QTableWidget(1, 2));
             grid->horizontalHeader()->hide();
             grid->setWordWrap(false);
             grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("192.168.100.200")));
             grid->setColumnWidth(0, 40);
             grid->setGeometry(10, 200, 200, 100);
         },
         "grdAddresses"},
        {"a label reaching past the frame it stands in",
         [](QWidget* w) {
             auto* frame = add(w, "fraStation", new QFrame);
             frame->setGeometry(10, 200, 60, 30);
             auto* label = add(frame, "lblFrom", new QLabel(QStringLiteral("FROM Station Number:")));
             label->setGeometry(0, 0, 200, 30);
         },
         "lblFrom"},
    };
    for (const SqueezeCase& c : cases) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Groups"));
        window.resize(600, 400);
        c.spoil(&window);
        const QStringList faults = faultsOf(&window);
        EXPECT_TRUE(anyMentions(faults, QString::fromLatin1(c.named)))
            << c.what << ": " << faults.join("; ").toStdString();
    }
}

// A grid of titles ("Phrase", "Description") drawn in bold in its first
// row, its header hidden, or in its header: the "Phrase" column one pixel
// narrower than the title needs where whole pixels are counted, while a
// stretching last column or the view's empty width leaves room to spare,
// or none.
TEST(LayoutCheck, FindsAColumnTitleShortenedWhileItsGridHasRoom)
{
    struct Case {
        const char* what;
        bool header;
        bool room;
    };
    const Case cases[] = {{"titles in the first row, room to spare", false, true},
                          {"titles in the header, room to spare", true, true},
                          {"titles in the first row, no room", false, false}};
    for (const Case& c : cases) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Audio"));
        window.resize(600, 400);
        auto* grid = add(&window, "grdSystem", new QTableWidget(2, 2));
        grid->verticalHeader()->hide();
        QFont bold = grid->font();
        bold.setBold(true);
        const QStringList titles{QStringLiteral("Phrase"), QStringLiteral("Description")};
        if (c.header) {
            grid->setHorizontalHeaderLabels(titles);
        } else {
            grid->horizontalHeader()->hide();
            for (int col = 0; col < 2; ++col) {
                auto* item = new QTableWidgetItem(titles[col]);
                item->setFont(bold);
                item->setFlags(Qt::ItemIsEnabled);
                grid->setItem(0, col, item);
            }
        }
        const QFont font = c.header ? grid->horizontalHeader()->font() : bold;
        const int margin = grid->style()->pixelMetric(c.header ? QStyle::PM_HeaderMargin : QStyle::PM_FocusFrameHMargin,
                                                      nullptr, grid);
        const int text = QFontMetrics(font).horizontalAdvance(titles[0]);
        grid->setColumnWidth(0, text + 2 * (margin + (c.header ? 0 : 1)) - 2);
        grid->setColumnWidth(1, c.room ? 100 : 600);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setGeometry(10, 10, c.room ? 300 : grid->columnWidth(0) + 100, 100);
        const QStringList faults = faultsOf(&window);
        EXPECT_EQ(anyMentions(faults, QStringLiteral("column title \"Phrase\"")), c.room)
            << c.what << ": " << faults.join("; ").toStdString();
        EXPECT_FALSE(anyMentions(faults, QStringLiteral("column title \"Description\"")))
            << c.what << ": " << faults.join("; ").toStdString();
    }
}

TEST(LayoutCheck, FindsAWindowTooLargeForTheScreenAndATitleItCuts)
{
    QWidget big;
    big.setWindowTitle(QStringLiteral("Big"));
    big.resize(1400, 500);
    EXPECT_TRUE(anyMentions(faultsOf(&big), QStringLiteral("larger than the screen")));

    QWidget tall;
    tall.setWindowTitle(QStringLiteral("Tall"));
    tall.resize(500, 740);
    EXPECT_TRUE(anyMentions(faultsOf(&tall), QStringLiteral("larger than the screen")))
        << "title bar and task bar count";

    QDialog narrow;
    narrow.setWindowTitle(QStringLiteral("System Information of the controller"));
    narrow.setFixedSize(120, 100);
    EXPECT_TRUE(anyMentions(faultsOf(&narrow), QStringLiteral("the title")));
}

TEST(LayoutCheck, AWindowStandsCentredOnTheScreenOrItsOwner)
{
    QDialog dlg;
    dlg.resize(300, 200);
    const QRect free = dlg.screen()->availableGeometry();
    dlg.move(free.center() - QPoint(150, 100));
    dlg.show();
    EXPECT_EQ(PlacementFaults(&dlg), QStringList());
    dlg.move(free.center()); // its top-left corner at the centre
    EXPECT_EQ(PlacementFaults(&dlg).size(), 1);
}

// A text box shows its text from the first character as its window opens;
// one whose text the user edits shows it whole and has room for a usual
// value in the font in use. Each box stands alone in a plain window.
/// A box alone in a plain window, and whether the check finds a fault in it.
struct BoxCase {
    const char* what;
    std::function<QWidget*(QWidget*)> make; // the box, placed in the window
    bool fault;
};

/// Builds each case's box under the given name in a window of its own and
/// expects the check to name the box exactly where the case says.
template <std::size_t N>
void ExpectBoxFaults(const BoxCase (&cases)[N], const QString& name)
{
    for (const BoxCase& c : cases) {
        QWidget w;
        QWidget* box = c.make(&w);
        box->setObjectName(name);
        box->move(10, 10);
        w.resize(box->width() + 20, box->height() + 20);
        const QStringList faults = faultsOf(&w);
        EXPECT_EQ(anyMentions(faults, name), c.fault) << c.what << ": " << faults.join("; ").toStdString();
    }
}

TEST(LayoutCheck, JudgesTheTextOfTextBoxes)
{
    const QString path = QStringLiteral("/home/installer/sites/North Campus Elementary/2026-12 bells");
    const BoxCase cases[] = {
        {"a read-only box whose long text was set, the cursor at its end",
         [&](QWidget* w) {
             auto* box = new QLineEdit(path, w);
             box->setReadOnly(true);
             box->setFixedWidth(120);
             return box;
         },
         true},
        {"the same box turned back to its first character",
         [&](QWidget* w) {
             auto* box = new QLineEdit(path, w);
             box->setReadOnly(true);
             box->setFixedWidth(120);
             box->setCursorPosition(0);
             return box;
         },
         false},
        {"an edited box that shows the start of its text but cuts the rest",
         [&](QWidget* w) {
             auto* box = new QLineEdit(path, w);
             box->setFixedWidth(120);
             box->setCursorPosition(0);
             return box;
         },
         true},
        {"an edited box wide enough for its text",
         [&](QWidget* w) {
             auto* box = new QLineEdit(path, w);
             box->setMinimumWidth(box->fontMetrics().horizontalAdvance(path) + 40);
             return box;
         },
         false},
        {"an hour box of two digits narrower than two digits",
         [](QWidget* w) {
             auto* box = new QLineEdit(w);
             box->setMaxLength(2);
             box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0")) + 4);
             return box;
         },
         true},
        {"an hour box of two digits with room for them",
         [](QWidget* w) {
             auto* box = new QLineEdit(QStringLiteral("08"), w);
             box->setMaxLength(2);
             box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 24);
             return box;
         },
         false},
        {"a spin box of fixed width with no room for its widest value",
         [](QWidget* w) {
             auto* spin = new QSpinBox(w);
             spin->setRange(0, 99999);
             spin->setValue(1);
             spin->setFixedWidth(spin->minimumSizeHint().width() -
                                 spin->fontMetrics().horizontalAdvance(QStringLiteral("000")));
             return spin;
         },
         true},
        {"a spin box at its own size, with room for its widest value",
         [](QWidget* w) {
             auto* spin = new QSpinBox(w);
             spin->setRange(0, 99999);
             spin->setValue(1);
             spin->resize(spin->sizeHint());
             return spin;
         },
         false},
        {"a spin box at its own size whose widest value is its suffix's or its special text",
         [](QWidget* w) {
             auto* spin = new QSpinBox(w);
             spin->setRange(0, 3600);
             spin->setSuffix(QStringLiteral(" seconds"));
             spin->setSpecialValueText(QStringLiteral("Never"));
             spin->setValue(5);
             spin->resize(spin->sizeHint());
             return spin;
         },
         false},
        {"an editable list box whose text is cut",
         [&](QWidget* w) {
             auto* combo = new QComboBox(w);
             combo->setEditable(true);
             combo->setEditText(path);
             combo->setFixedWidth(120);
             return combo;
         },
         true},
    };
    ExpectBoxFaults(cases, QStringLiteral("txtBox"));
}

// A box whose value has a longest form (an address, a number of so many
// digits, a code typed into a mask, a name of so many characters) is never
// narrower than that form in the font in use, whatever it holds as the
// window opens; and a box shows its text from its first character as it
// draws itself, wherever its cursor stands.
TEST(LayoutCheck, ATextBoxNarrowerThanItsLongestValueIsAFault)
{
    const QString address = QStringLiteral("192.168.1.1");
    auto narrow = [](QLineEdit* box, const QString& than) {
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(than) / 2 + 10);
        return box;
    };
    auto digitsOnly = [](QLineEdit* box) {
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
        return box;
    };
    const BoxCase cases[] = {
        {"an empty address box of 15 characters, as wide as seven",
         [&](QWidget* w) {
             auto* box = new QLineEdit(w);
             box->setMaxLength(15);
             return narrow(box, QStringLiteral("255.255.255.255"));
         },
         true},
        {"an address box that holds a short address, narrower than the longest",
         [&](QWidget* w) {
             auto* box = new QLineEdit(QStringLiteral("10.0.0.1"), w);
             box->setMaxLength(15);
             box->setProperty(kLongestValueProperty, QStringLiteral("255.255.255.255"));
             box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("10.0.0.1")) + 20);
             box->setCursorPosition(0);
             return box;
         },
         true},
        {"an address box fitted to its longest value",
         [&](QWidget* w) {
             auto* box = new QLineEdit(address, w);
             box->setMaxLength(15);
             FitBoxToLongest(box, QStringLiteral("255.255.255.255"));
             box->resize(box->minimumWidth(), box->sizeHint().height());
             return box;
         },
         false},
        {"a box of eight digits as wide as four",
         [&](QWidget* w) {
             auto* box = digitsOnly(new QLineEdit(w));
             box->setMaxLength(8);
             return narrow(box, QStringLiteral("00000000"));
         },
         true},
        {"a box of eight digits with room for them",
         [&](QWidget* w) {
             auto* box = digitsOnly(new QLineEdit(w));
             box->setMaxLength(8);
             FitBoxToLongest(box, QStringLiteral("00000000"));
             box->resize(box->minimumWidth(), box->sizeHint().height());
             return box;
         },
         false},
        {"a telephone number's mask in a box half as wide",
         [&](QWidget* w) {
             auto* box = new QLineEdit(w);
             box->setInputMask(QStringLiteral("0-000-000-0000;_"));
             return narrow(box, QStringLiteral("0-000-000-0000"));
         },
         true},
        {"a name of 15 characters in a box as wide as a few",
         [&](QWidget* w) {
             auto* box = new QLineEdit(w);
             box->setMaxLength(15);
             box->setFixedWidth(CharsWidth(box, 5));
             return box;
         },
         true},
        {"a name of 15 characters in a box fitted to them",
         [&](QWidget* w) {
             auto* box = new QLineEdit(w);
             box->setMaxLength(15);
             FitBoxToText(box, 15);
             box->resize(box->minimumWidth(), box->sizeHint().height());
             return box;
         },
         false},
        {"a read-only address box narrower than the longest address but wide enough for its own",
         [&](QWidget* w) {
             auto* box = new QLineEdit(address, w);
             box->setMaxLength(15);
             box->setReadOnly(true);
             box->setFixedWidth(box->fontMetrics().horizontalAdvance(address) + 20);
             box->setCursorPosition(0);
             return box;
         },
         false},
        {"an address drawn at its end in a narrow box, the cursor then moved back to where it still shows",
         [&](QWidget* w) {
             auto* box = new QLineEdit(address, w);
             box->setReadOnly(true);
             box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("168.1.1")) + 10);
             box->show();
             QImage drawn(box->size(), QImage::Format_ARGB32_Premultiplied);
             box->render(&drawn);
             box->setCursorPosition(address.size() - 3);
             return box;
         },
         true},
    };
    ExpectBoxFaults(cases, QStringLiteral("txtBox"));
}

// A path box (marked so by its window) need not hold any path whole: it
// has room for a usual path, tells the whole path in its tooltip, and of a
// longer one shows the end, the folder's own name, whole, and the start,
// the middle left out and marked. Each box stands alone in a plain window,
// as wide as a usual path needs unless said.
TEST(LayoutCheck, JudgesPathBoxesByWhatTheirUserNeeds)
{
    const QString path = UsualPath() + QStringLiteral("Bells/2026 autumn term/a folder with a long name of its own/");
    const QString shorter = QStringLiteral("/home/installer/");
    const auto usualWidth = [](const QWidget* box) { return box->fontMetrics().horizontalAdvance(UsualPath()) + 40; };
    // A text box marked as a path box, holding text, its cursor at cursor
    // (-1: the end), telling tip in its tooltip; a shortening one draws a
    // long path shortened in the middle, a plain one as a text box does.
    const auto pathBox = [&](QWidget* w, const QString& text, int cursor, const QString& tip, bool shortening) {
        QLineEdit* box = shortening ? new PathLineEdit(w) : new QLineEdit(w);
        box->setText(text);
        MarkPathBox(box);
        box->setFixedWidth(usualWidth(box));
        box->setCursorPosition(cursor < 0 ? int(text.size()) : cursor);
        box->setToolTip(tip);
        return box;
    };
    // A list box of paths (Qt's file dialog's folder list), the long path
    // current; tips says whether each item tells its text in its tooltip.
    const auto pathList = [&](QWidget* w, int width, bool tips) {
        auto* list = new QComboBox(w);
        for (const QString& item : {QStringLiteral("/"), shorter, path}) {
            list->addItem(item);
            if (tips)
                list->setItemData(list->count() - 1, item, Qt::ToolTipRole);
        }
        list->view()->setTextElideMode(Qt::ElideMiddle);
        list->setCurrentIndex(2);
        list->setToolTip(path);
        MarkPathBox(list);
        list->setFixedWidth(width < 0 ? usualWidth(list) + 40 : width);
        return list;
    };
    const BoxCase cases[] = {
        {"a path box narrower than its path, showing it shortened in the middle and telling the whole path",
         [&](QWidget* w) { return pathBox(w, path, 0, path, true); }, false},
        {"the same box, its cursor at the end", [&](QWidget* w) { return pathBox(w, path, -1, path, true); }, false},
        {"the same box with no tooltip", [&](QWidget* w) { return pathBox(w, path, 0, QString(), true); }, true},
        {"the same box whose tooltip tells the folder it showed before",
         [&](QWidget* w) { return pathBox(w, path, 0, shorter, true); }, true},
        {"a plain text box narrower than its path, showing its start and hiding the folder's own name",
         [&](QWidget* w) { return pathBox(w, path, 0, path, false); }, true},
        {"the same box scrolled to the end of its path, hiding its start",
         [&](QWidget* w) { return pathBox(w, path, -1, path, false); }, true},
        {"a plain text box that holds its path whole", [&](QWidget* w) { return pathBox(w, shorter, 0, shorter, false); },
         false},
        {"a path box narrower than a usual path, holding a short path",
         [&](QWidget* w) {
             auto* box = pathBox(w, QStringLiteral("/"), 0, QStringLiteral("/"), true);
             box->setFixedWidth(box->fontMetrics().horizontalAdvance(UsualPath()) / 2);
             return box;
         },
         true},
        {"a text box not marked as a path box, narrower than the path the user edits",
         [&](QWidget* w) {
             auto* box = pathBox(w, path, 0, path, true);
             box->setProperty(kPathBoxProperty, QVariant());
             return box;
         },
         true},
        {"a list of paths narrower than its current path, each path told in its tooltip",
         [&](QWidget* w) { return pathList(w, -1, true); }, false},
        {"the same list whose items have no tooltips", [&](QWidget* w) { return pathList(w, -1, false); }, true},
        {"the same list whose tooltip tells another folder",
         [&](QWidget* w) {
             auto* list = pathList(w, -1, true);
             list->setToolTip(shorter);
             return list;
         },
         true},
        {"a list of paths narrower than a usual path",
         [&](QWidget* w) { return pathList(w, w->fontMetrics().horizontalAdvance(UsualPath()) / 2, true); }, true},
    };
    ExpectBoxFaults(cases, QStringLiteral("txtPath"));
}

// A folder window opens with the focus in its path box: the box then shows
// the folder's own name as it does without the focus, and a box that shows
// the path from its start, hiding the name, is a fault, with the focus or
// without.
TEST(LayoutCheck, APathBoxWithTheFocusShowsTheFoldersOwnName)
{
    const QString folder = QStringLiteral("/home/installer/Documents/Tessaly Sets/Districts/North Campus/");
    const QString name = QStringLiteral("\"/North Campus/\"");
    for (const bool shortening : {true, false}) {
        QDialog w;
        QLineEdit* box = shortening ? new PathLineEdit(&w) : new QLineEdit(&w);
        box->setObjectName(QStringLiteral("txtPath"));
        FollowPath(box);
        box->setText(folder);
        // As wide as a usual path, narrower than this one.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(UsualPath()) + 20);
        ASSERT_GT(box->fontMetrics().horizontalAdvance(folder), box->width());
        box->move(10, 10);
        w.resize(box->width() + 20, box->height() + 20);
        box->setFocus();
        w.show();
        QApplication::setActiveWindow(&w);
        // The whole path selected as the box takes the focus, read from its start.
        box->setSelection(int(folder.size()), -int(folder.size()));
        QCoreApplication::processEvents();
        ASSERT_TRUE(box->hasFocus());
        const QStringList faults = faultsOf(&w);
        EXPECT_EQ(anyMentions(faults, name), !shortening) << shortening << ": " << faults.join("; ").toStdString();
        EXPECT_EQ(anyMentions(faults, QStringLiteral("txtPath")), !shortening) << faults.join("; ").toStdString();
        EXPECT_EQ(ShownText(box).endsWith(QStringLiteral("/North Campus/")), shortening) << ShownText(box).toStdString();
        if (!shortening)
            continue;
        // Edited, its cursor at the start, it shows the start as a plain
        // text box does, and the folder's name is hidden again.
        QTest::keyClick(box, Qt::Key_Home);
        ASSERT_EQ(static_cast<PathLineEdit*>(box)->shownText(), folder) << "drawn as a text box draws it";
        EXPECT_TRUE(anyMentions(faultsOf(&w), name));
        // The user done with it, it shows the name again.
        box->clearFocus();
        EXPECT_FALSE(anyMentions(faultsOf(&w), name));
    }
}

TEST(LayoutCheck, EmptyScrollBarsAreFaults)
{
    QWidget w;
    auto* grid = add(&w, "grdModules", new QTableWidget(2, 2, &w));
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setGeometry(0, 0, 400, 200);
    w.resize(420, 220);
    const QStringList faults = faultsOf(&w);
    EXPECT_TRUE(anyMentions(faults, QStringLiteral("empty scroll bar"))) << faults.join("; ").toStdString();
}

TEST(LayoutCheck, TabFromTheHourGoesToTheMinutes)
{
    auto dlg = goodDialog();
    dlg->show();
    auto* hour = dlg->findChild<QWidget*>(QStringLiteral("txtHour"));
    auto* min = dlg->findChild<QWidget*>(QStringLiteral("txtMin"));
    auto* action = dlg->findChild<QWidget*>(QStringLiteral("cboAction"));
    QStringList names;
    for (QWidget* w : ReadingOrder(dlg.get()))
        names << w->objectName();
    EXPECT_EQ(names, QStringList({"txtHour", "txtMin", "cboAction", "txtName", "cmdOK", "cmdCancel"}));

    QWidget::setTabOrder(hour, action); // the minutes now come after the action
    QWidget::setTabOrder(action, min);
    const QStringList faults = TabOrderFaults(dlg.get());
    ASSERT_FALSE(faults.isEmpty());
    EXPECT_TRUE(faults.first().contains(QStringLiteral("Tab from txtHour goes to cboAction, not to txtMin")))
        << faults.first().toStdString();
    EXPECT_EQ(TabOrderFaults(dlg.get(), {QStringLiteral("cboAction")}), QStringList())
        << "a control the window places elsewhere on purpose is left out";
}

TEST(LayoutCheck, AFrameIsReadWholeBeforeWhatStandsBesideIt)
{
    QDialog dlg;
    auto* row = new QHBoxLayout(&dlg);
    auto* left = add(&dlg, "fraLeft", new QGroupBox(QStringLiteral("Left")));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addWidget(add(left, "txtA", new QLineEdit));
    leftLayout->addWidget(add(left, "txtB", new QLineEdit));
    row->addWidget(left);
    auto* right = add(&dlg, "fraRight", new QGroupBox(QStringLiteral("Right")));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(add(right, "txtC", new QLineEdit));
    rightLayout->addWidget(add(right, "txtD", new QLineEdit));
    row->addWidget(right);
    dlg.show();
    EXPECT_EQ(TabOrderFaults(&dlg), QStringList());
    QWidget::setTabOrder(dlg.findChild<QWidget*>("txtA"), dlg.findChild<QWidget*>("txtC"));
    EXPECT_FALSE(TabOrderFaults(&dlg).isEmpty());
}

} // namespace
} // namespace qmb::test
