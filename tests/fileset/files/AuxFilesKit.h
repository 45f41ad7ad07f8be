#pragma once
// Test kit for the names, music-group, phrase, input-map, volume, card-data,
// announcement-list and message-sign files: a scratch set folder beside the
// fresh working database, fixed-width field builders for golden bytes, and
// a way to start again from a fresh database for round trips.
#include "NumberedFileKit.h"
#include "support/FileBytes.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace qmb::test::aux
{

using test::FileBytes;
using test::PutFile;

/// A 15-byte name field as the controller stores it: the text, then spaces.
QByteArray Field(const QString& text, int width = 15);
/// Bytes of a text, one per character.
QByteArray Ansi(const QString& text);

/// Fixture: fresh databases, a current type of 4 at 5.08, and an empty set folder.
class AuxFileTest : public ::testing::Test
{
  protected:
    AuxFileTest();
    /// The set folder, ending in a separator.
    QString folder() const { return dir_.path() + QLatin1Char('/'); }
    QString inFolder(const QString& name) const { return folder() + name; }
    /// Throws the working database away and opens a fresh template copy.
    void freshDatabase();
    void setCurrent(int sysType, Single version);

    ContextGuard guard;

  private:
    std::optional<ScratchDatabases> dbs_;
    QTemporaryDir dir_;
};

} // namespace qmb::test::aux
