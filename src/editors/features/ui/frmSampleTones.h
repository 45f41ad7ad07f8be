#pragma once
// Sample Tones: plays the sample of a chosen tone with the desktop's
// program for wave files. Edits nothing.
#include <QWidget>

class QComboBox;
class QPushButton;

namespace qmb
{

class frmSampleTones : public QWidget
{
  public:
    explicit frmSampleTones(QWidget* parent = nullptr);

    void cmdSample_Click();
    void cmdClose_Click();

    QComboBox* cboTone = nullptr;
    QPushButton* cmdSample = nullptr;
    QPushButton* cmdClose = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    bool placed_ = false;
};

} // namespace qmb
