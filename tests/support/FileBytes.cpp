/*
 * Reads and writes whole files for tests, reporting trouble as test failures instead of return
 * values, and builds padded or little-endian bytes.
 */
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace qmb::test {

void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE leaves only this function; the caller carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_TRUE(f.write(bytes) == bytes.size() && f.flush()) << "cannot write " << path.toStdString();
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return f.readAll();
}

FolderFiles FolderSnapshot(const QString& folder)
{
    FolderFiles files;
    for (const QString& e : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[e] = FileBytes(folder + e);
    return files;
}

void PutFiles(const QString& folder, const FolderFiles& files)
{
    for (const auto& [name, bytes] : files)
        PutFile(folder + name, bytes);
}

QByteArray Padded(QByteArray bytes)
{
    // Rounds the size up: 1 gives 128, 128 stays, 129 gives 256, and empty stays empty.
    bytes.resize((bytes.size() + 127) / 128 * 128, '\0');
    return bytes;
}

void PutLE(QByteArray& b, int at, quint32 v, int bytes)
{
    // Lowest byte first: 0x1234 in two bytes is stored as 34 12.
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace qmb::test
