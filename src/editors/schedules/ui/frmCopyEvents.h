#pragma once
// The Copy Events window: copies the events of one schedule that fall in a
// window of time of day into another schedule, then refreshes the
// Schedules window.
#include "editors/schedules/EventRecord.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace qmb
{

class clsDateTime;
class frmScheds;

class frmCopyEvents : public QDialog
{
  public:
    frmCopyEvents(frmScheds* schedules, QWidget* parent = nullptr);

    /// The schedule shown in the Schedules window; set before showing.
    int CurrSched = 0;

    QComboBox* cboFrom = nullptr;
    QComboBox* cboTo = nullptr;
    std::array<QLineEdit*, 2> txtHour{};
    std::array<QLineEdit*, 2> txtMin{};
    std::array<QScrollBar*, 2> VSTime{};
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdClose = nullptr;

    void FillBoxes(int from, int to);
    void SetTimeFields();
    void cmdCopy_Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void gotFocus(int row, int kind);
    void lostFocus(int row, int kind);
    void changed(int row, int kind);
    void spin(int row);
    int sourceIndex() const;

    frmScheds* schedules_ = nullptr;
    EventLimits limits_;
    clsDateTime* dt_ = nullptr;
    std::array<int, 2> field_{};
    int lastHour_ = 0;
    int lastMinute_ = 0;
    bool filling_ = false;
    bool loaded_ = false;
};

} // namespace qmb
