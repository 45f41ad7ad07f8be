#pragma once
// The checks of the walk's windows where the main window's area is smaller
// than the windows ask for: nothing squeezed, cut or drawn over something
// else, every window in its place, every control in reach (a child
// window's frame inside the area, its scroll bars reaching every control),
// the window's commands in view as it opens, and every scroll bar telling
// where its view is, also once the main window is made smaller and given
// its room back.
// Gathered step by step; judged once the walk is over.
#include "support/LayoutCheck.h"
#include "support/ReachCheck.h"
#include "support/ScrollBarCheck.h"
#include "support/WindowWalk.h"

#include <QApplication>
#include <QList>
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
        for (const QString& f : ScrollBarFaults(seen))
            scrollFaults_ << label + QStringLiteral(": ") + f;
        for (const QString& f : CommandsOutOfViewFaults(seen))
            hidden_ << label + QStringLiteral(": ") + f;
        if (smallerStill_.isValid() && !seen->isWindow() && !s.screen.contains(QLatin1Char('=')))
            addSmallerStill(seen, label);
    }

    /// Each child window is also seen (once a screen: the states of a
    /// screen's lists share its frame) with the main window made as small as
    /// size, where it stays reachable, and given its room back, where it has
    /// its own size again.
    void alsoSmallerStill(QSize size) { smallerStill_ = size; }

    /// Each child window seen smaller still is also seen with the main
    /// window made each of these sizes, where its scroll bars tell where
    /// their views are.
    void alsoScrollBarsIn(std::initializer_list<QSize> sizes) { scrollRooms_ = sizes; }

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
        hidden_.removeDuplicates();
        scrollFaults_.removeDuplicates();
        EXPECT_TRUE(scrollFaults_.isEmpty()) << scrollFaults_.size() << " scroll bars that disagree with their views:\n"
                                             << scrollFaults_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(hidden_.isEmpty()) << hidden_.size() << " commands out of view as the window opens:\n"
                                       << hidden_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(unreachable_.isEmpty()) << unreachable_.size() << " controls out of reach:\n"
                                            << unreachable_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(faults_.isEmpty()) << faults_.size() << " layout faults:\n"
                                       << faults_.join(QLatin1Char('\n')).toStdString();
    }

  private:
    void addSmallerStill(QWidget* seen, const QString& label)
    {
        QWidget* main = seen->window();
        const QSize mainBefore = main->size();
        const QSize own = seen->size();
        main->resize(smallerStill_);
        settle();
        for (const QString& f : UnreachableFaults(seen))
            unreachable_ << label + QStringLiteral(" (main window %1): ").arg(SizeText(smallerStill_)) + f;
        for (const QString& f : CommandsOutOfViewFaults(seen))
            hidden_ << label + QStringLiteral(" (main window %1): ").arg(SizeText(smallerStill_)) + f;
        for (const QString& f : ScrollBarFaults(seen))
            scrollFaults_ << label + QStringLiteral(" (main window %1): ").arg(SizeText(smallerStill_)) + f;
        for (const QSize room : scrollRooms_) {
            main->resize(room);
            settle();
            for (const QString& f : ScrollBarFaults(seen))
                scrollFaults_ << label + QStringLiteral(" (main window %1): ").arg(SizeText(room)) + f;
        }
        main->resize(mainBefore);
        settle();
        for (const QString& f : ScrollBarFaults(seen))
            scrollFaults_ << label + QStringLiteral(" (main window %1 again): ").arg(SizeText(mainBefore)) + f;
        if (seen->size() != own)
            faults_ << label + QStringLiteral(": %1 once the main window has its room back, %2 before")
                                   .arg(SizeText(seen->size()), SizeText(own));
    }

    // The layouts of a window nested a few deep each take a turn of the
    // event loop to follow a change of size.
    static void settle()
    {
        for (int turn = 0; turn < 4; ++turn)
            QApplication::processEvents();
    }

    QSize smallerStill_;
    QList<QSize> scrollRooms_;
    QStringList faults_;
    QStringList unreachable_;
    QStringList hidden_;
    QStringList scrollFaults_;
    int childWindows_ = 0;
};

} // namespace qmb::test
