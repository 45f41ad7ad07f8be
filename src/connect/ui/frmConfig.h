#pragma once
// "System Configuration": the card in each position of the connected
// controller, read-only.
#include "core/State.h"

#include <QDialog>

#include <array>

class QPushButton;
class QTableWidget;

namespace qmb
{

class frmConfig : public QDialog
{
  public:
    explicit frmConfig(QWidget* owner = nullptr);
    /// The controller's 24 card codes, position 1 first; call before showing.
    void SetSysConfig(const std::array<QString, kNumSlots>& codes);

    /// 25 rows (the first the header) and 2 columns.
    QTableWidget* Grid = nullptr;
    QPushButton* cmdOK = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    std::array<QString, kNumSlots> codes_{};
};

} // namespace qmb
