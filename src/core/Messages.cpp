/*
 * Passes messages for the user to the service held in Ctx(), so that service and the build's
 * titles must be set before MsgBox or MsgChoose runs. Both fill an empty title themselves, so the
 * service receives the finished request. AnswerForButton goes the other way, from a button's place
 * to its meaning.
 */
#include "core/Messages.h"

#include "core/State.h"

namespace qmb {

// Positions count from 0, and one outside the set gives the first button's answer: YesNo with 5 is
// Yes.
MsgAnswer AnswerForButton(MsgButtons buttons, int position)
{
    switch (buttons) {
    case MsgButtons::OK:
        return MsgAnswer::OK;
    case MsgButtons::OKCancel:
        return position == 1 ? MsgAnswer::Cancel : MsgAnswer::OK;
    case MsgButtons::YesNo:
        return position == 1 ? MsgAnswer::No : MsgAnswer::Yes;
    case MsgButtons::YesNoCancel:
        return position == 2 ? MsgAnswer::Cancel : position == 1 ? MsgAnswer::No : MsgAnswer::Yes;
    case MsgButtons::RetryCancel:
        return position == 1 ? MsgAnswer::Cancel : MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore:
        return position == 2 ? MsgAnswer::Ignore : position == 1 ? MsgAnswer::Retry : MsgAnswer::Abort;
    }
    return MsgAnswer::OK;
}

MsgAnswer MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title, int defaultButton)
{
    MsgRequest r;
    r.text = text;
    r.title = title.isEmpty() ? Ctx().build.ToolTitle : title;
    r.buttons = buttons;
    r.icon = icon;
    r.defaultButton = defaultButton;
    return Ctx().messages->ask(r);
}

int IMessageService::choose(const MsgRequest& request, const QStringList& choices)
{
    MsgRequest r = request;
    // With OK alone the answer tells nothing, so it is dropped; three choices give 2, an empty
    // list -1.
    r.buttons = MsgButtons::OK;
    r.defaultButton = 0;
    ask(r);
    return int(choices.size()) - 1;
}

int MsgChoose(MsgRequest request, const QStringList& choices)
{
    if (request.title.isEmpty())
        request.title = Ctx().build.ToolTitle;
    return Ctx().messages->choose(request, choices);
}

} // namespace qmb
