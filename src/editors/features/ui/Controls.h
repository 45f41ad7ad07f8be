#pragma once
// Small helpers the option windows share: named controls and key filters
// for their text boxes.
#include <QString>
#include <functional>

class QCheckBox;
class QHBoxLayout;
class QScrollBar;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace qmb
{

class clsDateTime;

QLabel* NamedLabel(QWidget* parent, const char* name, const char* caption);
/// A drop-down list that cannot be typed into.
QComboBox* NamedList(QWidget* parent, const char* name);
QCheckBox* NamedCheck(QWidget* parent, const char* name, const char* caption);
QGroupBox* NamedFrame(QWidget* parent, const char* name, const char* caption);
QLineEdit* NamedText(QWidget* parent, const char* name, int maxLength);

/// Typed keys other than digits and backspace are dropped; pasted text
/// reaches the box as it is (the save checks it).
void DigitKeysOnly(QLineEdit* box);

/// An hour box and a minute box with a colon between them and a spin bar
/// after them, checked and stepped as the window's other time fields are.
struct HourMinuteBoxes {
    /// Makes the boxes in frame (txtHourDay, lblColon, txtMinDay, VSDay)
    /// and the row that holds them, for the frame's layout to take.
    void Build(QWidget* frame);
    /// Starts the checks of typed and scrolled values; changed runs on
    /// every edit, entered when a box takes the focus and leftClean when
    /// one loses it with nothing to complain about.
    void Watch(QWidget* window, std::function<void()> changed, std::function<void()> entered = {},
               std::function<void()> leftClean = {});
    /// Puts the spin bar on the hour box (it holds the negated hour) with
    /// no range check, then lets typing be checked again.
    void StartOnHour();

    QLineEdit* hour = nullptr;
    QLabel* colon = nullptr;
    QLineEdit* minute = nullptr;
    QScrollBar* bar = nullptr;
    QHBoxLayout* row = nullptr;
    clsDateTime* time = nullptr;
};

} // namespace qmb
