#pragma once
// The checks of the walk's windows where the main window's area is smaller
// than the windows ask for: nothing squeezed, cut or drawn over something
// else, every window in its place, and every control in reach (a child
// window's frame inside the area, its scroll bars reaching every control).
// Gathered step by step; judged once the walk is over.
#include "support/LayoutCheck.h"
#include "support/ReachCheck.h"
#include "support/WindowWalk.h"

#include <QSize>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace qmb::test
{

class SmallAreaChecks
{
  public:
    /// The step's window as it stands; room is the work area the layout
    /// check allows for.
    void add(const WalkStep& s, QSize room)
    {
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen)
            return;
        const QString label = s.name + (s.screen.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(s.screen));
        if (!seen->isWindow())
            ++childWindows_;
        for (const QString& f : LayoutFaults(seen, room))
            faults_ << label + QStringLiteral(": ") + f;
        for (const QString& f : PlacementFaults(seen))
            faults_ << label + QStringLiteral(": ") + f;
        addReach(s);
    }

    /// Only whether every control of the step's window can be reached.
    void addReach(const WalkStep& s)
    {
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen)
            return;
        const QString label = s.name + (s.screen.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(s.screen));
        for (const QString& f : UnreachableFaults(seen))
            unreachable_ << label + QStringLiteral(": ") + f;
    }

    int childWindows() const { return childWindows_; }

    void expectNone()
    {
        faults_.removeDuplicates();
        unreachable_.removeDuplicates();
        EXPECT_TRUE(unreachable_.isEmpty()) << unreachable_.size() << " controls out of reach:\n"
                                            << unreachable_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(faults_.isEmpty()) << faults_.size() << " layout faults:\n"
                                       << faults_.join(QLatin1Char('\n')).toStdString();
    }

  private:
    QStringList faults_;
    QStringList unreachable_;
    int childWindows_ = 0;
};

} // namespace qmb::test
