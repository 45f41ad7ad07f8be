#pragma once
// A one-line label for a text of any length where its room is set by the
// window (a status bar's panel): a text longer than the room shows its start
// and "…", and the whole text is in its tooltip (made as it is drawn or
// asked for). It never asks the window for more room than its text's first
// characters take.
#include <QLabel>

namespace qmb
{

class ElidedLabel : public QLabel
{
  public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    /// What the label draws now: its text, shortened where its room is less.
    QString shownText() const;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    /// The tooltip: the whole text where it is shortened, else none.
    void tellWhole();
};

} // namespace qmb
