/*
 * Stands in for the program's message service and ties the doubles to the shared context for as
 * long as a ContextGuard lives. Each question is recorded first, then shown to the test's hook,
 * then answered from the front of the script, so the hook can still add the answer.
 */
#include "support/Fakes.h"

#include "core/ErrorReport.h"

#include <gtest/gtest.h>

namespace qmb::test {

MsgAnswer ScriptedMessages::ask(const MsgRequest& r)
{
    asked.push_back(r);
    if (onAsk)
        onAsk(r);
    if (answers.empty())
        return AnswerForButton(r.buttons, r.defaultButton);
    const MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

int ScriptedMessages::choose(const MsgRequest& r, const QStringList& choices)
{
    asked.push_back(r);
    offered.push_back(choices);
    if (onAsk)
        onAsk(r);
    if (chosen.empty())
        return int(choices.size()) - 1;
    const int c = chosen.front();
    chosen.pop_front();
    return c;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto& r : asked)
        out << r.text;
    return out;
}

ContextGuard::ContextGuard()
{
    Ctx().reset();
    ForgetSecrets();
    Ctx().messages = &messages;
    Ctx().mainWindow = &mainWindow;
    // The observer captures this guard. An error is stored even when it is allowed or expected;
    // only the test failure depends on those settings.
    Ctx().errorObserver = [this](const ErrorRecord& r) {
        errors_.push_back(r);
        if (failOnError_ && !(expected_ && expected_(r)))
            ADD_FAILURE() << "Reported error " << r.number << " in " << r.module.toStdString() << "."
                          << r.procedure.toStdString() << ": " << r.description.toStdString();
    };
}

ContextGuard::~ContextGuard()
{
    Ctx().reset();
}

} // namespace qmb::test
