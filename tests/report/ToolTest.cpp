// The config-report tool on generated file sets of the tool's formats.
#include "support/SetGenerator.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

/// Runs the tool; its exit status, or -1 when it did not finish.
int RunTool(const QStringList& args, QString* errors = nullptr)
{
    // Declared before the process and so destroyed after it: on a timeout QProcess's destructor
    // kills the tool first, and only then is the data directory removed. Each run starts with an
    // empty one.
    QTemporaryDir data;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("QMB_DATA_DIR"), data.path());
    env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
    tool.setProcessEnvironment(env);
    tool.start(S(CONFIG_REPORT_TOOL), args);
    // False also when the tool could not be started, not just after the two minutes; errors then
    // keeps what it held.
    if (!tool.waitForFinished(120000))
        return -1;
    if (errors)
        *errors = QString::fromLocal8Bit(tool.readAllStandardError());
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

TEST(ConfigReportToolTest, WritesTheWholeReportAsTextAndAsPdf)
{
    for (const SetFormat& format : ToolSetFormats()) {
        QTemporaryDir set, out;
        GeneratedSet info;
        ASSERT_TRUE(GenerateSet(set.path(), format, 3, &info));
        QString errors;
        ASSERT_EQ(RunTool({set.path(), out.filePath(S("r.txt"))}, &errors), 0) << errors.toStdString();
        QFile f(out.filePath(S("r.txt")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_TRUE(text.contains("Directory : " + set.path().toLocal8Bit())) << format.name;
        // The CR LF is part of the match, so a longer revision that merely begins with this one
        // does not pass.
        EXPECT_TRUE(text.contains("Rev  : " + QByteArray(format.revision) + "\r\n")) << format.name;
        EXPECT_TRUE(text.contains("Station Card ")) << format.name;
        EXPECT_FALSE(text.contains("\n\n")) << format.name; // every line ends in CR LF
        ASSERT_EQ(RunTool({set.path(), out.filePath(S("r.pdf")), S("--pdf")}), 0);
        QFile pdf(out.filePath(S("r.pdf")));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.readAll().startsWith("%PDF")) << format.name;
    }
    QTemporaryDir empty;
    EXPECT_NE(RunTool({empty.path(), empty.filePath(S("r.txt"))}), 0);
}

TEST(ConfigReportToolTest, NamesInTheControllersCodePageReachTheReportAsTheyAre)
{
    QTemporaryDir set, out;
    ASSERT_TRUE(GenerateSet(set.path(), ToolSetFormats().back(), 3));
    // Schedule 1's name in the names file: ’ and € are the bytes 0x92 and 0x80.
    const QByteArray name = QByteArray("O\222BRIEN \x80 5").leftJustified(15, ' ');
    // ReadWrite keeps the generated content, where WriteOnly alone would truncate the file. The
    // name is 11 bytes, padded with 4 blanks to 15, and replaces bytes 1 to 15 in place, so
    // nothing behind it moves.
    QFile names(set.filePath(S("qmb_name.usr")));
    ASSERT_TRUE(names.open(QIODevice::ReadWrite));
    ASSERT_TRUE(names.seek(1));
    ASSERT_EQ(names.write(name), 15);
    // Flushes the bytes to the file before the tool, a separate process, reads it.
    names.close();
    QString errors;
    ASSERT_EQ(RunTool({set.path(), out.filePath(S("r.txt"))}, &errors), 0) << errors.toStdString();
    QFile f(out.filePath(S("r.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The 4 padding blanks must be gone: trimmed() drops them here, and CR LF has to follow the 5
    // directly.
    EXPECT_TRUE(text.contains("Time Schedule 1:  " + name.trimmed() + "\r\n"));
    EXPECT_FALSE(text.contains("O?BRIEN"));
}

} // namespace
} // namespace qmb::test
