/*
 * Declares the inputs editor, which holds the widgets of both its layouts at once and shows the
 * one the system calls for. The arrays run by input from 0, and in both layouts edits pass through
 * SetChanged to SaveData.
 */
#pragma once
// The CPU contact inputs editor: one function per input; without time
// groups, function 48 also takes an action, an audio group and a priority.
#include "editors/groups/InputRecords.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/EditorWindow.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qmb
{

class frmInputs : public EditorWindow, public IAudioGroupNames
{
  public:
    explicit frmInputs(QWidget* parent = nullptr);

    bool SaveData() override;
    void SetAudioGroupNames() override;

    QGroupBox* frameStnd = nullptr;
    std::array<QLabel*, 6> lblInputs{};
    std::array<QComboBox*, 6> cboInputs{};
    QTabWidget* SSTab1 = nullptr;
    std::array<QWidget*, 6> frameInput{};
    std::array<QComboBox*, 6> cboValue{};
    std::array<QLabel*, 6> lblAction{};
    std::array<QComboBox*, 6> cboAction{};
    std::array<QLabel*, 6> lblGroup{};
    std::array<QComboBox*, 6> cboGroup{};
    std::array<QLabel*, 6> lblPriority{};
    std::array<QComboBox*, 6> cboPriority{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    bool UseInputPages() const { return useInputPages_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SetupForm();
    void FillBoxes();
    void HandleValueChange(int function);
    void cboValue_Click(int index);
    void SetChanged();
    void SetNotChanged();
    QComboBox* functionList(int index) const;
    static int EntryNumberOf(const QString& text);

    // While true, selection changes neither mark an edit nor bring up a note.
    bool loading_ = false;
    // Inputs of the current system; indexes from here up are hidden and saved as defaults.
    int numInputs_ = 6;
    // True for the tab pages, false for the plain column; functionList depends on it.
    bool useInputPages_ = false;
    bool placed_ = false;
};

} // namespace qmb
