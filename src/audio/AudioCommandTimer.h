#pragma once
// The command timer of the Transfer Audio Files window: a button hands it a
// command number, and it runs the command once no other audio window holds
// the shared busy flag, retrying every 100 ms and giving up on the 50th busy
// tick. When the command ends it hands the window its result text.
#include "audio/BusyCommandTicker.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace qmb
{

/// The commands of the timer.
enum AudioCommand : int {
    kCmdNone = 0,
    kCmdRefresh = 1,
    kCmdSend = 2,
    kCmdReceive = 3,
    kCmdDelete = 4,
    kCmdPreview = 5,
    kCmdEditDescs = 6,
};

class AudioCommandTimer : public QObject, public BusyCommandTicker
{
  public:
    /// Runs a command; the message is "" on entry and may take the
    /// command's own failure text.
    using Runner = std::function<bool(int command, QString& message)>;
    /// Returns the window to normal mode with the result text.
    using Finisher = std::function<void(const QString& message)>;

    AudioCommandTimer(Runner run, Finisher finish, QObject* parent = nullptr);

    /// Arms the timer for the command (first tick after 10 ms).
    void StartNewCommand(int command);
    /// One tick.
    void TimerCommand_Timer();
    /// What returning to normal mode clears.
    void Reset();

    int PendingCommand = kCmdNone;
    int PreviewRow = 0;
    int PreviewPhrase = 0;
    QTimer TimerCommand;

    /// The status text while the command runs, whether Stop acts during it,
    /// and its failure text when it gives none of its own.
    static QString WorkingText(int command, int phrase = 0);
    static bool AllowsCancel(int command);
    static QString FailureText(int command, int phrase = 0);

    static constexpr int kBusyTicks = kMaxBusyTicks;

  private:
    Runner run_;
    Finisher finish_;
};

} // namespace qmb
