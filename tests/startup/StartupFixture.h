#pragma once
// A scratch install folder and data folder for one start-up test, with the
// environment pointing at them, and a recording stand-in for the windows.
#include "core/Database.h"
#include "startup/StartupSequence.h"
#include "support/Fakes.h"
#include "support/ScratchFolder.h"

#include <QStringList>
#include <functional>

namespace qmb::test {

class RecordingStartupUi : public IStartupUi {
public:
    bool loginAnswer = true;
    QStringList calls;
    bool RunLogin() override
    {
        calls << QStringLiteral("login");
        return loginAnswer;
    }
    void ShowSplash() override
    {
        calls << QStringLiteral("splash");
        if (onSplash)
            onSplash();
    }
    std::function<void()> onSplash, onWait;
    void Wait(int ms) override
    {
        calls << QStringLiteral("wait %1").arg(ms);
        if (onWait)
            onWait();
    }
    void ShowMainWindow(const StartupSettings&) override { calls << QStringLiteral("main"); }
    void ShowFirstStart() override { calls << QStringLiteral("firststart"); }
    void SetStartupTick(bool t) override { calls << (t ? QStringLiteral("tick on") : QStringLiteral("tick off")); }
    void ShowStartupScreen() override { calls << QStringLiteral("startup"); }
};

/// Services of a build of type 4 without touching other areas.
StartupServices TestServices();

class StartupFolders {
public:
    StartupFolders();
    ~StartupFolders();
    QString data(const QString& name) const { return data_.filePath(name); }
    QString share(const QString& name) const { return share_.filePath(name); }
    /// A copy of the shipped default system database at a data-folder path,
    /// with its DBVersion changed.
    void makeSystemDb(const QString& name, int version) const;

private:
    QString shipped_; ///< the install folder before share_ stands in for it
    ScratchFolder data_{"QMB_DATA_DIR"}, share_{"QMB_SHARE_DIR"};
};

/// Runs a statement on a database file outside the program's connections.
void ExecOn(const QString& path, const QString& sql, const QVariantList& binds = {});
QVariant ScalarOn(const QString& path, const QString& sql);

} // namespace qmb::test
