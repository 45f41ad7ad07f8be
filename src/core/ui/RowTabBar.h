#pragma once
// A tab row that wraps: tabs in rows of a fixed number, so that a window
// with many tabs shows all of them whole.
#include <QStringList>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QGridLayout;
class QToolButton;

namespace qmb
{

/// Tabs in rows of tabsPerRow (8 unless set), every tab whole; the same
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
    /// Shows or hides a tab; a hidden tab keeps its place in its row.
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;
    /// The button of a tab (for tests and the window walk).
    QToolButton* tab(int index) const;

  signals:
    void currentChanged(int index);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void relayout();
    std::vector<QToolButton*> tabs_;
    QButtonGroup* group_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int perRow_ = 8;
    int current_ = -1;
};

} // namespace qmb
