#pragma once
// The report of a time server connection test, shown as plain text.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qmb
{

class frmTimeServerResults : public QDialog
{
  public:
    explicit frmTimeServerResults(QWidget* parent = nullptr);

    /// The report; set before the window is shown.
    QString TextMessage;

    QPlainTextEdit* txtResults = nullptr;
    QPushButton* cmdOK = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool loaded_ = false;
};

} // namespace qmb
