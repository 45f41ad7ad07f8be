#pragma once
// Setting a window's Tab order in one call.
#include <initializer_list>

class QWidget;

namespace qmb
{

/// Makes Tab go through the controls in the order given (each one after the
/// one before it); a container given stands for the controls inside it, in
/// their own order. Controls not named keep their places around them.
void SetTabOrder(std::initializer_list<QWidget*> chain);

} // namespace qmb
