#pragma once
// A test program's own home: while alive, the home folder, the per-user
// configuration, cache, data, state and run-time folders and the program's
// data folder (QMB_DATA_DIR) all lie in one fresh temporary folder, which
// goes with it. Made before the application object, so nothing the program,
// Qt or a library keeps per user (settings, the file dialogs' history, the
// audio cache, font caches) reaches the running user's own folders or meets
// another test program running beside it.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace qmb::test
{

class OwnFolders
{
  public:
    OwnFolders();
    /// Puts every variable back as it was and removes the folder.
    ~OwnFolders();
    OwnFolders(const OwnFolders&) = delete;
    OwnFolders& operator=(const OwnFolders&) = delete;

    /// False when the folder could not be made (the variables are then left alone).
    bool isValid() const { return valid_; }
    QString path() const { return dir_.path(); }

  private:
    void point(const char* variable, const QString& folder, bool privateFolder = false);

    QTemporaryDir dir_;
    bool valid_ = false;
    /// Each variable changed and what it was before (unset when wasSet is false).
    struct Old {
        const char* variable;
        bool wasSet;
        QByteArray value;
    };
    std::vector<Old> old_;
};

} // namespace qmb::test
