#pragma once
// System Information: the system ID and, on systems that are not
// enhanced, the system type (Standard or Airport).
#include "shell/ui/OptionWindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace qmb
{

class frmQuoSystemInfo : public OptionWindow
{
  public:
    explicit frmQuoSystemInfo(QWidget* parent = nullptr);
    bool SaveData() override;

    QGroupBox* Frame1 = nullptr;
    QLabel* lblType = nullptr;
    QComboBox* cboSystemType = nullptr;
    QLabel* lblID = nullptr;
    QLineEdit* txtID = nullptr;

  private:
    bool IsEnhanced = false;
};

} // namespace qmb
