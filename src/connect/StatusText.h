#pragma once
// The main window's status text, for the connect windows and procedures
// that may run before a main window exists.
#include "core/MainServices.h"
#include "core/State.h"

#include <QString>

namespace qmb
{

/// Shows text in the main window's status bar; nothing without a main window.
inline void ShowStatus(const QString& text)
{
    if (Ctx().mainWindow)
        Ctx().mainWindow->SetStatusMsg(text);
}

} // namespace qmb
