#pragma once
// Phrase Volumes: the master volumes of phrases played to speakers and to
// phones, and every phrase's signed offset from them. An editor child window
// of the main window.
#include "shell/ui/EditorWindow.h"

class QPushButton;
class QSlider;
class QTableWidget;

namespace qmb
{

class frmVoiceVolumes : public EditorWindow
{
  public:
    explicit frmVoiceVolumes(QWidget* parent = nullptr);

    bool SaveData() override;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdApply_Click();
    void cmdDefaults_Click();
    /// Places the offset slider over the current cell (or hides it).
    void grdVolumes_MouseDown();
    void grdVolumes_Scroll();

    bool MainChanged() const { return mainChanged_; }
    bool OffsetsChanged() const { return offsetsChanged_; }

    QSlider* SliderSpeaker = nullptr;
    QSlider* SliderPhone = nullptr;
    QSlider* SliderOffset = nullptr;
    QTableWidget* grdVolumes = nullptr;
    QPushButton* cmdApply = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Form_Load();
    void SetMainVolumes();
    void SetupGridControls();
    void FillGrid();
    void SetOffsetState();
    void SliderOffset_Change(int value);
    void SliderMain_Change(QSlider* slider, int stored);
    void SetIndivChanged();
    void SetMainChanged();
    void SetNotChanged();
    int cellValue(int row) const;

    bool loading_ = false;
    bool mainChanged_ = false;
    bool offsetsChanged_ = false;
    int storedSpeaker_ = 128;
    int storedPhone_ = 128;
    int offsetRow_ = -1; ///< grid row the offset slider edits, -1 for none
};

} // namespace qmb
