#pragma once
// The common life of the station windows: modal over the main window,
// writing nothing until they close; OK and the close box store the marks
// without asking, Cancel (and Esc) drops them. A store that fails keeps the
// window open with its marks.
#include <QDialog>

class QBoxLayout;
class QPushButton;

namespace qmb
{

class StationDialog : public QDialog
{
  public:
    bool InfoChanged = false;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

  protected:
    StationDialog(QWidget* parent, const char* name, const QString& caption);
    /// Stores the window's marks (through the shared store); false when they were not stored.
    virtual bool SaveData() = 0;
    /// Marks an edit unless the window is loading.
    void SetChanged();
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void addButtons(QBoxLayout* layout);
    bool loading_ = false;
    const char* module_;
};

} // namespace qmb
