// Whole reports of generated type-4 configurations, every option ticked,
// compared byte for byte with reviewed reference reports. QMB_WRITE_GOLDEN=1
// writes the references instead (review every line before committing them).
#include "ReportFixture.h"
#include "support/SetGenerator.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qmb::test
{
namespace
{

/// The first differing line with three lines around it on both sides, blanks visible.
::testing::AssertionResult SameReport(const QByteArray& expected, const QByteArray& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    const QStringList e = FromCp1252(expected).split(S("\r\n"));
    const QStringList a = FromCp1252(actual).split(S("\r\n"));
    qsizetype at = 0;
    while (at < e.size() && at < a.size() && e[at] == a[at])
        ++at;
    auto around = [&](const QStringList& lines) {
        QString out;
        for (qsizetype i = std::max<qsizetype>(0, at - 3); i < std::min(lines.size(), at + 4); ++i)
            out += QStringLiteral("%1%2: %3\n")
                       .arg(i == at ? S("> ") : S("  "))
                       .arg(i + 1)
                       .arg(QString::fromStdString(Visible(lines[i])));
        return out;
    };
    return ::testing::AssertionFailure() << "reports differ from line " << at + 1 << " (" << e.size() << " and "
                                         << a.size() << " lines)\nexpected:\n"
                                         << around(e).toStdString() << "actual:\n"
                                         << around(a).toStdString();
}

/// Puts the eight relays of a generated set into modes of every kind:
/// (mode, followed schedule or group, days, seconds on, seconds off).
bool SetRelayModes(const QString& folder)
{
    QFile file(folder + S("/qmb_rly.usr"));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const int relays[8][5] = {{1, 0, 0x83, 3725, 59}, {2, 4, 0, 0, 0}, {12, 0, 0, 0, 0}, {3, 8, 0, 0, 0},
                              {5, 0, 0, 0, 0},        {7, 0, 0, 0, 0}, {11, 0, 0, 0, 0}, {6, 0, 0, 0, 0}};
    for (int i = 0; i < 8; ++i) {
        const int at = 1 + 13 * i;
        if (bytes.size() < at + 13)
            return false;
        bytes[at] = char(relays[i][0]);
        bytes[at + 1] = char(relays[i][1]);
        bytes[at + 2] = char(relays[i][2]);
        for (int k = 3; k < 9; ++k)
            bytes[at + k] = char(k);
        bytes[at + 9] = char(relays[i][3] >> 8);
        bytes[at + 10] = char(relays[i][3] & 255);
        bytes[at + 11] = char(relays[i][4] >> 8);
        bytes[at + 12] = char(relays[i][4] & 255);
    }
    file.seek(0);
    return file.write(bytes) == bytes.size();
}

/// The report of a generated set whose header carries a fixed moment, the
/// folder shown as "SET".
QByteArray Report(const SetFormat& format, std::uint32_t seed)
{
    QTemporaryDir set, data, out;
    if (!GenerateSet(set.path(), format, seed) || !SetRelayModes(set.path()))
        return {};
    QFile header(set.filePath(S("QMB_FILE.DAT")));
    if (!header.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = header.readAll().split('\n');
    header.close();
    lines[1] = "01/02/27\r";
    lines[2] = "03:04:05\r";
    lines[24] = "1\r"; // the display driver card in module position 2
    if (!header.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    header.write(lines.join('\n'));
    header.close();
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("QMB_DATA_DIR"), data.path());
    env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
    env.insert(S("LC_ALL"), S("C"));
    tool.setProcessEnvironment(env);
    tool.start(S(CONFIG_REPORT_TOOL), {set.path(), out.filePath(S("r.txt"))});
    if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
        return {};
    QFile report(out.filePath(S("r.txt")));
    if (!report.open(QIODevice::ReadOnly))
        return {};
    return report.readAll().replace(set.path().toLocal8Bit(), "SET");
}

void CompareWithGolden(const SetFormat& format, const char* name)
{
    const QByteArray report = Report(format, 29);
    ASSERT_FALSE(report.isEmpty()) << name;
    const QString path = S(REPORT_GOLDEN_DIR) + QLatin1Char('/') + S(name);
    QFile golden(path);
    if (qEnvironmentVariableIntValue("QMB_WRITE_GOLDEN") == 1) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(golden.write(report), report.size()) << path.toStdString();
        // Nothing was compared: the run reports the test skipped, not passed.
        GTEST_SKIP() << "wrote " << path.toStdString() << "; nothing compared";
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_TRUE(SameReport(golden.readAll(), report)) << name;
}

TEST(GoldenReportTest, LegacyFormat401)
{
    CompareWithGolden(ToolSetFormats().front(), "report-401.txt");
}

TEST(GoldenReportTest, EnhancedFormat508)
{
    CompareWithGolden(ToolSetFormats().back(), "report-508.txt");
}

} // namespace
} // namespace qmb::test
