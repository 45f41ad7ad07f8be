#include "link/CommitCommand.h"

#include "link/ControllerCommands.h"
#include "link/Heartbeat.h"
#include "link/LinkSession.h"
#include "link/LinkTimings.h"
#include "link/modQMBCommands.h"
#include "link/modWinCom.h"

#include "core/ErrorReport.h"

#include <QElapsedTimer>

namespace qmb
{

namespace
{

/// True when the controller answers a blank command with the logged-out prompt.
bool answersLoggedOut()
{
    ReceiveQueue().ClearArray();
    const bool loggedOut = modQMBCommands::ProcessQMBCommand(Cmd::BlankCommand) &&
                           modQMBCommands::GetPrompt() == QLatin1String(">");
    ReceiveQueue().ClearArray();
    return loggedOut;
}

} // namespace

CommitReply SendCommitOnce()
{
    CommitReply reply = CommitReply::None;
    Attempt({"frmSendFiles", "CommitSentFiles"}, [&] {
        // A lone CR of the keep-alive inside this wait would reach the
        // controller while it stores the set.
        const HeartbeatHold quiet;
        // A lost echo says nothing of the command itself: it went out and
        // may have been carried out.
        if (!modQMBCommands::ProcessQMBCommand(Cmd::SaveToEEPROMCommand))
            return;
        // Storing a whole set takes the controller far longer than the
        // ordinary prompt wait; a late prompt must not read as a failure,
        // and a missing one must not read as a success.
        // A closed link brings no answer: the wait ends with it.
        QElapsedTimer clock;
        clock.start();
        while (ReceiveQueue().Size() < 1 && clock.elapsed() < SessTimings().commitWaitMs &&
               modWinCom::Current().isOpen())
            LinkIdle(Timings().passMs);
        if (ReceiveQueue().Size() < 1) {
            if (!modWinCom::Current().isOpen())
                modQMBCommands::SetLastLinkFailure(QStringLiteral("The connection to the controller was closed."));
            return;
        }
        switch (ReceiveQueue().Deq()) {
        case '-': reply = CommitReply::Prompt; break;
        case '>':
            // The line may have garbled the prompt into ">": a controller
            // that logged the tool out answers a blank command with ">" too.
            if (answersLoggedOut()) {
                reply = CommitReply::LoggedOut;
                modQMBCommands::SetLastLinkFailure(
                    QStringLiteral("The controller had logged out and did not store the data."));
            } else {
                reply = CommitReply::Other;
                modQMBCommands::SetLastLinkFailure(QStringLiteral("The answer to the commit command came garbled."));
            }
            break;
        case '?':
            reply = CommitReply::Question;
            modQMBCommands::SetLastLinkFailure(QStringLiteral("The controller answered the commit command with \"?\"."));
            break;
        default:
            reply = CommitReply::Other;
            modQMBCommands::SetLastLinkFailure(QStringLiteral("The answer to the commit command came garbled."));
            break;
        }
    });
    return reply;
}

CommitAnswer CommitWithRetries(int tries, int* sent)
{
    // Whether a try before the last one may have stored the set: one whose
    // answer was lost or garbled.
    bool mayHaveGone = false;
    bool questionBefore = false;
    for (int t = 1;; ++t) {
        if (sent)
            *sent = t;
        if (t > 1)
            modQMBCommands::SendBlankCommand();
        const CommitReply reply = SendCommitOnce();
        if (reply == CommitReply::Prompt)
            return CommitAnswer::Confirmed;
        if (reply == CommitReply::LoggedOut)
            return mayHaveGone ? CommitAnswer::Unconfirmed : CommitAnswer::Refused;
        if (reply == CommitReply::Question && questionBefore)
            return mayHaveGone ? CommitAnswer::Unconfirmed : CommitAnswer::Refused;
        if (reply == CommitReply::Question) {
            // Refused, or a prompt garbled: the next try tells which.
            questionBefore = true;
        } else {
            // Lost or garbled: it may have been carried out (and so may a
            // "?" before it, which was then no refusal).
            questionBefore = false;
            mayHaveGone = true;
        }
        // Over a closed link another try only costs its waits.
        if (t >= tries || !modWinCom::Current().isOpen())
            return CommitAnswer::Unconfirmed;
    }
}

} // namespace qmb
