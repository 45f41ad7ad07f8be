#pragma once
// Queue Timeout: the queue time-out value, 1 to 99.
#include "shell/ui/OptionWindow.h"

class QComboBox;

namespace qmb
{

class frmQueueTimeout : public OptionWindow
{
  public:
    explicit frmQueueTimeout(QWidget* parent = nullptr);
    bool SaveData() override;
    QComboBox* cboTimeout = nullptr;
};

} // namespace qmb
