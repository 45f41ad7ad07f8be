#pragma once
// Small pieces the calendar area's windows share: two-digit boxes, spin
// bars, colours given as 0xBBGGRR, and the pictures drawn in code.
#include <QColor>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <functional>

class QLineEdit;
class QObject;
class QScrollBar;
class QWidget;

namespace qmb
{

class clsDateTime;

/// A two-character number box.
QLineEdit* DateBox(QWidget* parent, const QString& name, const QString& text = QStringLiteral("00"));
/// A vertical spin bar that steps one at a time.
QScrollBar* SpinBar(QWidget* parent, const QString& name);
/// A colour stored blue-high (0xBBGGRR).
QColor BgrColor(std::uint32_t bgr);
/// The picture of the holiday rows' date-picker buttons.
QIcon CalendarButtonIcon();
/// A day-bar picture: "Trans", "Green" or "Yellow" followed by its letter.
QIcon DayBarIcon(const QString& key);
/// Runs a month box and a day box with their shared spin bar through the
/// date checks: the box that takes the focus becomes the bar's field (kept
/// in *field), and every edit is checked and then reported to changed.
void WatchMonthDay(QObject* window, clsDateTime* dt, QLineEdit* month, QLineEdit* day, QScrollBar* bar,
                   std::int16_t* field, std::function<void()> changed);

} // namespace qmb
