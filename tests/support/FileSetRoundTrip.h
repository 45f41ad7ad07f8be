#pragma once
// The steps every file-set round trip of an editor's data repeats: edit a new
// configuration, save it as a file set, close it, open the set again as
// File > Open does, then compare what came back.
#include "core/State.h"
#include "core/Version.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/CardSlotSetup.h"
#include "startup/WorkingDb.h"
#include "support/FormatName.h"
#include "support/ScratchFolder.h"

#include <QLatin1Char>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace qmb::test
{

/// An editor fixture run once for each file format of the tool (the test's
/// parameter), with the file handlers registered and a scratch data folder.
template <class Fixture> class FileSetRoundTrip : public Fixture, public ::testing::WithParamInterface<Single>
{
  protected:
    FileSetRoundTrip() { RegisterAllFileHandlers(); }

    /// Saves the open configuration into a new folder, closes it and opens
    /// the set again; the opened configuration counts as unchanged.
    /// Call through ASSERT_NO_FATAL_FAILURE.
    static void saveCloseReopen()
    {
        QTemporaryDir folder;
        ASSERT_EQ(SaveSetIntoFolder(folder.path(), QString()), SaveIntoOutcome::Written);
        CloseWorkingDatabase();
        Ctx().config.DataChanged = false;

        ASSERT_EQ(OpenSetAndFinalize(folder.path(), true), OpenOutcome::Opened);
        EXPECT_FALSE(Ctx().config.DataChanged);
    }

    /// The round trip asked the user nothing; closes the reopened configuration.
    void expectNoQuestionsAndClose()
    {
        EXPECT_TRUE(this->guard.messages.asked.empty())
            << this->guard.messages.texts().join(QLatin1Char('|')).toStdString();
        CloseWorkingDatabase();
    }

    ScratchFolder data_{"QMB_DATA_DIR"};
};

} // namespace qmb::test
