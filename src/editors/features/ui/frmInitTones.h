/*
 * Declares the tab window whose control arrays share one index, so that element k of each belongs
 * to tab k.
 */
#pragma once
// Initialize Tones: the cadence of the six programmable tones, one tab each.
#include "shell/ui/OptionWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;

namespace qmb
{

class frmInitTones : public OptionWindow
{
  public:
    explicit frmInitTones(QWidget* parent = nullptr);
    bool SaveData() override;

    // Sizes the arrays and bounds the loops over the tabs; the caption list in the source file
    // must have as many names.
    static constexpr int kTabs = 6;
    QTabWidget* SSTab1 = nullptr;
    std::array<QGroupBox*, kTabs> Frame1{};
    std::array<QLabel*, kTabs> lblTone{};
    std::array<QComboBox*, kTabs> cboTone{};
    std::array<QLabel*, kTabs> lblOn{};
    std::array<QComboBox*, kTabs> TimeOn{};
    std::array<QLabel*, kTabs> lblOff{};
    std::array<QComboBox*, kTabs> TimeOff{};
    std::array<QCheckBox*, kTabs> ckContinuous{};
    std::array<QCheckBox*, kTabs> ckRepeating{};

  private:
    void FillBoxes();
    void cboTone_Click(int k);
    void ckContinuous_Click(int k);
    void ckRepeating_Click(int k);
    int toneCode(int k) const;
    // Set while loading; lets SaveData turn code 0 into a stored disabled tone.
    bool CanDisableTones = false;
};

} // namespace qmb
