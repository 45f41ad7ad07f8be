#pragma once
// The commit command ("23"), which makes lasting what the controller holds
// now: its answer read as the controller gave it, and sent again where that
// answer was lost. The commit only stores what the controller already
// holds, so it is safe to repeat.
#include <QString>

namespace qmb
{

/// How the controller answered the commit command.
enum class CommitAnswer {
    Confirmed,   ///< echo and the command-mode prompt came
    Refused,     ///< it refused the command, or had logged the tool out and stored nothing
    Unconfirmed, ///< no echo, no answer after it, or an answer garbled: it may have stored the set
};

/// The answer after the echo of the commit.
enum class CommitReply {
    Prompt,    ///< "-": committed
    LoggedOut, ///< ">", and ">" again to a blank command: logged out meanwhile, nothing stored
    Question,  ///< "?": the controller's refusal, or a prompt the line garbled into one
    Other,     ///< another byte: a prompt the line garbled
    None,      ///< no echo, or nothing after it
};

/// Sends the commit command once and waits for its answer as long as the
/// controller needs to store the set, or until the link closes. A ">" is
/// asked again with a blank command: one answered otherwise was a garbled
/// prompt (Other).
CommitReply SendCommitOnce();

/// Sends the commit, and where its answer is lost or garbled a blank command
/// and the commit again, tries times in all, never over a link known closed.
/// Only ">" and a refusal are refusals: a "?" is the controller's refusal
/// when the try after it is answered "?" as well (a garbled prompt is not
/// garbled alike twice); any other answer is a lost one. Refused only when
/// no try may have gone through. sent, when given, is how many times the
/// command went.
CommitAnswer CommitWithRetries(int tries, int* sent = nullptr);

} // namespace qmb
