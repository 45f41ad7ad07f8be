#pragma once
// Controls that hold still whatever the text beside them says and whatever
// the system type leaves out of a window:
// - a control or label beside a label whose text changes while the window
//   is open (a percentage, a count, a time) keeps its place and size as the
//   text grows;
// - a layout keeps no row for what the window never shows: no empty band
//   above the rows that follow.
#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace qmb::test
{

/// The labels of one window whose text changed from one state to another.
class LabelTexts
{
  public:
    /// Notes the text of every label of the window as it stands.
    void add(QWidget* window);
    const QSet<const QLabel*>& changing() const { return changing_; }

  private:
    QMap<const QLabel*, QString> first_;
    QSet<const QLabel*> changing_;
};

/// Controls and labels of a shown window that move or change size when the
/// text of a label grows:
/// - a steady label (one that keeps the room of the longest of its texts)
///   is given the widest of its texts (and, wrapped, the one taking most
///   lines): nothing else in the window may move;
/// - a label with no buddy and word wrap off that is empty, shows a bare
///   value ("45 %", "00:12") or is among changing (its text changed while
///   the window was open: "Input 3", a dial code) is given its text grown
///   by a digit ("100 %" where it is empty): nothing in its row beside it
///   (a bar, box, button or label sized to its own text) may move.
/// The window is laid out with each text, and the label's text put back.
/// One line a label and control that moved. judged, when given, keeps what
/// was judged across calls (the states of one window): a steady label at a
/// width it had, or another label with a text and places beside it it had,
/// is not tried again.
QStringList MovedByChangingText(QWidget* window, const QSet<const QLabel*>& changing,
                                QSet<QByteArray>* judged = nullptr);

/// The rows of a shown window's layouts in the state it is in: each layout
/// (a grid or a top-to-bottom box) on show, and among its rows those that
/// take room (more than a few pixels) while showing nothing, above a row that
/// shows something: a row kept for a control hidden with its room kept, for
/// a label with no text, or held at a least height.
struct LayoutBands {
    QSet<QString> layouts;         ///< each layout on show, by a key of its own
    QMap<QString, QString> blank;  ///< blank rows by a key of their own ("<layout>#<row>"), with a readable name
    QMap<QString, QString> owners; ///< the layout of each blank row's key
};
LayoutBands TakeLayoutBands(QWidget* window);

/// Blank rows of one window across the states it showed: a row blank in
/// every state in which its layout showed is room kept for what the window
/// never shows.
class BandsAcrossStates
{
  public:
    void add(const LayoutBands& bands);
    /// One line a row blank in every state that showed its layout.
    QStringList EmptyBands() const;

  private:
    QMap<QString, int> layoutShown_;
    QMap<QString, int> blankCount_;
    QMap<QString, QString> names_;
    QMap<QString, QString> owners_;
};

} // namespace qmb::test
