#pragma once
// A fresh temporary folder that stands in for one of the program's folders
// (QMB_DATA_DIR: the per-user data folder, QMB_SHARE_DIR: the install
// folder) while it is alive.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qmb::test {

class ScratchFolder {
public:
    /// variable: "QMB_DATA_DIR" or "QMB_SHARE_DIR".
    explicit ScratchFolder(const char* variable);
    /// Points the variable back where it was (unset when it was unset).
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    const char* variable_;
    QByteArray old_;
    QTemporaryDir dir_;
};

} // namespace qmb::test
