#pragma once
// A scratch folder for the save and recovery tests, and the files of a set
// to lay in it.
#include "core/Version.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "support/Fakes.h"
#include "support/FileBytes.h"
#include "support/RecoveryModel.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qmb::test {

/// A folder of the test's own (a path ending in '/'), with the program's
/// state kept apart.
class SetFolderTest : public ::testing::Test {
protected:
    ContextGuard guard;
    QTemporaryDir dir;
    QString folder = dir.path() + "/";
};

/// The same where a kill loses nothing the system already holds: no folder
/// sync is waited for.
class UnsyncedSetFolderTest : public SetFolderTest {
protected:
    UnsyncedSetFolderTest() { SetSyncHook([](const QString&) { return true; }); }
    ~UnsyncedSetFolderTest() override { SetSyncHook({}); }
};

} // namespace qmb::test
