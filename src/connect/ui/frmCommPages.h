#pragma once
// The three pages of the port-finding wizard: the kind of connection, a
// reminder to connect the device, and the search with its outcome. Each page
// is modal and tells the wizard loop through Wizard() how it was left.
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QVBoxLayout;

namespace qmb
{

/// What every page shares: a picture, Previous, Next, Finish and Cancel (Esc).
class CommWizardPage : public QDialog
{
  public:
    CommWizardPage(QWidget* owner, const char* name, const char* caption);

    QLabel* Picture = nullptr;
    QPushButton* cmdPrev = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdFinish = nullptr;
    QPushButton* cmdCancel = nullptr;

    virtual void cmdPrev_Click();
    virtual void cmdNext_Click();
    virtual void cmdFinish_Click();
    virtual void cmdCancel_Click();

  protected:
    void reject() override;
    /// The page's own controls go here.
    QVBoxLayout* body = nullptr;
};

class frmCommType : public CommWizardPage
{
  public:
    explicit frmCommType(QWidget* owner = nullptr);
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QRadioButton* chkModem = nullptr;
    QRadioButton* chkComm = nullptr;
    void Form_Load();
    void cmdNext_Click() override;
    void cmdPrev_Click() override;
};

class frmCommWarning : public CommWizardPage
{
  public:
    explicit frmCommWarning(QWidget* owner = nullptr);
    QLabel* Label1 = nullptr;
    void Form_Load();
};

class frmCommResults : public CommWizardPage
{
  public:
    explicit frmCommResults(QWidget* owner = nullptr);

    /// How long after opening the search starts (tests shorten it).
    static int StartDelayMs;

    QLabel* Label2 = nullptr;
    QLineEdit* txtComport = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;

    bool Scanning() const { return scanning_; }

    void Form_Load();
    void Timer1_Timer();
    void cmdFinish_Click() override;
    void cmdPrev_Click() override;
    void cmdCancel_Click() override;

  private:
    void showProgress(int percent);
    bool scanning_ = false;
};

} // namespace qmb
