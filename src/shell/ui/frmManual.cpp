/*
 * Shows the manual's pages in a text browser beside a tree of section titles, with a search that
 * filters the tree and marks the words on the page. The constructor reads the sections and adds
 * one tree item for each, so an index into sections_ is also an index into items_, and search and
 * selection both rely on that. Tree clicks, Enter in the search box and the Contents button go
 * through ShowSection, while links and Back and Forward are the browser's own. A change of address
 * comes back through sourceChanged, which fits the pictures, selects the matching title and renews
 * the marks. ShowManual keeps a single window and moves it between parents.
 */
#include "shell/ui/frmManual.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace qmb
{

namespace
{
constexpr const char* kManualForm = "frmManual";
// Holds the section's target, "page.html#id" or "page.html", which lstContents_Click splits again.
constexpr int kSectionRole = Qt::UserRole;
// The page's usual line, in average characters.
constexpr int kPageChars = 90;
// A picture's width as the page asks for it, kept in its format.
constexpr int kWantedWidth = QTextFormat::UserProperty + 1;

/// "page.html#id" of a page's address, "page.html" at its top.
QString sectionOf(const QUrl& url)
{
    // Dropping the folder makes the result comparable with ManualSection::target().
    const QString page = QFileInfo(url.toLocalFile()).fileName();
    return url.fragment().isEmpty() ? page : page + QLatin1Char('#') + url.fragment();
}

/// Titles that wrap within the contents list's column: a tree measures its
/// rows without the column's width, so a wrapped title would be given one
/// line. Each row is as tall as its title takes at the width it is drawn in.
class WrappedTitles : public QStyledItemDelegate
{
  public:
    explicit WrappedTitles(QTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Counts the indentation steps left of the title: one for the root's expander and one for
        // each ancestor. A section under a page has depth 2, so a 300 pixel column with an
        // indentation of 20 leaves it 260.
        int depth = tree_->rootIsDecorated() ? 1 : 0;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            ++depth;
        QStyleOptionViewItem wrapped(option);
        const int width = tree_->header()->sectionSize(index.column()) - (index.column() == 0 ? depth * tree_->indentation() : 0);
        // The minimum of 1 keeps the rectangle valid when the column is narrower than the
        // indentation, and the huge height lets the text wrap onto as many lines as it needs.
        wrapped.rect = QRect(0, 0, std::max(width, 1), std::numeric_limits<short>::max());
        wrapped.features |= QStyleOptionViewItem::WrapText;
        return QStyledItemDelegate::sizeHint(wrapped, index);
    }

  private:
    // Not owned: the tree is the delegate's parent and outlives it.
    QTreeView* tree_;
};

QPushButton* manualButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The order matters: the titles must be in the tree before sizeToScreen measures them. No page is
// loaded here, so the caller follows with ShowSection. The folder is joined directly to page names
// and therefore has to end in a slash.
frmManual::frmManual(QWidget* parent, const QString& folder) : QWidget(parent, Qt::Window), folder_(folder)
{
    setObjectName(QString::fromLatin1(kManualForm));
    setWindowTitle(Ctx().build.ToolTitle + QStringLiteral(" - Help"));
    setWindowIcon(QApplication::windowIcon());
    // Closing destroys the window, which clears the pointer in ShowManual, so the next request
    // builds a new one with an empty search and no history.
    setAttribute(Qt::WA_DeleteOnClose);

    lblSearch = new QLabel(QStringLiteral("&Search:"), this);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setClearButtonEnabled(true);
    txtSearch->setPlaceholderText(QStringLiteral("Words to find"));
    lblSearch->setBuddy(txtSearch);
    lblFound = new QLabel(this);
    lblFound->setObjectName(QStringLiteral("lblFound"));
    lblFound->setWordWrap(true);
    lblFound->hide();
    lstContents = new QTreeWidget(this);
    lstContents->setObjectName(QStringLiteral("lstContents"));
    lstContents->setHeaderHidden(true);
    lstContents->setColumnCount(1);
    lstContents->header()->setStretchLastSection(true);
    // A title longer than the list's room wraps onto a second line: every
    // title reads whole without a sideways bar (and whole in its tooltip).
    lstContents->setWordWrap(true);
    lstContents->setTextElideMode(Qt::ElideNone);
    lstContents->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view does not take ownership of a delegate; this one is freed as a child of the tree.
    lstContents->setItemDelegate(new WrappedTitles(lstContents));
    lstContents->viewport()->installEventFilter(this);
    txtManual = new QTextBrowser(this);
    txtManual->setObjectName(QStringLiteral("txtManual"));
    txtManual->setOpenExternalLinks(false);
    // The browser follows links by itself, so the window learns of them only through
    // sourceChanged.
    txtManual->setOpenLinks(true);
    cmdBack = manualButton(this, "cmdBack", "&Back");
    cmdForward = manualButton(this, "cmdForward", "&Forward");
    cmdContents = manualButton(this, "cmdContents", "C&ontents");
    cmdClose = manualButton(this, "cmdClose", "&Close");
    // There is no history yet; the browser's availability signals, connected below, switch both
    // buttons from here on.
    cmdBack->setEnabled(false);
    cmdForward->setEnabled(false);

    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("fraContents"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(lblSearch);
    searchRow->addWidget(txtSearch, 1);
    leftLayout->addLayout(searchRow);
    leftLayout->addWidget(lblFound);
    leftLayout->addWidget(lstContents, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splManual"));
    split->setChildrenCollapsible(false);
    split->addWidget(left);
    split->addWidget(txtManual);
    // Extra width goes to the page, while the contents list keeps its own.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBack);
    buttons->addWidget(cmdForward);
    buttons->addWidget(cmdContents);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    Attempt({kManualForm, "Form_Load"}, [&] {
        sections_ = ReadManual(folder_);
        QTreeWidgetItem* page = nullptr;
        for (const ManualSection& s : sections_) {
            QTreeWidgetItem* item = nullptr;
            // The tree is only two deep: levels 1, 2, 3, 1 give two top items, the first with two
            // children. A manual whose first section is deeper than level 1 still gets a top item,
            // because there is no page to hang it on.
            if (s.level == 1 || !page) {
                item = new QTreeWidgetItem(lstContents, {s.title});
                page = item;
            } else {
                item = new QTreeWidgetItem(page, {s.title});
            }
            item->setData(0, kSectionRole, s.target());
            item->setToolTip(0, s.title);
            items_ << item;
        }
        // Collapsed children are not laid out, so they must be open for their titles to count in
        // the column's measured width.
        lstContents->expandAll();
        txtManual->setSearchPaths({folder_});
    });
    Attempt({kManualForm, "Form_Resize"}, [&] { sizeToScreen(split); });

    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { txtSearch_Enter(); });
    connect(lstContents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { lstContents_Click(item); });
    // Activation covers the keyboard. Where a single click also activates, the handler runs twice,
    // and the second ShowSection finds the address already shown.
    connect(lstContents, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { lstContents_Click(item); });
    connect(txtManual, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) { txtManual_SourceChanged(url); });
    connect(txtManual, &QTextBrowser::backwardAvailable, cmdBack, &QWidget::setEnabled);
    connect(txtManual, &QTextBrowser::forwardAvailable, cmdForward, &QWidget::setEnabled);
    connect(cmdBack, &QPushButton::clicked, txtManual, &QTextBrowser::backward);
    connect(cmdForward, &QPushButton::clicked, txtManual, &QTextBrowser::forward);
    connect(cmdContents, &QPushButton::clicked, this,
            [this] { ShowSection(folder_ + ManualIndexPage(), QString()); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    txtManual->installEventFilter(this);
}

bool frmManual::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the browser handles the event, but the widget's geometry is already
    // the new one, so fitPictures measures the right width.
    if (watched == txtManual && event->type() == QEvent::Resize)
        fitPictures();
    // A title wraps anew at the list's new width.
    if (lstContents && watched == lstContents->viewport() && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width())
        lstContents->doItemsLayout();
    return QWidget::eventFilter(watched, event);
}

// Works from the width the page first asked for, not from the last fitted one, so pictures grow
// back when the pane widens. A picture of 800 in a room of 500 is drawn at 500, and at 800 again
// once the room is 1000.
void frmManual::fitPictures()
{
    Attempt({kManualForm, "fitPictures"}, [&] {
        QTextDocument* doc = txtManual->document();
        // The pane's width less a vertical scroll bar, whether it shows or
        // not: a picture fitted to the width without one would bring it.
        const int bar = txtManual->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, txtManual);
        // For a pane 700 wide, a bar of 16 and a document margin of 4, this leaves 700 - 16 - 8 -
        // 4 = 672.
        const qreal room = txtManual->contentsRect().width() - bar - 2 * doc->documentMargin() - 4;
        if (room < 16)
            return;
        struct Picture {
            int from, length;
            QTextImageFormat format;
        };
        // Collected first and changed afterwards, because setting a format alters the fragments
        // being walked.
        QList<Picture> pictures;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (const QTextFragment f = it.fragment(); f.charFormat().isImageFormat())
                    pictures.append({f.position(), f.length(), f.charFormat().toImageFormat()});
        for (Picture& p : pictures) {
            const QVariant resource = doc->resource(QTextDocument::ImageResource, QUrl(p.format.name()));
            QSizeF natural;
            if (resource.canConvert<QImage>()) {
                const QImage image = resource.value<QImage>();
                // Converts device pixels to layout units: an image 800 pixels wide with a ratio of
                // 2 counts as 400.
                natural = QSizeF(image.size()) / std::max<qreal>(image.devicePixelRatio(), 1);
            } else if (resource.canConvert<QPixmap>()) {
                const QPixmap pixmap = resource.value<QPixmap>();
                natural = QSizeF(pixmap.size()) / std::max<qreal>(pixmap.devicePixelRatio(), 1);
            }
            // The stored width comes first, since after one fitting the format's own width is the
            // fitted one. Without either, the picture's natural width serves.
            const qreal wanted = p.format.hasProperty(kWantedWidth) ? p.format.doubleProperty(kWantedWidth)
                                 : p.format.width() > 0                ? p.format.width()
                                                                       : natural.width();
            // Neither the page nor the picture gives a width, so there is nothing to fit.
            if (wanted <= 0)
                continue;
            const qreal width = std::min(wanted, room);
            // Skips a document edit and a new layout when the width is unchanged. A picture not
            // seen before always goes on, so that its wanted width gets stored.
            if (p.format.hasProperty(kWantedWidth) && qAbs(width - p.format.width()) < 0.5)
                continue;
            // A picture that cannot be read keeps its place's proportions.
            const qreal was = p.format.width() > 0 ? p.format.width() : wanted;
            p.format.setProperty(kWantedWidth, wanted);
            // The previous width had to be read before this line overwrites it, as the height
            // below may be scaled by it.
            p.format.setWidth(width);
            // The picture's own proportions decide the height, even over one set by the page: 1200
            // by 600 fitted to 500 becomes 250 high.
            if (!natural.isEmpty())
                p.format.setHeight(width * natural.height() / natural.width());
            else if (p.format.height() > 0)
                p.format.setHeight(p.format.height() * width / was);
            // The collected positions still hold here, since changing a format does not alter the
            // text's length.
            QTextCursor at(doc);
            at.setPosition(p.from);
            at.setPosition(p.from + p.length, QTextCursor::KeepAnchor);
            at.setCharFormat(p.format);
        }
    });
}

void frmManual::sizeToScreen(QSplitter* split)
{
    // The contents list shows every title on one line, as far as a good
    // part of the screen allows, and leaves a page of a usual line length
    // the room it needs beside it; a longer title wraps (the list's one
    // column takes its width).
    const QSize room = RoomOnScreen(this);
    const int bar = lstContents->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lstContents);
    lstContents->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    const QAbstractItemView* view = lstContents; // the measure is public there
    const int titles = view->sizeHintForColumn(0) + 2 * lstContents->frameWidth() + bar;
    // From now on the column follows the list's width, which is the width WrappedTitles wraps to.
    lstContents->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    const int least = CharsWidth(lstContents, 26);
    const int page = CharsWidth(txtManual, kPageChars);
    // With 1000 of room, a page of 700, bars of 16 and a least width of 200, the cap is min(400,
    // 268) = 268. With 800 of room the page would leave only 68, so the cap rises to 200. Short
    // titles can still make the list narrower than that.
    const int contents =
        std::min(titles, std::max(least, std::min(room.width() * 2 / 5, room.width() - page - 2 * bar)));
    // Taking the smaller value keeps the minimum from exceeding the width just chosen.
    lstContents->setMinimumWidth(std::min(contents, CharsWidth(lstContents, 20)));
    // A page of a usual line length beside it, as tall as the screen lets it.
    const QSize wanted(contents + page, room.height() * 9 / 10);
    split->setSizes({contents, std::max(wanted.width() - contents, 1)});
    FitToScreen(this, wanted);
}

void frmManual::ShowSection(const QString& page, const QString& anchor)
{
    Attempt({kManualForm, "ShowSection"}, [&] {
        // A '#' inside a local path is taken as part of the file name, so the anchor has to be set
        // separately as the fragment.
        QUrl url = QUrl::fromLocalFile(page);
        if (!anchor.isEmpty())
            url.setFragment(anchor);
        // For the address already shown, scrolling brings the reader back to the section without
        // loading the page again.
        if (txtManual->source() == url)
            txtManual->scrollToAnchor(anchor);
        else
            txtManual->setSource(url);
    });
}

QString frmManual::CurrentSection() const { return sectionOf(txtManual->source()); }

void frmManual::txtSearch_Change()
{
    Attempt({kManualForm, "txtSearch_Change"}, [&] {
        const QString search = txtSearch->text();
        const QList<int> found = SearchManual(sections_, search);
        // Everything is hidden first, then the hits are uncovered, so nothing remains from the
        // previous search.
        for (QTreeWidgetItem* item : items_)
            item->setHidden(true);
        for (int i : found) {
            items_[i]->setHidden(false);
            // A child of a hidden item is not drawn, so its page must show too. One step up is
            // enough in a tree two levels deep.
            if (QTreeWidgetItem* parent = items_[i]->parent())
                parent->setHidden(false);
        }
        if (ManualSearchWords(search).isEmpty())
            lblFound->clear();
        else if (found.isEmpty())
            lblFound->setText(QStringLiteral("No section holds these words."));
        else
            lblFound->setText(found.size() == 1 ? QStringLiteral("1 section holds these words.")
                                                : QStringLiteral("%1 sections hold these words.").arg(found.size()));
        // Without search words the line is hidden and gives its room back to the list.
        lblFound->setVisible(!lblFound->text().isEmpty());
        // The page itself has not changed, so sourceChanged will not renew the marks.
        markWords();
    });
}

void frmManual::txtSearch_Enter()
{
    // Enter shows the first section that holds the words.
    const QList<int> found = SearchManual(sections_, txtSearch->text());
    if (found.isEmpty())
        return;
    lstContents->setCurrentItem(items_[found.first()]);
    // Setting the current item emits no click, so the handler is called directly.
    lstContents_Click(items_[found.first()]);
}

void frmManual::lstContents_Click(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString target = item->data(0, kSectionRole).toString();
    const qsizetype hash = target.indexOf(QLatin1Char('#'));
    // "page.html#id" becomes the page "page.html" and the anchor "id"; without a '#' the anchor is
    // empty and the whole target is the page.
    ShowSection(folder_ + (hash < 0 ? target : target.left(hash)), hash < 0 ? QString() : target.mid(hash + 1));
}

void frmManual::txtManual_SourceChanged(const QUrl& url)
{
    // Fitting comes before scrolling, because new picture heights move everything below them.
    fitPictures();
    if (!url.fragment().isEmpty())
        txtManual->scrollToAnchor(url.fragment());
    Attempt({kManualForm, "txtManual_SourceChanged"}, [&] {
        // The section shown (the browser tells it before its source() does),
        // else the first of its page (a page's top).
        const QString shown = sectionOf(url);
        const QString page = shown.section(QLatin1Char('#'), 0, 0);
        QTreeWidgetItem* current = nullptr;
        // An exact match ends the search, while the first section of the same page is kept as a
        // fallback for an id that the contents list lacks. Both sizes are checked because items_
        // is filled after sections_ and could be shorter if loading stopped midway.
        for (int i = 0; i < sections_.size() && i < items_.size(); ++i) {
            if (sections_[i].target() == shown) {
                current = items_[i];
                break;
            }
            if (!current && sections_[i].page == page)
                current = items_[i];
        }
        if (current) {
            // Selecting the title only follows the page, so the tree's signals stay quiet
            // meanwhile.
            const QSignalBlocker quiet(lstContents);
            lstContents->setCurrentItem(current);
        }
        markWords();
    });
}

// The marks are extra selections laid over the text, so the document and its formats stay
// untouched. The whole set is replaced each time, and an empty search clears it.
void frmManual::markWords()
{
    QList<QTextEdit::ExtraSelection> marks;
    for (const QString& word : ManualSearchWords(txtSearch->text())) {
        QTextCursor at(txtManual->document());
        // Each find starts behind the previous match and returns a null cursor when there are no
        // more. It ignores case and also matches inside longer words.
        while (!(at = txtManual->document()->find(word, at)).isNull()) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = at;
            mark.format.setBackground(QColor(255, 236, 130));
            marks << mark;
        }
    }
    txtManual->setExtraSelections(marks);
}

frmManual* ShowManual(QWidget* owner, const QString& page, const QString& anchor)
{
    // Becomes null by itself when the window is closed or destroyed along with its parent.
    static QPointer<frmManual> window;
    // A modal window blocks input to windows that are not its children, so the help window is
    // placed under it, and moved to the owner on a later call when none is up.
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* parent = modal ? modal : owner;
    if (!window)
        window = new frmManual(parent);
    else if (window->parentWidget() != parent)
        window->setParent(parent, Qt::Window);
    window->ShowSection(page, anchor);
    // Needed for an existing window too, since changing a widget's parent hides it.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace qmb
