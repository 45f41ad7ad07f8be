#include "core/ui/QtMessages.h"

#include "core/ui/WindowSizing.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <vector>

namespace qmb {

namespace {

std::vector<QMessageBox::StandardButton> buttonsFor(MsgButtons b)
{
    switch (b) {
    case MsgButtons::OK:
        return {QMessageBox::Ok};
    case MsgButtons::OKCancel:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgButtons::YesNo:
        return {QMessageBox::Yes, QMessageBox::No};
    case MsgButtons::YesNoCancel:
        return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MsgButtons::RetryCancel:
        return {QMessageBox::Retry, QMessageBox::Cancel};
    case MsgButtons::AbortRetryIgnore:
        return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    }
    return {QMessageBox::Ok};
}

QMessageBox::Icon iconFor(MsgIcon i)
{
    switch (i) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

MsgAnswer QtMessages::ask(const MsgRequest& r)
{
    QMessageBox box(iconFor(r.icon), r.title, r.text, QMessageBox::NoButton, parent_);
    const auto buttons = buttonsFor(r.buttons);
    for (auto b : buttons)
        box.addButton(b);
    const int def = (r.defaultButton >= 0 && r.defaultButton < int(buttons.size())) ? r.defaultButton : 0;
    box.setDefaultButton(buttons[def]);
    // The box sizes itself to its text and buttons alone; a short message
    // under a longer title would leave the title bar too narrow for it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleWidthNeeded(&box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const int pressed = box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (pressed == buttons[i])
            return AnswerForButton(r.buttons, int(i));
    // Closed with Esc or the close box: the Cancel-like answer where there is one.
    switch (r.buttons) {
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::AbortRetryIgnore:
        return MsgAnswer::Abort;
    case MsgButtons::OK:
        break;
    }
    return MsgAnswer::OK;
}

} // namespace qmb
