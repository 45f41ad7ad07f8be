#include "core/State.h"

#include "core/MainServices.h"
#include "core/Messages.h"

namespace qmb
{

namespace
{

class DefaultMessages final : public IMessageService
{
  public:
    MsgAnswer ask(const MsgRequest& r) override { return AnswerForButton(r.buttons, r.defaultButton); }
};

DefaultMessages g_defaultMessages;
IMainWindow g_defaultMainWindow;

} // namespace

void AppContext::reset()
{
    ProgramName = QStringLiteral("QMBTool");
    build = BuildIdentity{};
    config.reset();
    link.reset();
    messages = &g_defaultMessages;
    mainWindow = &g_defaultMainWindow;
    errorObserver = nullptr;
    ProgramsFolderSetTold = false;
}

AppContext& Ctx()
{
    static AppContext ctx = [] {
        AppContext c;
        c.reset();
        return c;
    }();
    return ctx;
}

void ShowStatus(const QString& text)
{
    if (Ctx().mainWindow)
        Ctx().mainWindow->SetStatusMsg(text);
}

void MarkDataChanged()
{
    Ctx().config.DataChanged = true;
    if (Ctx().mainWindow)
        Ctx().mainWindow->UpdateFileSaveOption();
}

} // namespace qmb
