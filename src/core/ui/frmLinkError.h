#pragma once
// A message with a link the user can click (the Help command's pointer to
// the download page of a PDF reader when the manual cannot be opened).
#include <QDialog>

class QLabel;

namespace qmb
{

class frmLinkError : public QDialog
{
  public:
    explicit frmLinkError(QWidget* parent = nullptr);

    /// Set by the caller before the window is shown; cleared when it closes.
    QString strCaption;
    QString strMessage;
    QString strLink;

    /// Opens the link with StartDoc (nothing for an empty link).
    void lblLink_Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    QLabel* lblMessage_ = nullptr;
    QLabel* lblLink_ = nullptr;
};

} // namespace qmb
