/*
 * Builds the program's one context with its default services, and remembers which controllers were
 * left holding something uncommitted. That memory has three places: the text for the current
 * connection, a map by system ID for this run, and the settings for later runs. When the system ID
 * is known a change goes to all three, and recalling asks them in that order.
 */
#include "core/State.h"

#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/Paths.h"

#include <QSettings>
#include <QUrl>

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

/// The settings' key of what a send left uncommitted on one controller; the
/// system ID comes from the controller, so it is encoded to stay one key.
QString uncommittedKey(const QString& systemID)
{
    // A slash in a settings key starts a new group, so an ID such as "A/1" is stored as "A%2F1".
    return QStringLiteral("Settings/UncommittedSend/") + QString::fromLatin1(QUrl::toPercentEncoding(systemID));
}

/// Keeps (or with "" removes) the settings' record of one controller; the
/// file is written only when it changes.
void storeUncommitted(const QString& systemID, const QString& kept)
{
    if (systemID.isEmpty())
        return;
    auto s = OpenSettings();
    const QString key = uncommittedKey(systemID);
    if (kept.isEmpty()) {
        if (!s->contains(key))
            return;
        s->remove(key);
    } else {
        if (s->value(key).toString() == kept)
            return;
        s->setValue(key, kept);
    }
    s->sync();
}

} // namespace

QString StoredUncommitted(const QString& systemID)
{
    return systemID.isEmpty() ? QString() : OpenSettings()->value(uncommittedKey(systemID)).toString();
}

void LinkState::recallUncommitted()
{
    if (!UncommittedSend.isEmpty() || ConnectedSystemID.isEmpty())
        return;
    // An entry of this run wins, even an empty one; the settings are read only when there is none.
    const auto kept = UncommittedBySystem.find(ConnectedSystemID);
    UncommittedSend = kept != UncommittedBySystem.end() ? kept->second : StoredUncommitted(ConnectedSystemID);
}

void LinkState::uncommittedLeft(const QString& kept)
{
    UncommittedSend = kept;
    if (!ConnectedSystemID.isEmpty())
        UncommittedBySystem[ConnectedSystemID] = kept;
    storeUncommitted(ConnectedSystemID, kept);
}

void LinkState::uncommittedEnded()
{
    UncommittedSend.clear();
    UncommittedBySystem.erase(ConnectedSystemID);
    storeUncommitted(ConnectedSystemID, QString());
}

void AppContext::reset()
{
    ProgramName = QStringLiteral("QMBTool");
    build = BuildIdentity{};
    config.reset();
    link.reset();
    // Both defaults are static objects, so the context holds plain pointers and deletes nothing.
    messages = &g_defaultMessages;
    mainWindow = &g_defaultMainWindow;
    errorObserver = nullptr;
    ProgramsFolderSetTold = false;
}

AppContext& Ctx()
{
    // Built on the first call. The lambda resets a local object, as calling Ctx() in here would
    // enter the unfinished initialisation again.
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
