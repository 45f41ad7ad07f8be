// The main window's menus and toolbar after every way into and out of a
// link: Direct, Modem and Network, each cancelled, failed, connected, and
// connected then released, with no configuration open and with one open.
// Whatever a command does to the window while it runs, afterwards every
// item and button is as the menu rules of the file state and the link state
// say, and untouched where they say nothing.
#include "MainWindowFixture.h"

#include "connect/NetConnect.h"
#include "connect/ui/DirectConnectProgress.h"
#include "connect/ui/frmDialModem.h"
#include "core/VersionInfo.h"
#include "shell/MenuRules.h"
#include "startup/NewDefaults.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

using namespace qmb;
using namespace qmb::test;

namespace
{

enum class Way { Direct, Modem, Network };
enum class End { Cancelled, Failed, Connected, Released };

struct LinkMenuCase {
    Way way;
    End end;
    bool setOpen;
};

const char* WayName(Way w)
{
    switch (w) {
    case Way::Direct: return "Direct";
    case Way::Modem: return "Modem";
    case Way::Network: return "Network";
    }
    return "?";
}

const char* EndName(End e)
{
    switch (e) {
    case End::Cancelled: return "Cancelled";
    case End::Failed: return "Failed";
    case End::Connected: return "Connected";
    case End::Released: return "Released";
    }
    return "?";
}

/// What a menu item or toolbar button shows. A hidden action reports
/// itself disabled whatever it was set to, so its enabled state is known
/// only where it shows or where a plan sets it.
struct Look {
    std::optional<bool> enabled;
    bool visible = true;
    QString text;
};

std::string Describe(const Look& l)
{
    return std::string(!l.enabled ? "either" : *l.enabled ? "enabled" : "disabled") + ", " +
           (l.visible ? "shown" : "hidden") + ", \"" + l.text.toStdString() + "\"";
}

/// True when the look shown matches the look wanted: the enabled state
/// counts where the item shows and the wanted one is known.
bool Matches(const Look& is, const Look& want)
{
    return is.visible == want.visible && is.text == want.text &&
           (!want.visible || !want.enabled || is.enabled == want.enabled);
}

/// Every named menu item (top menus and submenus included) and toolbar
/// button of the window, by object name ("mnu..." and "btn...").
std::map<QString, Look> Looks(const frmMaine& window)
{
    std::map<QString, Look> all;
    for (QAction* a : window.findChildren<QAction*>()) {
        const QString name = a->objectName();
        if (name.startsWith(QLatin1String("mnu")) || name.startsWith(QLatin1String("btn")))
            all[name] = {a->isVisible() ? std::optional<bool>(a->isEnabled()) : std::nullopt, a->isVisible(),
                         a->text()};
    }
    return all;
}

/// The looks after a plan has been applied to them.
void Apply(std::map<QString, Look>& looks, QString& caption, const MenuPlan& plan)
{
    for (const auto& [name, s] : plan.items) {
        auto it = looks.find(name);
        ASSERT_NE(it, looks.end()) << "the rules name an item the window lacks: " << name.toStdString();
        if (s.enabled)
            it->second.enabled = *s.enabled;
        if (s.visible)
            it->second.visible = *s.visible;
        if (s.caption)
            it->second.text = *s.caption;
    }
    const auto button = [&](const QString& key) -> Look& {
        auto it = looks.find(QStringLiteral("btn") + key);
        EXPECT_NE(it, looks.end()) << "the rules name a button the window lacks: " << key.toStdString();
        return it->second;
    };
    for (const auto& [key, on] : plan.buttonsEnabled)
        button(key).enabled = on;
    for (const auto& [key, on] : plan.buttonsVisible)
        button(key).visible = on;
    for (const auto& [key, text] : plan.buttonCaptions)
        button(key).text = text;
    if (plan.windowCaption)
        caption = *plan.windowCaption;
}

DirectConnectProgress* shownProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmDirectConnecting") && w->isVisible())
            return static_cast<DirectConnectProgress*>(w);
    return nullptr;
}

const QString kNumber = QStringLiteral("5550100");

class LinkMenus : public MainWindowConnectTest, public ::testing::WithParamInterface<LinkMenuCase>
{
  protected:
    void prepareSimulator() override
    {
        guard.allowErrors(); // a silent port's tries and the modem's connect-speed rows
        SerialLink().SetComport(1);
    }

    /// A new configuration of a common card set made the open one, with
    /// the menus of an open configuration.
    void openSet()
    {
        SlotLetterTable cards;
        cards.fill(CardCatalog().GetLetterFromType(0));
        for (const auto& [slot, letter] :
             {std::pair{1, "A"}, {2, "N"}, {3, "K"}, {4, "I"}, {5, "M"}, {21, "D"}, {22, "D"}})
            cards[std::size_t(slot - 1)] = QString::fromLatin1(letter);
        DefaultNewFile(cards, 4, kVer5_08);
        ConfigState& cfg = Ctx().config;
        cfg.CurSystemType = 4;
        cfg.CurFileVersion = kVer5_08;
        for (std::size_t i = 0; i < cards.size() && i < cfg.SlotLetters.size(); ++i)
            cfg.SlotLetters[i] = cards[i];
        SetToneNames(4, kVer5_08);
        SetInputNames(4, kVer5_08);
        cfg.DataChanged = false;
        window->FileOpen_DoMenu_Options();
    }

    void press(const char* button) { window->Button(QString::fromLatin1(button))->trigger(); }

    /// The controller's serial side answers nothing from now on.
    void silence()
    {
        CommandFault silent;
        silent.dropEcho = true;
        silent.always = true;
        sim->setFault(QString(), silent);
        // No answer is coming: the waits for one, and the pauses between
        // the tries, only make the failure slow.
        ShortWaitsForSilence();
        SessTimings().wakePauseMs = 1;
    }

    void direct(End end)
    {
        if (end == End::Cancelled || end == End::Failed)
            silence();
        const auto cancelled = std::make_shared<bool>(false);
        if (end == End::Cancelled)
            QTimer::singleShot(0, window.get(), [cancelled] {
                if (DirectConnectProgress* p = shownProgressWindow()) {
                    p->cmdCancel->click();
                    *cancelled = true;
                }
            });
        press("Direct");
        EXPECT_EQ(*cancelled, end == End::Cancelled);
        // Cancelled, the tries stop without the message of a port that does not answer.
        EXPECT_EQ(answers.saw(QStringLiteral("Unable to establish a connection.")), end == End::Failed);
    }

    void modem(End end)
    {
        sim->config.modem = true;
        ShortModemPauses();
        if (end == End::Failed)
            sim->config.modemScript.outcomes[kNumber] = QStringLiteral("BUSY");
        ModalDriver driver;
        driver.then(QStringLiteral("frmDialModem"), [end](QWidget* w) {
            auto* d = static_cast<frmDialModem*>(w);
            if (end != End::Cancelled) {
                d->txtNumber->setText(kNumber);
                d->cmdDial->click();
            }
            if (d->isVisible())
                d->cmdCancel->click();
        });
        driver.start();
        press("Modem");
        EXPECT_TRUE(driver.done());
        if (end == End::Failed) {
            EXPECT_TRUE(answers.saw(QStringLiteral("Number dialed busy.")));
        }
    }

    /// The connect window takes only addresses of other machines; the
    /// sequence its Connect button runs is run here against the simulator on
    /// loopback, and the window then ends as that button ends it.
    void network(End end)
    {
        ModalDriver driver;
        driver.then(QStringLiteral("frmConnect"), [this, end](QWidget* w) {
            if (end != End::Cancelled) {
                sim->refuseConnections = end == End::Failed;
                const quint16 port = sim->listenTcp(0);
                ASSERT_NE(port, 0);
                const bool ok = NetConnectSequence(QStringLiteral("Sim"), QStringLiteral("127.0.0.1"), port,
                                                   QString(), {});
                EXPECT_EQ(ok, end != End::Failed);
                if (ok) {
                    static_cast<QDialog*>(w)->accept();
                    return;
                }
            }
            ClickButton(w, "cmdCancel");
        });
        driver.start();
        press("Network");
        EXPECT_TRUE(driver.done());
        if (end == End::Failed) {
            EXPECT_TRUE(answers.saw(NetFailureText()));
        }
    }
};

TEST_P(LinkMenus, AfterwardsEveryItemAndButtonIsAsTheMenuRulesSay)
{
    WaitsForSilenceScaled(sim.get());
    const LinkMenuCase c = GetParam();
    if (c.setOpen)
        openSet();
    std::map<QString, Look> want = Looks(*window);
    QString caption = window->windowTitle();
    ASSERT_FALSE(want.empty());
    Apply(want, caption,
          c.setOpen ? FileOpenPlan(CurrentFileOpenInputs(window->CurrentFolder()))
                    : FileClosedPlan(CurrentFileClosedInputs()));

    switch (c.way) {
    case Way::Direct: direct(c.end); break;
    case Way::Modem: modem(c.end); break;
    case Way::Network: network(c.end); break;
    }

    const bool connects = c.end == End::Connected || c.end == End::Released;
    ASSERT_EQ(Ctx().link.Connected, connects) << answers.texts().join(QLatin1Char('|')).toStdString();
    if (connects)
        Apply(want, caption,
              ConnectedPlan(CurrentLinkInputs(Ctx().link.LinkType, Ctx().link.ROMCardFitted, window->ROMLockMinutes)));
    if (c.end == End::Released) {
        press("Disconnect");
        EXPECT_FALSE(Ctx().link.Connected);
    }
    if (c.end != End::Connected)
        Apply(want, caption, NotConnectedPlan());

    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->windowTitle(), caption);
    const std::map<QString, Look> got = Looks(*window);
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [name, look] : want) {
        const Look& is = got.at(name);
        EXPECT_TRUE(Matches(is, look)) << name.toStdString() << " is " << Describe(is) << ", the rules say "
                                       << Describe(look);
    }
    // The menus the rules keep off with no configuration open, named once
    // more as a user meets them.
    if (!c.setOpen) {
        for (const char* menu : {"mnuConfigure", "mnuGroups", "mnuProgramming", "mnuOptions"}) {
            EXPECT_FALSE(enabled(menu)) << menu;
        }
    }
    EXPECT_EQ(enabled("mnuTransfer"), c.end == End::Connected);
}

std::vector<LinkMenuCase> AllCases()
{
    std::vector<LinkMenuCase> cases;
    for (Way way : {Way::Direct, Way::Modem, Way::Network})
        for (End end : {End::Cancelled, End::Failed, End::Connected, End::Released})
            for (bool setOpen : {false, true})
                cases.push_back({way, end, setOpen});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWay, LinkMenus, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<LinkMenuCase>& info) {
                             return std::string(WayName(info.param.way)) + EndName(info.param.end) +
                                    (info.param.setOpen ? "WithASetOpen" : "WithNoSet");
                         });

} // namespace
