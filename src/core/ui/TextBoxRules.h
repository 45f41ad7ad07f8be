#pragma once
// What a text box takes: a filter on the characters that reach it, and the
// rule of every box that holds a text for the controller (names, caller IDs,
// descriptions, sign texts, commands).
#include <QChar>
#include <functional>

class QLineEdit;

namespace qmb
{

/// Whatever reaches the box, typed or pasted, keeps only the characters that
/// allowed accepts; a typed character it refuses is not taken.
void KeepCharacters(QLineEdit* box, std::function<bool(QChar)> allowed);

/// The box takes only what a controller text may hold (ControllerTextChar):
/// a character the controller's code page lacks, or a control character, is
/// refused as it is typed, so it is never stored as something else. An
/// in-place grid editor over the box applies the same rule to the key that
/// opens it.
void TakeControllerText(QLineEdit* box);

} // namespace qmb
