#pragma once
// Layouts that hold still from one state of a window to the next: controls
// shown in some states only keep their room while hidden, labels whose text
// changes take the room of their longest text, and grids give the room they
// do not need to a last row and column, so that the free room lies below and
// to the right of what they show.
#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMargins>
#include <QStringList>

#include <cstddef>
#include <initializer_list>
#include <memory>

class QGridLayout;

namespace qmb
{

/// Keeps the room of controls that a window shows in some states only while
/// they are hidden: what stands around them stays where it is, and the
/// window keeps one size whatever the state.
void KeepRoomWhenHidden(std::initializer_list<QWidget*> controls);
/// The same where keep is true; where it is false the controls take no room
/// while hidden (a window keeps room only for what it can show as it is).
void KeepRoomWhenHidden(std::initializer_list<QWidget*> controls, bool keep);

/// Gives a grid one more row and one more column that take the room it is
/// given beyond what its rows and columns need (unless a row, or a column,
/// already takes it): its rows then read from the top, and each label stays
/// beside its control, however large the window.
void RoomBelowAndRight(QGridLayout* grid);

/// Gives the first columns of grids that take turns in one place (frames
/// of which one shows at a time, tab pages) the width of the widest of them
/// in any of the grids, so that a label of one text and the control beside
/// it stand in one place whichever grid is on show. Called again when the
/// controls' contents change.
void ShareColumnWidths(std::initializer_list<QGridLayout*> grids, int columns);
template <class Grids> void ShareColumnWidths(const Grids& grids, int columns);

/// Lays controls that a window shows one at a time over one another in
/// place: the place is as large as the largest of them, so the window keeps
/// one size whichever is on show. Which of them shows is left to the caller.
void TakeTurnsInOnePlace(QWidget* place, std::initializer_list<QWidget*> controls);

/// A label that takes the room of the largest of the texts it may show, so
/// that a change of text moves nothing around it. With word wrap on, each
/// text wraps within the label's width and the label is as tall as the
/// tallest of them needs at that width; it asks first for the width of its
/// longest text on one line (up to a usual line's), to wrap where a row
/// has less.
class SteadyLabel : public QLabel
{
  public:
    explicit SteadyLabel(QWidget* parent = nullptr);
    ~SteadyLabel() override;
    /// The texts the label may show (the one on show need not be among them).
    void setTexts(const QStringList& texts);
    /// The texts given by setTexts.
    const QStringList& texts() const { return texts_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    /// What the probe measured of one text: its size hints and its heights
    /// at the widths asked.
    struct Measures {
        QSize hint;
        QSize least;
        QHash<int, int> heights;
        int advance = -1; ///< its width on one line, in the label's own metrics (-1: not yet taken)
    };
    /// What the probe is set to measure with: the label's font and text settings.
    struct ProbeSettings {
        QFont font;
        bool wordWrap = false;
        Qt::TextFormat format = Qt::AutoText;
        int margin = 0;
        int indent = -1;
        QMargins contents;
        bool operator==(const ProbeSettings&) const = default;
    };
    QLabel& probe() const;
    QStringList allTexts() const;
    /// A text's measures, each taken once while the label's settings stay.
    Measures& measures(const QString& text) const;
    int heightOf(const QString& text, int width) const;
    /// A text's width on one line, taken once while the label's settings stay.
    int advanceOf(const QString& text) const;
    /// What the measures of a text are kept under among every label's.
    static QString sharedKey(const ProbeSettings& settings, const QString& text);
    int reservedHeight(int width) const;
    int measureWidth() const;

    QStringList texts_;
    mutable int reserved_ = -1;
    mutable std::unique_ptr<QLabel> probe_;
    mutable ProbeSettings measuredWith_;
    mutable QHash<QString, Measures> measured_;
};

/// A label for the percentage done beside a progress bar ("45 %"): it takes
/// the room of "100 %", so that the bar keeps its width as the count grows.
SteadyLabel* PercentLabel(QWidget* parent, const QString& name);

namespace detail
{
void ShareColumnWidths(QGridLayout* const* grids, std::size_t count, int columns);
}

template <class Grids> void ShareColumnWidths(const Grids& grids, int columns)
{
    detail::ShareColumnWidths(grids.data(), grids.size(), columns);
}

} // namespace qmb
