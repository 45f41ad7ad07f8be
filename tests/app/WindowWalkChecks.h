#pragma once
// Opening is not editing: on a configuration that was saved and opened
// again, every window that a menu command opens (those of the link too,
// connected to the simulated controller), and every screen of the
// configuration window, in every state its lists, options and check boxes
// show, can be opened, looked through and closed without the configuration
// counting as changed, without a question, and without a write to the
// working database; and the walk cannot silently shrink. The checks of a
// walk's report, for the walk's own tests and for the walks that check
// more on the way (the layout runs).
#include "support/WindowWalk.h"

#include <QAction>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>
#include <iostream>

namespace qmb::test
{

/// Each child window was closed by its frame and by each of its own closing
/// buttons (OK, Cancel, Close), unedited: every way took the whole window
/// away and changed, wrote and asked nothing.
inline void ExpectEveryCloseTakesTheWholeWindow(const WalkReport& report)
{
    QSet<QString> windows;
    int byButton = 0;
    for (const WalkResult& c : report.closings) {
        const std::string label = c.label().toStdString();
        windows.insert(c.name);
        if (qEnvironmentVariableIsSet("QMB_WALK_TRACE"))
            std::cout << "closing: " << label << "\n";
        byButton += c.screen.startsWith(QLatin1String("closed by cmd")) ? 1 : 0;
        EXPECT_TRUE(c.errors.isEmpty()) << label << ": " << c.errors.join(QLatin1String(" | ")).toStdString();
        EXPECT_FALSE(c.changed) << label << " marked the configuration changed";
        EXPECT_FALSE(c.written) << label << " wrote to the working database";
        EXPECT_FALSE(c.asked) << label << " asked: " << c.questions.join(QLatin1String(" | ")).toStdString();
    }
    std::cout << report.format.toStdString() << ": " << windows.size() << " child windows closed by their frame and "
              << byButton << " times by their own buttons\n";
    EXPECT_GE(windows.size(), 17) << "child windows closed every way";
    EXPECT_GE(byButton, 28) << "closes by a window's own button";
    // Windows that once left their frame behind (Force Time Group Audio
    // Settings belongs to the types with time groups, which the walk's type
    // has not).
    for (const char* way : {"frmAdmin [closed by cmdClose]", "frmInputs [closed by cmdOK]",
                            "frmInputs [closed by cmdCancel]", "frmRelay [closed by cmdClose]"}) {
        bool found = false;
        for (const WalkResult& c : report.closings)
            found = found || c.label().startsWith(QLatin1String(way));
        EXPECT_TRUE(found) << way << " was not walked";
    }
}

/// What the walk hands its visitor, and its report once it is over.
class UnchangedWalk
{
  public:
    /// Each step the walk hands the visitor (once: not again in a smaller area).
    void visit(const WalkStep& s)
    {
        ++shown_;
        EXPECT_NE(s.window, nullptr);
        EXPECT_TRUE(s.frame && s.frame->isVisible()) << s.name.toStdString() << " is up when visited";
        // The main window as the program's start builds it: its recent
        // folders are the set's, no placeholder caption.
        if (recent_.isEmpty() && s.name == QLatin1String("frmSystemConfig") && s.frame)
            for (const QAction* a : s.frame->window()->findChildren<QAction*>())
                if (a->objectName().startsWith(QLatin1String("mnuMRUFile")) && a->isVisible())
                    recent_ << a->text();
    }

    /// Expects nothing of the walk changed, and every window and state of it walked.
    void expectNone(const WalkReport& report) const
    {
        EXPECT_FALSE(recent_.isEmpty()) << "the set's folder is among the recent folders";
        for (const QString& r : recent_)
            EXPECT_TRUE(r.endsWith(QLatin1String("/North Campus/")) || r.contains(QLatin1String("/North Campus ")))
                << r.toStdString();
        ASSERT_TRUE(report.setupFailure.isEmpty()) << report.setupFailure.toStdString();
        for (const WalkResult& r : report.steps) {
            const std::string label = r.label().toStdString();
            EXPECT_FALSE(r.changed) << label << " marked the configuration changed";
            EXPECT_FALSE(r.asked) << label << " asked: " << r.questions.join(QLatin1String(" | ")).toStdString();
            EXPECT_FALSE(r.written) << label << " wrote to the working database";
            EXPECT_TRUE(r.errors.isEmpty()) << label << ": " << r.errors.join(QLatin1String(" | ")).toStdString();
            // Connecting says that it worked, by design; nothing else shows a notice.
            if (r.name == QLatin1String("frmDirectConnecting")) {
                EXPECT_EQ(r.notices.size(), 1) << label;
                EXPECT_TRUE(r.notices.value(0).startsWith(QLatin1String("Connection to system was successful."))) << label;
            } else {
                EXPECT_TRUE(r.notices.isEmpty()) << label;
            }
        }

        // The walk cannot silently shrink: the windows of the menus and the
        // screens of the configuration window are all there.
        QSet<QString> screens;
        for (const WalkResult& r : report.steps)
            if (r.name == QLatin1String("frmSystemConfig") && !r.screen.isEmpty())
                screens.insert(r.screen);
        EXPECT_GE(report.windows(), 55) << "windows walked";
        EXPECT_GE(screens.size(), 17) << "configuration screens walked: six card kinds, the empty slots, two module kinds";
        int menuSteps = 0;
        for (const WalkResult& r : report.steps)
            menuSteps += r.name.contains(QLatin1String(" > ")) ? 1 : 0;
        EXPECT_EQ(menuSteps, 4) << "File > Open, File > Close and Communications > Disconnect twice";
        EXPECT_EQ(shown_, int(report.steps.size()) - menuSteps) << "every other step shows a window";
        for (const char* name :
             {"File > Open", "frmOpenFiles", "frmBoardConfig", "frmSystemConfig", "frmGraphicsOut", "frmAudioGr",
              "frmAdmin", "frmRelay", "frmScheds", "frmAudio", "frmSaveFiles",
              // the windows of the link, connected to the controller
              "frmDirectConnecting", "frmConfig", "frmId", "frmDate", "frmChangePassword", "frmSysMsg", "frmReceiveFiles",
              "frmSendFiles", "Communications > Disconnect", "frmDialModem", "frmManConnect", "frmConnectPass"}) {
            bool found = false;
            for (const WalkResult& r : report.steps)
                found = found || r.name == QLatin1String(name);
            EXPECT_TRUE(found) << name << " was not walked";
        }
        ExpectEveryCloseTakesTheWholeWindow(report);

        // The states that lists show are walked too: CPU Relays' statuses in
        // every format, CPU Inputs' forced audio group where inputs have values.
        auto walkedState = [&](const char* name, const char* state) {
            for (const WalkResult& r : report.steps)
                if (r.name == QLatin1String(name) && r.screen.endsWith(QLatin1String(state)))
                    return true;
            return false;
        };
        EXPECT_TRUE(walkedState("frmRelay", "cboRelayStatus=1 - Cycling"));
        EXPECT_TRUE(walkedState("frmRelay", "cboRelayStatus=2 - Follow Time Schedule"));
        if (report.format != QLatin1String("4.01")) {
            EXPECT_TRUE(walkedState("frmInputs", "cboValue_0=48 - Force Audio Group"));
        }
        EXPECT_TRUE(walkedState("frmSystemConfig", "cboInputType=8 - Control Voice Chip Phrase"));
        // The tabs of a row-tab bar are screens of their own: each relay,
        // each schedule past the first.
        auto screensOf = [&](const char* name) {
            QSet<QString> shown;
            for (const WalkResult& r : report.steps)
                if (r.name == QLatin1String(name) && !r.screen.isEmpty() && !r.screen.contains(QLatin1Char('=')))
                    shown.insert(r.screen);
            return shown;
        };
        EXPECT_TRUE(screensOf("frmRelay").contains(QStringLiteral("Relay 8"))) << "the relays' tabs were not walked";
        EXPECT_GE(screensOf("frmScheds").size(), report.format == QLatin1String("4.01") ? 7 : 15)
            << "the schedules' tabs were not walked";
        // A long list is tried value by value: the event's actions that show or
        // hide its duration, relay and groups. A list shown in another way is a
        // state of its own: the group windows' views.
        auto walkedStateOf = [&](const char* name, const char* control) {
            for (const WalkResult& r : report.steps)
                if (r.name == QLatin1String(name) && r.screen.contains(QLatin1String(control)))
                    return true;
            return false;
        };
        EXPECT_TRUE(walkedStateOf("frmSchedEvents", "cboAction="));
        for (const char* groups : {"frmAudio", "frmMusicGroups"})
            for (const char* view : {"cboView=By Station", "cboView=By Archnum"})
                EXPECT_TRUE(walkedStateOf(groups, view)) << groups << " " << view;
        bool newWalked = false;
        for (const WalkResult& r : report.steps)
            newWalked = newWalked || (r.item == QLatin1String("mnuFileNew") && r.name == QLatin1String("frmSelectCPU"));
        EXPECT_TRUE(newWalked) << "File > New's choice of version was not walked";
    }

  private:
    int shown_ = 0;
    QStringList recent_;
};

} // namespace qmb::test
