#pragma once
// A box (a text box or a list box) that shows a folder's or a file's path.
// A path can be longer than any box, so such a box is made for a usual
// path: it shows the whole path in its tooltip and, of a longer path, the
// end (the folder's or the file's own name) whole and as much of its start
// as fits, the middle left out, whenever the user is not editing it.

#include <QLineEdit>

class QComboBox;
class QFontMetrics;
class QWidget;

namespace qmb
{

/// The property that marks a path box (true).
inline constexpr char kPathBoxProperty[] = "pathBox";

/// Marks a box as one that shows a path.
void MarkPathBox(QWidget* box);

/// Makes a path box wide enough for a usual folder of sets in the font in
/// use (beside the folder's icon in a list box of paths), and marks it.
void FitPathBox(QLineEdit* box);
void FitPathBox(QComboBox* box);

/// Makes a text box a path box (FitPathBox) that tells its whole path in its
/// tooltip. A PathLineEdit shows the path as ElidedPath does; in a plain
/// text box a path the program puts in it reads from its start (one the
/// user types keeps the cursor where the user is).
void FollowPath(QLineEdit* box);

/// The path as a box of that width shows it: whole where it fits; else its
/// end (the last folder's or file's own name, with its separators) whole
/// and as much of its start as fits, the middle left out ("…"); where not
/// even the end fits, as much of the end as does after "…".
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

/// A path box that draws a path too long for it as ElidedPath does, so that
/// the folder's own name always shows, unless the user is editing it: from
/// a key, a click or an input that moves its cursor or changes its text,
/// until it loses the focus, takes it again, or the program puts another
/// path in it. Taking the focus (as its window opens, or by Tab) is no
/// editing: the path then shows shortened as before, selected where it is.
/// While the user edits, it is a plain text box. Its text is always the
/// whole path; only the drawing is shortened.
class PathLineEdit : public QLineEdit
{
  public:
    explicit PathLineEdit(QWidget* parent = nullptr);
    /// True while the user edits the path (see above).
    bool isBeingEdited() const { return editing_; }
    /// Ends the editing: the window took the path (also where it put back
    /// the same text the user typed).
    void endEditing();
    /// What the box draws now: the text itself while the user edits it or
    /// where it fits, else the shortened path.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    /// The path as the box shows it shortened: its first head characters,
    /// "…", and the characters from tail on (tail = head: nothing left out).
    struct Shortened {
        QString text;
        qsizetype head = 0;
        qsizetype tail = 0;
    };
    Shortened shortened() const;
    /// The room the text is drawn in.
    QRect textRect() const;
    /// Where a position of the text stands in the shortened text.
    static qsizetype shownIndex(const Shortened& s, qsizetype position);
    /// The position of the text a point of the shortened drawing stands for.
    int positionAt(const Shortened& s, int x) const;

    bool editing_ = false;
    QString edited_; // the text as the user last left it
};

} // namespace qmb
