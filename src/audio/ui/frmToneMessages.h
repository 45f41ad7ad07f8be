#pragma once
// Tone Messages: which message-sign text goes out with each of the five
// emergency tones. An editor child window of the main window.
#include "audio/ToneMessages.h"
#include "shell/ui/EditorWindow.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qmb
{

class frmToneMessages : public EditorWindow
{
  public:
    explicit frmToneMessages(QWidget* parent = nullptr);
    ~frmToneMessages() override;

    /// Rebuilds the five lists from the messages, each keeping its position.
    void FillMessageLists();
    bool SaveData() override;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();

    QTabWidget* SSTab1 = nullptr;
    std::array<QGroupBox*, kToneMessageCount> FrameMsg{};
    std::array<QLabel*, kToneMessageCount> lblMessage{};
    std::array<QComboBox*, kToneMessageCount> cboMessage{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void FillBoxes();
    void SetChanged();
    void SetNotChanged();

    bool loading_ = false;
    bool placed_ = false;
};

class frmMaine;
/// Makes Ostrel > Tone Messages open (or bring forward) the window.
void InstallToneMessagesWindow(frmMaine& main);

} // namespace qmb
