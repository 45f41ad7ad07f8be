#pragma once
// The CPU format choice: the format of a new configuration, or the newer
// format a configuration is converted to.
#include "core/Version.h"

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qmb
{

class frmSelectCPU : public QDialog
{
  public:
    explicit frmSelectCPU(QWidget* parent = nullptr);

    /// Set before the window is shown: conversion (True) or New (False), and
    /// the open configuration's format (conversion only; 0 for New).
    bool ForConversion = false;
    Single VersionCurrent = 0.0f;
    /// The chosen format (4.0, 5.0 or 5.08); 0 when the window was cancelled or closed.
    Single VersionSelected = 0.0f;

    QLabel* lblConvertMsg = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* optLegacy = nullptr;
    QRadioButton* optEnhanced = nullptr;
    QRadioButton* optNTP = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    /// Loads the window for the mode set; runs once, when it is first shown.
    void Form_Load();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void SetupAllControls();
    void cmdOK_Click();
    void cmdCancel_Click();

    QButtonGroup* options_ = nullptr;
    bool loaded_ = false;
};

} // namespace qmb
