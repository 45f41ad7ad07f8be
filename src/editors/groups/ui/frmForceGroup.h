#pragma once
// The forced time-group audio settings: one tone or phrase per time group.
#include "shell/ui/EditorWindow.h"

#include <array>

class QComboBox;
class QPushButton;

namespace qmb
{

class frmForceGroup : public EditorWindow
{
  public:
    explicit frmForceGroup(QWidget* parent = nullptr);

    bool SaveData() override;

    std::array<QComboBox*, 8> cboAction{};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void LoadData();
    void SetChanged();
    void SetNotChanged();

    bool loading_ = false;
    bool placed_ = false;
};

} // namespace qmb
