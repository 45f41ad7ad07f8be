#pragma once
// The help window: the manual shipped with the program, its contents list,
// a search over its sections and the page of the chosen section.
#include "shell/Manual.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace qmb
{

class frmManual : public QWidget
{
    Q_OBJECT
  public:
    /// Reads the manual from its folder (the pages' folder, with a trailing slash).
    explicit frmManual(QWidget* parent = nullptr, const QString& folder = ManualFolder());

    /// Shows a page of the manual (its full path) at the section with that id.
    void ShowSection(const QString& page, const QString& anchor);
    /// The section shown: "page.html#id", or "page.html" at a page's top.
    QString CurrentSection() const;

    QLabel* lblSearch = nullptr;
    QLineEdit* txtSearch = nullptr;
    QLabel* lblFound = nullptr;
    QTreeWidget* lstContents = nullptr;
    QTextBrowser* txtManual = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdForward = nullptr;
    QPushButton* cmdContents = nullptr;
    QPushButton* cmdClose = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// Fits the page's pictures to the pane's width (none wider than it, none
    /// drawn wider than the page asks); the pane's resize fits them again.
    void fitPictures();
    /// Sizes the window from its screen's free area and its contents.
    void sizeToScreen(QSplitter* split);
    void txtSearch_Change();
    void txtSearch_Enter();
    void lstContents_Click(QTreeWidgetItem* item);
    void txtManual_SourceChanged(const QUrl& url);
    void markWords();

    QString folder_;
    QList<ManualSection> sections_;
    QList<QTreeWidgetItem*> items_; ///< one a section, in the order of sections_
};

/// Shows the manual at the section in the one help window, made on first
/// use; while a modal window is up the help window is that window's, so that
/// it can be used beside it.
frmManual* ShowManual(QWidget* owner, const QString& page, const QString& anchor);

} // namespace qmb
