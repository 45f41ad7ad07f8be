#pragma once
// A box (a text box or a list box) that shows a folder's or a file's path.
// A path can be longer than any box, so such a box is made for a usual
// path: it shows one end of a longer path as it opens and the whole path in
// its tooltip. The mark tells which end the window shows on purpose.

#include <QLineEdit>

class QComboBox;
class QFontMetrics;
class QWidget;

namespace qmb
{

/// The property that marks a path box; its value is kPathShowsStart or kPathShowsEnd.
inline constexpr char kPathBoxProperty[] = "pathBox";
inline constexpr char kPathShowsStart[] = "start";
inline constexpr char kPathShowsEnd[] = "end";

/// Marks a box as one that shows a path from its start (or its end).
void MarkPathBox(QWidget* box, const char* shownEnd = kPathShowsStart);

/// Makes a path box wide enough for a usual folder of sets in the font in
/// use (beside the folder's icon in a list box of paths), and marks it as
/// showing a path from its start.
void FitPathBox(QLineEdit* box);
void FitPathBox(QComboBox* box);

/// Makes a text box a path box (FitPathBox) that tells its whole path in its
/// tooltip and shows a path the program puts in it from its start (one the
/// user types keeps the cursor where the user is).
void FollowPath(QLineEdit* box);

/// The path as a box of that width shows it: whole where it fits; else its
/// end (the last folder's or file's own name, with its separators) whole
/// and as much of its start as fits, the middle left out ("…"); where not
/// even the end fits, as much of the end as does after "…".
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

/// A path box that, away from the focus, draws a path too long for it as
/// ElidedPath does, so that the folder's own name always shows; with the
/// focus it is a plain text box for typing. Its text is the whole path.
class PathLineEdit : public QLineEdit
{
  public:
    using QLineEdit::QLineEdit;
    /// What the box draws now (the text itself while it has the focus or fits).
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int textWidth() const;
};

} // namespace qmb
