#pragma once
// The home folder, while alive, a folder of a long name in a scratch folder
// of the test's own: the sets folder in its documents and the folders the
// folder windows propose there then take more room than a path box has,
// wherever the test's temporary folder lies.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace qmb::test
{

class LongHome
{
  public:
    LongHome() : old_(qgetenv("HOME"))
    {
        home_ = dir_.filePath(QStringLiteral("Users of the Second School District/installer"));
        valid_ = dir_.isValid() && QDir().mkpath(home_);
        if (valid_)
            qputenv("HOME", QFile::encodeName(home_));
    }
    /// Points HOME back where it was.
    ~LongHome()
    {
        if (valid_)
            qputenv("HOME", old_);
    }
    LongHome(const LongHome&) = delete;
    LongHome& operator=(const LongHome&) = delete;

    bool isValid() const { return valid_; }
    QString path() const { return home_; }

  private:
    QByteArray old_;
    QTemporaryDir dir_;
    QString home_;
    bool valid_ = false;
};

} // namespace qmb::test
