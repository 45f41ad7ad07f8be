#pragma once
// How the report's lines fall on printed pages: every line starts at the
// top margin on a new page when the position is below the page limit, and a
// section end starts a new page. The new page is started only when a line
// follows, so the document never ends in a blank sheet; two section ends in
// a row still give an empty page between them.
#include <QString>
#include <QStringList>
#include <vector>

namespace qmb
{

struct PageLine {
    QString text;
    double y = 0.0; ///< top of the line, inches from the top edge
};
using Page = std::vector<PageLine>;

inline constexpr double kReportMargin = 0.7;    ///< left and top margin, inches
inline constexpr double kReportPageLimit = 9.8; ///< a line starting below this goes to a new page
/// Room kept free at the right edge of the page, inches: what a printer
/// cannot print on.
inline constexpr double kReportRightMargin = 0.25;

/// The pages of the report's lines (without their line ends); the section end
/// is a line holding only the form feed. At least one page comes back.
std::vector<Page> Paginate(const QStringList& lines, double lineHeight, double top = kReportMargin,
                           double limit = kReportPageLimit);

/// The lines broken to at most columns characters (at least one): a longer
/// line goes on in the lines that follow it, broken after the last "/", "\\"
/// or space that leaves at least half a line, else at the width. A line that
/// fits is kept as it is.
QStringList WrapLines(const QStringList& lines, int columns);

/// The lines of report bytes: split at CR LF, the text after the last line end
/// kept only when it is not empty.
QStringList ReportLines(const QByteArray& bytes);

} // namespace qmb
