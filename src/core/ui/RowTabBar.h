#pragma once
// A tab row that wraps: tabs in rows of a fixed number, so that a window
// with many tabs shows all of them whole; where the window has less room
// than those rows take, in rows of as many as fit, so that the bar never
// needs more width than its widest tab. Where the bar is given the room a
// tab has, its tabs keep their places whatever their captions become.
#include <QStringList>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QToolButton;

namespace qmb
{

/// Tabs in rows of tabsPerRow (8 unless set), or of as many as fit where the
/// bar is narrower than those rows, every tab whole; the same
/// calls and signal as a QTabBar for what the schedule windows use. Left
/// and Right move to the tab beside the current one.
class RowTabBar : public QWidget
{
    Q_OBJECT
  public:
    explicit RowTabBar(QWidget* parent = nullptr);
    int addTab(const QString& text);
    int count() const { return int(tabs_.size()); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QString tabText(int index) const;
    void setTabText(int index, const QString& text);
    void setTabsPerRow(int n);
    /// Every tab as wide as one showing widest, whatever the captions: a
    /// caption that changes moves no tab, and one wider is shortened in its
    /// tab ("...") and shown whole in its tooltip. Unset, a tab's column is
    /// as wide as its widest caption.
    void setTabRoom(const QString& widest);
    /// Shows or hides a tab; a hidden tab keeps its place in its row.
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;
    /// The button of a tab (for tests and the window walk).
    QToolButton* tab(int index) const;

  signals:
    void currentChanged(int index);

  public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void relayout();
    /// The widths of the columns of tabs in rows of columns (the widest
    /// shown tab of each column).
    std::vector<int> columnWidths(int columns) const;
    /// The width rows of columns tabs take.
    int rowsWidth(int columns) const;
    /// The tabs a row holds in a bar of that width.
    int columnsFor(int width) const;
    int rowHeight() const;
    /// The width a tab takes to show text whole.
    int tabWidthFor(const QToolButton* tab, const QString& text) const;
    /// Shows each tab's caption in the width it has, shortened where it is narrower.
    void showCaptions();
    std::vector<QToolButton*> tabs_;
    std::vector<QString> captions_;
    QString room_;
    QButtonGroup* group_ = nullptr;
    int perRow_ = 8;
    int current_ = -1;
};

} // namespace qmb
