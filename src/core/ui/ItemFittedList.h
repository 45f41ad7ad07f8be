#pragma once
// A list box that fits its width to its items (QComboBox::AdjustToContents)
// and takes each item's width from those every such list has measured in
// the font: a window opened again, or another list of the same items,
// measures none of its texts anew.
#include <QComboBox>
#include <QSize>

namespace qmb
{

/// Sizes as QComboBox does for its policy; where the policy fits the list
/// to its items (and the items have no icons, the list no placeholder text
/// and no least number of characters), its size hint takes each item text's
/// width measured once in a font and kept for every list, and is measured
/// again when its items, its font or its style change, as QComboBox's is.
/// Its least size is QComboBox's own. (QComboBox measures a placeholder or
/// an icon only at its next measure: a list that is given one after it was
/// measured takes it at once.)
class ItemFittedList : public QComboBox
{
  public:
    explicit ItemFittedList(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    /// The hint for the items, or an invalid size where QComboBox's own
    /// measure is to be taken.
    QSize fitted() const;
    /// Measures again at the next hint (the items or the model changed).
    void forget() const;
    /// Follows the changes of the model on show.
    void watchModel() const;

    mutable QSize hint_;
    mutable bool known_ = false;
    mutable const QAbstractItemModel* watched_ = nullptr;
    /// What the hint was measured with beside the items, font and style.
    mutable int column_ = -1;
    mutable QSize iconSize_;
};

} // namespace qmb
