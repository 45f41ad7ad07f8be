#pragma once
// The up and down arrows beside hour, minute and date boxes.
#include <QScrollBar>

namespace qmb
{

/// A vertical scroll bar drawn as two arrow buttons only (no groove, no
/// slider), so that beside a one-line text box it keeps both arrows whole
/// instead of squeezing a whole scroll bar into the box's height. It keeps
/// the scroll bar's value, range, signals, keys and wheel; the upper arrow
/// steps the value down, the lower one up, repeating while held.
class SpinArrows : public QScrollBar
{
  public:
    explicit SpinArrows(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    enum class Arrow { None, Up, Down };
    Arrow pressed_ = Arrow::None;
};

/// A new pair of spin arrows, named.
QScrollBar* NewSpinArrows(QWidget* parent, const QString& name);

} // namespace qmb
