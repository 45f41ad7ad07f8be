#pragma once
// A word-wrapped label breaks its text between words only: a word cut in two
// at the end of a line ("12-" above "hour") reads as two.
#include <QStringList>

class QFont;
class QWidget;

namespace qmb::test
{

/// The shown word-wrapped labels of window (plain text) whose text, laid out
/// at the label's width as the label draws it, breaks a line inside a word:
/// after a hyphen or a slash within it, or anywhere in a word wider than the
/// label. One line a label, naming it and the two pieces.
QStringList WordsBrokenInTwo(QWidget* window);

/// The same for a text as such a label draws it in font with width for its
/// lines: the lines, joined by " / ", when one breaks inside a word; empty
/// when every line breaks between words.
QString WordBrokenAtWidth(QString text, const QFont& font, int width);

} // namespace qmb::test
