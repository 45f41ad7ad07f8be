#pragma once
// The controller's FTP service for tests that transfer files: the tests' FTP
// server on a scratch root holding the controller's folders ("tmp",
// "mnt/audio"), its port in the settings, and the client the program makes.
// Mixed into a fixture next to its link fixture.
#include "link/IFtpClient.h"
#include "link/clsFTP.h"
#include "startup/Settings.h"
#include "support/FileBytes.h"
#include "support/FtpServer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qmb::test
{

class FtpSiteFixture
{
  protected:
    /// Makes the folders, starts the server, stores its port and installs
    /// the maker (the real client when none is given); false when the
    /// server did not start.
    bool StartFtpSite(FtpClientMaker maker = {})
    {
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
        QDir(root.path()).mkpath(QStringLiteral("mnt/audio"));
        if (server.start() == 0)
            return false;
        SaveSetting(QStringLiteral("FTPPort"), QString::number(server.port()));
        if (!maker)
            maker = [] { return std::make_unique<clsFTP>(); };
        SetFtpClientMaker(std::move(maker));
        return true;
    }
    void StopFtpSite()
    {
        SetFtpClientMaker({});
        server.stop();
    }
    QString rootFile(const QString& rel) const { return root.path() + QLatin1Char('/') + rel; }

    QTemporaryDir root;
    FtpServer server{root.path()};
};

} // namespace qmb::test
