#pragma once
// A list box that fits its width to its items (QComboBox::AdjustToContents)
// and takes each item's width from those every such list has measured in
// the font: a window opened again, or another list of the same items,
// measures none of its texts anew.
#include <QComboBox>
#include <QSize>

namespace qmb
{

/// Sizes as QComboBox does for its policy; where it fits the list
/// to its items (and the items have no icons, the list no placeholder text
/// and no least number of characters), its size hint takes each item text's
/// width measured once in a font and kept for every list, and is measured
/// again when its items, its font or its style change, as QComboBox's is.
/// Its least size, like QComboBox's, is measured at the first ask and kept
/// until its style changes, whatever its items, font or settings. (QComboBox measures a placeholder or an icon
/// only at its next measure: a list that is given one after it was measured
/// takes it at once.)
class ItemFittedList : public QComboBox
{
  public:
    explicit ItemFittedList(QWidget* parent = nullptr);
    ~ItemFittedList() override;

    /// Fits the list to its items as QComboBox::AdjustToContents does (its
    /// size hint follows its items; the layout is told of each change),
    /// without building its pop-up before it is first dropped down: the
    /// policy QComboBox itself keeps is the one it had.
    void fitToItems();
    /// Whether the list fits itself to its items (fitToItems, or QComboBox's
    /// own policy).
    bool fitsToItems() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    /// Whether its policy and settings size it by its texts alone.
    bool takesTexts() const;
    /// Whether an item has an icon.
    bool hasIcons() const;
    /// The size for the items' texts, as QComboBox measures it.
    QSize measure() const;
    /// The size hint for the items, or an invalid size where QComboBox's own
    /// measure is to be taken.
    QSize fitted() const;
    /// Measures again at the next hint (the items or the model changed).
    void forget() const;
    /// Follows the changes of the model on show.
    void watchModel() const;

    /// Tells the layout that the size hint may have changed, as QComboBox
    /// does for a list that fits its items, where QComboBox does not.
    void itemsChanged() const;

    bool fits_ = false;
    mutable QSize hint_;
    /// The least size, measured at the first ask after a change of style.
    mutable QSize least_;
    mutable bool leastKnown_ = false;
    mutable bool known_ = false;
    mutable const QAbstractItemModel* watched_ = nullptr;
    /// What the hint was measured with beside the items, font and style.
    mutable int column_ = -1;
    mutable QSize iconSize_;
};

/// Fits a list box to its items: an ItemFittedList without building its
/// pop-up (fitToItems), any other by QComboBox::AdjustToContents.
void FitListToItems(QComboBox* combo);

} // namespace qmb
