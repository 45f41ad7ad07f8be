#pragma once
// Test doubles of the program's services: scripted answers to questions, a
// recorder of main-window calls, and a spy that fails a test on any reported error.
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace qmb::test {

/// Answers questions from a script; an unscripted question takes the default button.
class ScriptedMessages : public IMessageService {
public:
    std::deque<MsgAnswer> answers;
    std::vector<MsgRequest> asked;
    /// Runs as each question is asked, before it is answered.
    std::function<void(const MsgRequest&)> onAsk;
    MsgAnswer ask(const MsgRequest& r) override;
    /// Messages with choices of their own are asked too (in `asked`), each
    /// with the choices it offered; answered from `chosen`, else with the
    /// last choice (the one that does nothing).
    std::deque<int> chosen;
    std::vector<QStringList> offered;
    int choose(const MsgRequest& r, const QStringList& choices) override;
    /// Texts of every question asked so far.
    QStringList texts() const;
};

/// Records what the logic asked of the main window.
class RecordingMainWindow : public IMainWindow {
public:
    QStringList statusMessages;
    QStringList connectMessages;
    int updateFileSaveCalls = 0;
    int refreshCalls = 0;
    bool savePossible = false;
    QStringList mru;
    /// The texts of the waits begun, how many ended, and what runs as one begins.
    QStringList waits;
    int waitsEnded = 0;
    std::function<void()> onBeginWait;
    void SetStatusMsg(const QString& s) override { statusMessages << s; }
    void BeginWait(const QString& s) override
    {
        waits << s;
        if (onBeginWait)
            onBeginWait();
    }
    void EndWait() override { ++waitsEnded; }
    /// The moments waited, and what decides whether the user stops the wait.
    int waitMoments = 0;
    std::function<bool()> onWaitMoment;
    bool WaitAMoment(int ms) override
    {
        ++waitMoments;
        if (onWaitMoment && !onWaitMoment())
            return false;
        return IMainWindow::WaitAMoment(ms);
    }
    void SetConnectMsg(const QString& s) override { connectMessages << s; }
    void SetSavePossible(bool b) override { savePossible = b; }
    void UpdateFileSaveOption() override { ++updateFileSaveCalls; }
    void AddMRU(const QString& f) override { mru.prepend(f); }
    void RefreshEditors() override { ++refreshCalls; }
};

/// While alive: the context is reset, questions are scripted, and every
/// reported error is collected; unless allowErrors() was called, a reported
/// error fails the running test.
class ContextGuard {
public:
    ContextGuard();
    ~ContextGuard();
    void allowErrors() { failOnError_ = false; }
    /// Errors the test expects (collected, failing nothing), where the rest still fail it.
    void allowErrorsWhere(std::function<bool(const ErrorRecord&)> expected) { expected_ = std::move(expected); }
    const std::vector<ErrorRecord>& errors() const { return errors_; }
    ScriptedMessages messages;
    RecordingMainWindow mainWindow;

private:
    bool failOnError_ = true;
    std::function<bool(const ErrorRecord&)> expected_;
    std::vector<ErrorRecord> errors_;
};

} // namespace qmb::test
