#pragma once
// Small helpers the option windows share: named controls, key filters and
// focus hooks for their text boxes.
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace qmb
{

QLabel* NamedLabel(QWidget* parent, const char* name, const char* caption);
/// A drop-down list that cannot be typed into.
QComboBox* NamedList(QWidget* parent, const char* name);
QCheckBox* NamedCheck(QWidget* parent, const char* name, const char* caption);
QGroupBox* NamedFrame(QWidget* parent, const char* name, const char* caption);
QLineEdit* NamedText(QWidget* parent, const char* name, int maxLength);

/// Typed keys other than digits and backspace are dropped; pasted text
/// reaches the box as it is (the save checks it).
void DigitKeysOnly(QLineEdit* box);
/// Runs gotFocus / lostFocus when the focus enters or leaves the box.
void WatchFocus(QLineEdit* box, std::function<void()> gotFocus, std::function<void()> lostFocus);
/// Whatever reaches the box keeps only the characters that allowed accepts.
void KeepCharacters(QLineEdit* box, std::function<bool(QChar)> allowed);

} // namespace qmb
