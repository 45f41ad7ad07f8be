#pragma once
// Small pieces the calendar area's windows share: two-digit boxes, spin
// bars, colours given as 0xBBGGRR, and the pictures drawn in code.
#include <QColor>
#include <QIcon>
#include <QString>

#include <cstdint>

class QLineEdit;
class QScrollBar;
class QWidget;

namespace qmb
{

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

} // namespace qmb
