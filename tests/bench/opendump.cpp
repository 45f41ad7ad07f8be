// qmbopendump: opens generated sets of every format (and copies of them with
// bytes changed at random, so that the opening rules find things to change)
// and writes, for each, the outcome of the Open and every table of the
// working database after it, with what the opening rules reported. A tool to
// compare two builds' Opens, not a test.
//
//   qmbopendump [--seeds N] [--mutations N] > dump.txt
#include "core/Cards.h"
#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/State.h"
#include "fileset/FileSet.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/SetChangeWatch.h"
#include "startup/WorkingDb.h"
#include "support/DbTools.h"
#include "support/OwnFolders.h"
#include "support/SetGenerator.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <random>

using namespace qmb;

// Generates sets in a scratch folder, opens them one at a time and prints what the Open left
// behind as text on standard output. A set is written to a folder of its own, opened unchanged,
// and then copied with some bytes changed and opened again for each mutation. All cases share the
// global context and the one working database, so the change flag is cleared before an Open and
// the database is closed after its tables are printed. The random changes depend only on the seed
// and the mutation number, so two runs with the same arguments open sets changed by the same rule.
int main(int argc, char** argv)
{
    const qmb::test::OwnFolders folders;
    // Qt reads the platform name while QGuiApplication is constructed, so this has to come first.
    // A platform the caller has already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    args.addOption({QStringLiteral("seeds"), QStringLiteral("Sets per format."), QStringLiteral("N"), QStringLiteral("4")});
    args.addOption({QStringLiteral("mutations"), QStringLiteral("Changed copies per set."), QStringLiteral("N"),
                    QStringLiteral("4")});
    args.process(app);
    // toInt gives 0 for text that is no number. With 0 seeds the loop below does nothing, while 0
    // mutations still opens the unchanged sets.
    const int seeds = args.value(QStringLiteral("seeds")).toInt();
    const int mutations = args.value(QStringLiteral("mutations")).toInt();
    QTextStream out(stdout);
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    qputenv("QMB_DATA_DIR", QFile::encodeName(scratch.path() + QStringLiteral("/data")));
    Ctx().errorObserver = [&](const ErrorRecord& e) {
        out << "error: " << e.module << "." << e.procedure << ": " << e.description << "\n";
    };
    InitSysOptions();
    CardCatalog().InitSystemCards(std::int16_t(Ctx().build.ToolSysType));
    RegisterAllFileHandlers();
    int serial = 0;
    for (const test::SetFormat& format : test::ToolSetFormats())
        for (int seed = 1; seed <= seeds; ++seed) {
            // The serial rises even when generating fails, so no two sets share a folder, whatever
            // their format and seed.
            const QString base = scratch.path() + QStringLiteral("/set%1").arg(++serial);
            QDir().mkpath(base);
            QString why;
            if (!test::GenerateSet(base, format, std::uint32_t(seed), nullptr, &why)) {
                out << "cannot generate " << format.name << " " << seed << ": " << why << "\n";
                continue;
            }
            // Number 0 is the set itself, so the default of 4 mutations makes five Opens per set.
            for (int m = 0; m <= mutations; ++m) {
                QString folder = base;
                if (m > 0) {
                    folder = base + QStringLiteral("-m%1").arg(m);
                    QDir().mkpath(folder);
                    // Seed 2 with mutation 3 gives 2003. The standard fixes the sequence of
                    // mt19937, and the draws use plain remainders instead of a library
                    // distribution, whose results may differ between libraries.
                    std::mt19937 rng(std::uint32_t(seed * 1000 + m));
                    // Sorted by name because the files draw from one generator in turn: another
                    // order would change other bytes.
                    const QStringList files = QDir(base).entryList(QDir::Files, QDir::Name);
                    for (const QString& name : files) {
                        QFile in(base + QLatin1Char('/') + name);
                        in.open(QIODevice::ReadOnly);
                        QByteArray bytes = in.readAll();
                        // An empty file has no position to draw, and a remainder by its size would
                        // divide by zero.
                        if (name != QStringLiteral("QMB_FILE.DAT") && !bytes.isEmpty()) {
                            // Odd mutations change 1 to 8 bytes; even ones add up to 199 more, so
                            // at most 207.
                            const int changes = 1 + int(rng() % 8) + (m % 2 == 0 ? int(rng() % 200) : 0);
                            for (int c = 0; c < changes; ++c) {
                                const std::size_t at = rng() % std::size_t(bytes.size());
                                const int kind = int(rng() % 4);
                                // Kinds 2 and 3 both take a value from 0 to 63, so half of the
                                // changes are small numbers, a quarter 0 and a quarter 255.
                                bytes[qsizetype(at)] = char(kind == 0 ? 0 : kind == 1 ? 255 : int(rng() % 64));
                            }
                        }
                        QFile o(folder + QLatin1Char('/') + name);
                        o.open(QIODevice::WriteOnly);
                        o.write(bytes);
                    }
                }
                out << "=== " << format.name << " seed " << seed << " mutation " << m << "\n";
                Ctx().config.DataChanged = false;
                const OpenOutcome outcome = OpenSetFolder(folder, false);
                out << "outcome " << int(outcome) << " changed " << Ctx().config.DataChanged << "\n";
                for (const SetRuleChange& c : OpenedSetRuleChanges()) {
                    out << "rule: " << c.reason << " | " << c.table << " | " << c.fields.join(QLatin1Char(',')) << " | "
                        << c.rowsAdded << c.rowsRemoved << " | " << c.rows << " |";
                    for (int b : c.boards)
                        out << " b" << b;
                    for (int s : c.cardSlots)
                        out << " s" << s;
                    out << "\n";
                }
                for (const QString& s : ShortFilesOfLastOpen())
                    out << "short: " << s << "\n";
                for (const QString& s : UnreadFilesOfLastOpen())
                    out << "unread: " << s << "\n";
                // Without an open database the case ends with its outcome and report lines.
                if (ConfigDb().isOpen())
                    out << test::DumpDatabase(ConfigDb()) << "\n";
                CloseWorkingDatabase();
            }
        }
    return 0;
}
