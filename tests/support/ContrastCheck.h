#pragma once
// Whether the text of a window reads against what it is drawn on: the
// contrast of normal text to its background of at least 4.5 to 1.
#include <QStringList>

class QColor;
class QWidget;

namespace qmb::test
{

/// The least contrast normal text has with its background.
inline constexpr double kLeastContrast = 4.5;

/// The contrast of two colours, from 1 (the same) to 21 (black on white),
/// by their relative luminance.
double Contrast(const QColor& a, const QColor& b);

/// The texts of a shown window drawn with too little contrast to their
/// background, one line a control (or a list's or grid's colour pair):
/// a label's, a check box's or option's text on the window or frame under
/// it, a text box's text on its base, and a list's, tree's or grid's items
/// (the colours an item is given, else the view's) on the view's base, or
/// on the colour an item is given. Disabled controls, whose text is greyed
/// on purpose, and selected items are left out. A list, tree or grid whose
/// background is not the platform's colour for lists (a style sheet's
/// shade, as dark as its text on some desktops) is a fault too.
QStringList LowContrastFaults(QWidget* window);

} // namespace qmb::test
