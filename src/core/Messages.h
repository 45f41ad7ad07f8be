#pragma once
// Questions and messages for the user. Logic asks through this interface; the
// windows provide the message-box implementation and tests a scripted fake.
#include <QString>
#include <QStringList>

namespace qmb {

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgAnswer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

/// One question: its text, title, buttons, icon and default button
/// (0 = first button, 1 = second, 2 = third).
struct MsgRequest {
    QString text;
    QString title;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    int defaultButton = 0;
    /// Shown folded under the text, for the user to open and copy (long
    /// lists of files); empty: none.
    QString details;
};

class IMessageService {
public:
    virtual ~IMessageService() = default;
    virtual MsgAnswer ask(const MsgRequest& request) = 0;
    /// A message whose buttons are choices of its own (request.buttons is
    /// not used): the captions in order, the last the one that does nothing,
    /// which Esc and the close box press too. Answers the index pressed. A
    /// service that knows no such message shows it with OK and answers the last.
    virtual int choose(const MsgRequest& request, const QStringList& choices);
};

/// The answer a button position stands for.
MsgAnswer AnswerForButton(MsgButtons buttons, int position);

/// Asks the user; an empty title takes the tool's title.
MsgAnswer MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString(), int defaultButton = 0);

/// Offers the choices (see IMessageService::choose); an empty title takes the tool's title.
int MsgChoose(MsgRequest request, const QStringList& choices);

} // namespace qmb
