/*
 * Runs one window command at a time from a single-shot timer and hands its result text back.
 * StartNewCommand stores the command number and arms the timer; each timeout sends the runner
 * through the inherited Tick, which either asks for another try or ends the command. The finisher
 * hears only of an ended command, never of a retry.
 */
#include "audio/AudioCommandTimer.h"

namespace qmb
{

namespace
{
constexpr int kFirstTickMs = 10;
constexpr int kRetryTickMs = 100;
} // namespace

AudioCommandTimer::AudioCommandTimer(Runner run, Finisher finish, QObject* parent)
    : QObject(parent), BusyCommandTicker("frmTransferRA"), run_(std::move(run)), finish_(std::move(finish))
{
    // Single-shot, so a further tick comes only when one is armed; a repeating timer could fire
    // again inside a command that runs the event loop.
    TimerCommand.setSingleShot(true);
    connect(&TimerCommand, &QTimer::timeout, this, [this] { TimerCommand_Timer(); });
}

// The busy count restarts with each command. PreviewRow and PreviewPhrase are left alone, so they
// can be set before this call.
void AudioCommandTimer::StartNewCommand(int command)
{
    PendingCommand = command;
    BusyCommandTicker::Reset();
    TimerCommand.start(kFirstTickMs);
}

void AudioCommandTimer::Reset()
{
    PendingCommand = kCmdNone;
    BusyCommandTicker::Reset();
    PreviewRow = 0;
    PreviewPhrase = 0;
}

void AudioCommandTimer::TimerCommand_Timer()
{
    TimerCommand.stop();
    QString message;
    // Copied before the run, because a Reset during the command would zero both and the failure
    // text still needs them.
    const int command = PendingCommand;
    const int phrase = PreviewPhrase;
    // The description window opened by command 6 takes the flag for its own upload.
    const Outcome outcome = Tick([&] { return run_ && run_(command, message); }, command != kCmdEditDescs);
    // With 49 retries after the first tick, a flag that stays taken ends the command after about
    // 10 + 49 * 100 = 4910 ms.
    if (outcome == Outcome::Again) {
        TimerCommand.start(kRetryTickMs);
        return;
    }
    // The command's own text wins. A command that never got the flag has left no text, so it gets
    // the general one.
    if (message.isEmpty() && outcome == Outcome::GaveUp)
        message = FailureText(command, phrase);
    if (finish_)
        finish_(message);
}

QString AudioCommandTimer::WorkingText(int command, int phrase)
{
    switch (command) {
    case kCmdRefresh:
        return QStringLiteral("Building list of system files...");
    case kCmdSend:
        return QStringLiteral("Sending selected files to system...");
    case kCmdReceive:
        return QStringLiteral("Receiving selected files from system...");
    case kCmdDelete:
        return QStringLiteral("Deleting selected system files...");
    case kCmdPreview:
        return QStringLiteral("Generating preview for Phrase ") + QString::number(phrase) + QStringLiteral("...");
    default:
        return QString();
    }
}

bool AudioCommandTimer::AllowsCancel(int command)
{
    // Relies on the enum's order: 2 to 5 can be stopped, while refresh (1) and the description
    // window (6) cannot.
    return command >= kCmdSend && command <= kCmdPreview;
}

QString AudioCommandTimer::FailureText(int command, int phrase)
{
    switch (command) {
    case kCmdRefresh:
        return QStringLiteral("Errors occurred while building the list of system files");
    case kCmdSend:
        return QStringLiteral("Unable to send all selected files to the system");
    case kCmdReceive:
        return QStringLiteral("Unable to receive all selected files from the system");
    case kCmdDelete:
        return QStringLiteral("Unable to delete all selected files from the system");
    case kCmdPreview:
        return QStringLiteral("Unable to generate preview for Phrase ") + QString::number(phrase);
    case kCmdEditDescs:
        return QStringLiteral("Errors occurred while editing the phrase descriptions");
    default:
        return QString();
    }
}

} // namespace qmb
