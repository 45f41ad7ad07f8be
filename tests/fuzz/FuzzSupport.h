#pragma once
// What every fuzz target shares: the program's state set up once (a home,
// per-user folders and a data folder of the run's own, removed when the
// program ends; messages answered with their default button; the file
// handlers), generated file sets to start from, and the seeds each target
// writes for its first run.
//
// A target defines LLVMFuzzerTestOneInput and qmb::fuzz::MakeSeeds. Built
// with libFuzzer, QMB_FUZZ_SEEDS=FOLDER makes the seeds into that folder at
// start; built as a plain program (FuzzMain.cpp) it runs every file of the
// folders it is given, and --seeds FOLDER makes the seeds there first.
#include "core/Version.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <map>

namespace qmb::fuzz
{

/// Sets the program up once (later calls do nothing).
void SetUp();

/// Writes the target's seed inputs into folder (which exists).
void MakeSeeds(const QString& folder);
/// Writes one seed file.
void WriteSeed(const QString& folder, const QString& name, const QByteArray& data);

/// The input as bytes (copied).
inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

/// Splits an input into parts: each part but the last is preceded by its
/// length in two bytes (big-endian, cut to what is left).
QList<QByteArray> SplitParts(const QByteArray& input, int parts);
/// The inverse of SplitParts.
QByteArray JoinParts(const QList<QByteArray>& parts);

/// The CPU formats of the tool's sets (4.01, 5.00, 5.08).
int FormatCount();
Single FormatVersion(int format);
/// A complete generated set of that format, made once per run; its folder.
QString BaseSet(int format);
/// A copy of a generated set with one file replaced, from an input
/// [format] [file index] [the file's bytes]; "" for an input too short. name
/// gets the replaced file's name.
QString SetWithReplacedFile(const std::uint8_t* data, std::size_t size, QString& name);
/// The input of that form that replaces the named file of a format's set
/// (Finding when the set holds no such file).
QByteArray SetFileInput(int format, const QString& name, const QByteArray& bytes);
/// Seeds of that form: every step-th file of each format's set, from first + format.
void WriteSetFileSeeds(const QString& folder, int first, int step);
/// A fresh empty folder under the run's scratch folder.
QString FreshFolder();
/// Every file of a folder by name (header date and time lines blanked).
std::map<QString, QByteArray> ReadFolder(const QString& folder);
/// Copies every file of one folder into another (which exists).
void CopyFolder(const QString& from, const QString& to);
/// Removes a folder made by FreshFolder.
void RemoveFolder(const QString& folder);

/// A new configuration of that format in a fresh working database (the
/// previous one closed); false when it could not be made.
bool NewConfiguration(Single version);
/// Opens a set as File > Open does; true when it was opened (the working
/// database is then open and is the caller's to close).
bool OpenSet(const QString& folder);
void CloseSet();

/// How many messages the program has shown (each answered with its default button).
int MessagesShown();

/// Prints a line when QMB_FUZZ_VERBOSE is set (what an input led to).
void Note(const QString& what);

/// Stops the run with a message (a finding).
[[noreturn]] void Finding(const QString& what);

} // namespace qmb::fuzz
