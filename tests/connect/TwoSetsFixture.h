#pragma once
// Two generated 5.08 sets: one the simulated controller serves and stores,
// one in the folder a send reads or a receive replaces; questions about
// sending and overwriting are answered Yes.
#include "ConnectFixture.h"

#include "support/DbTools.h"
#include "support/SetGenerator.h"

#include <QTemporaryDir>

namespace qmb::test
{

/// The tool's set format of that version (the newest when none matches).
inline const SetFormat& ToolSetFormat(Single version)
{
    for (const SetFormat& f : ToolSetFormats())
        if (f.version == version)
            return f;
    return ToolSetFormats().back();
}

class TwoSetsTest : public ConnectTest
{
  protected:
    /// Generates both sets from their seeds and loads the controller's.
    void MakeSets(std::uint32_t controllerSeed, std::uint32_t folderSeed)
    {
        ASSERT_TRUE(ctrlDir.isValid() && folderDir.isValid());
        ASSERT_TRUE(GenerateSet(ctrlDir.path(), ToolSetFormat(5.08f), controllerSeed));
        ASSERT_TRUE(GenerateSet(folderDir.path(), ToolSetFormat(5.08f), folderSeed));
        folder = folderDir.path() + QLatin1Char('/');
        ASSERT_GE(sim->loadFiles(ctrlDir.path()), 40);
        answers.rules = {{QStringLiteral("Are you sure you want to send"), MsgAnswer::Yes},
                         {QStringLiteral("Files already exist."), MsgAnswer::Yes}};
    }

    ScratchDatabases dbs;
    QTemporaryDir ctrlDir;
    QTemporaryDir folderDir;
    QString folder;
};

} // namespace qmb::test
