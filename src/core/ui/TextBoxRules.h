#pragma once
// What a text box takes: a filter on the characters that reach it, and the
// rule of every box that holds a text for the controller (names, caller IDs,
// descriptions, sign texts, commands).
#include <QChar>
#include <QString>
#include <functional>

class QLineEdit;

namespace qmb
{

/// Whatever reaches the box, typed or pasted, keeps only the characters that
/// allowed accepts; a typed character it refuses is not taken.
void KeepCharacters(QLineEdit* box, std::function<bool(QChar)> allowed);

/// The box takes only what a controller text may hold (ControllerTextChar):
/// a character the controller's code page lacks, or a control character, is
/// refused as it is typed, so it is never stored as something else. Pasted
/// or dropped text is cleaned (CleanControllerText) before the box's length
/// counts it, and the user is told when anything was left out. An in-place
/// grid editor over the box applies the same rule to the key that opens it.
void TakeControllerText(QLineEdit* box);

/// True for a box that TakeControllerText set up.
bool TakesControllerText(const QLineEdit* box);

/// What a controller-text box says when it left characters out.
const QString& LeftOutText();
/// Says so at the box: a warning sign at its end, with that text as its tip,
/// until the box's text next changes (an edit that leaves nothing out, a
/// new text put in). A box that is not shown leaves it to the status line.
void TellLeftOut(QLineEdit* box);
/// The box shows that its last edit left characters out.
bool ShowsLeftOut(const QLineEdit* box);

} // namespace qmb
