#pragma once
#include <functional>
// Shared set-up of the connection and transfer tests: the link fixture's
// simulated controller, the card catalogue and capability table of type 4,
// shrunken pauses, and questions answered by their text.
#include "link/LinkFixture.h"

#include "connect/NetConnect.h"
#include "link/IFtpClient.h"
#include "link/LinkSession.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Messages.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

namespace qmb::test
{

/// Answers a question by the first rule whose key its text contains; other
/// questions take their default button. Records every question.
class TextAnswers : public IMessageService
{
  public:
    std::vector<std::pair<QString, MsgAnswer>> rules;
    std::vector<MsgRequest> asked;
    /// Runs as each question is asked, before it is answered.
    std::function<void(const MsgRequest&)> onAsk;
    MsgAnswer ask(const MsgRequest& r) override
    {
        asked.push_back(r);
        if (onAsk)
            onAsk(r);
        for (const auto& [key, answer] : rules)
            if (r.text.contains(key))
                return answer;
        return AnswerForButton(r.buttons, r.defaultButton);
    }
    bool saw(const QString& part) const
    {
        for (const auto& r : asked)
            if (r.text.contains(part))
                return true;
        return false;
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& r : asked)
            t << r.text;
        return t;
    }
};

class ConnectTest : public LinkTest
{
  protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        InitSysOptions();
        CardCatalog().InitSystemCards(4);
        savedSession_ = SessTimings();
        SessTimings() = SessionTimings{}.scaled(kScale);
        // Pauses that always run out in full and that no test here judges:
        // the one before the commit and the controller's before its ready
        // NAK (once a file, so a whole set would spend seconds on them).
        SessTimings().commitPauseMs = 1;
        sim->config.nakDelayMs = 1;
        Ctx().messages = &answers;
    }

    void TearDown() override
    {
        SetFtpClientMaker({});
        LinkHooks() = LinkWindowHooks{};
        SessTimings() = savedSession_;
        LinkTest::TearDown();
    }

    /// The network connect sequence to the simulator on a fresh port.
    bool ConnectTcp(const QString& password = QString(), const PasswordPrompt& prompt = {})
    {
        const quint16 port = sim->listenTcp(0);
        Ctx().link.LinkType = 3;
        return port != 0 &&
               NetConnectSequence(QStringLiteral("Sim"), QStringLiteral("127.0.0.1"), port, password, prompt);
    }

    TextAnswers answers;

  private:
    SessionTimings savedSession_;
};

/// Every file of a folder by name (lower case), the header aside.
inline std::map<QString, QByteArray> NumberedFiles(const QString& folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& e : dir.entryList(QDir::Files)) {
        if (e.compare(QStringLiteral("QMB_FILE.DAT"), Qt::CaseInsensitive) == 0)
            continue;
        QFile f(dir.filePath(e));
        if (f.open(QIODevice::ReadOnly))
            files[e.toLower()] = f.readAll();
    }
    return files;
}

} // namespace qmb::test
