// qmbbench: times File > New, File > Open of a full 5.08 set and File > Save
// As through the program's own code, each against raw SQLite doing the same
// database work (every row the step leaves in the tables it changed,
// inserted with statements prepared once, inside one transaction; for the
// save, every row read and the same files written). Prints one line per
// step: "<step>: <ms> ms, raw <ms> ms, ratio <r>", each figure the median of
// several runs. The startup step starts the program to its main window
// against a bare main window. A benchmark, not a test: it fails only when a
// step fails.
//
//   qmbbench [--runs N] [--steps new,open,save,report,link,link-set,startup] [--link-bytes N]
//
// The report step writes the whole report of the set Open reads, as text
// and as PDF: "report: text <s> s, pdf <s> s, <pages> pages".
//
// The link-set step receives a whole set over a 9600-baud pseudo-terminal
// and over TCP; it runs only when asked for.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/OwnFolders.h"
#include "support/SetGenerator.h"

#include "bench/Median.h"
#include "bench/ReportBench.h"
#include "bench/StartupBench.h"

#ifdef QMB_BENCH_LINK
#include "bench/LinkBench.h"
#endif

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace qmb;

namespace
{

const QString kRawConnection = QStringLiteral("bench_raw");

using Rows = std::vector<QVariantList>;
/// Table name → every row, for the tables a step changed.
using TableRows = std::map<QString, Rows>;

using bench::Median;

QStringList tableNames(const QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery q(db);
    q.exec(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

Rows readRows(const QSqlDatabase& db, const QString& table)
{
    Rows rows;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

/// The tables of the working database whose rows differ from the template's, with their rows.
TableRows changedTables()
{
    TableRows out;
    const QSqlDatabase work = ConfigDb().handle();
    {
        QSqlDatabase tpl = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_template"));
        tpl.setDatabaseName(TemplateDBPath());
        tpl.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        tpl.open();
        for (const QString& t : tableNames(work)) {
            Rows now = readRows(work, t);
            if (now != readRows(tpl, t))
                out[t] = std::move(now);
        }
        tpl.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_template"));
    return out;
}

/// Raw SQLite: a fresh template copy, opened as the working database is,
/// the changed tables emptied and every row inserted through one prepared
/// statement per table, in one transaction.
bool rawInsert(const QString& path, const TableRows& tables, QString& why)
{
    QFile::remove(path);
    if (!QFile::copy(TemplateDBPath(), path)) {
        why = QStringLiteral("cannot copy the template");
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kRawConnection);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA synchronous=OFF"));
        q.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        ok = ok && q.exec(QStringLiteral("BEGIN"));
        for (const auto& [table, rows] : tables) {
            if (!ok || rows.empty())
                continue;
            ok = q.exec(QStringLiteral("DELETE FROM \"%1\"").arg(table));
            QStringList marks;
            for (int i = 0; i < rows.front().size(); ++i)
                marks << QStringLiteral("?");
            QSqlQuery ins(db);
            ok = ok && ins.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(table, marks.join(',')));
            for (const QVariantList& row : rows) {
                if (!ok)
                    break;
                for (int i = 0; i < row.size(); ++i)
                    ins.bindValue(i, row.at(i));
                ok = ins.exec();
            }
            if (!ok)
                why = ins.lastError().text();
        }
        ok = ok && q.exec(QStringLiteral("COMMIT"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(kRawConnection);
    return ok;
}

/// Raw save: every row of the tables read through one prepared statement
/// each, and the same files written.
bool rawSave(const QString& dbPath, const QStringList& tables, const std::map<QString, QByteArray>& files,
             const QString& folder)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kRawConnection);
        db.setDatabaseName(dbPath);
        ok = db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("BEGIN"));
        long long sum = 0;
        for (const QString& t : tables) {
            QSqlQuery sel(db);
            sel.setForwardOnly(true);
            ok = ok && sel.prepare(QStringLiteral("SELECT * FROM \"%1\"").arg(t)) && sel.exec();
            while (sel.next())
                for (int i = 0; i < sel.record().count(); ++i)
                    sum += sel.value(i).toLongLong();
        }
        q.exec(QStringLiteral("COMMIT"));
        Q_UNUSED(sum);
        db.close();
    }
    QSqlDatabase::removeDatabase(kRawConnection);
    QDir().mkpath(folder);
    for (const auto& [name, bytes] : files) {
        QFile f(folder + QLatin1Char('/') + name);
        ok = ok && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    return ok;
}

std::map<QString, QByteArray> folderFiles(const QString& folder)
{
    std::map<QString, QByteArray> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out[name] = f.readAll();
    }
    return out;
}

double timeIt(const std::function<bool()>& step, bool& ok)
{
    QElapsedTimer t;
    t.start();
    const bool done = step();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    ok = ok && done;
    return ms;
}

void printLine(QTextStream& out, const char* step, double ms, double raw)
{
    out << step << ": " << QString::number(ms, 'f', 1) << " ms, raw " << QString::number(raw, 'f', 1) << " ms, ratio "
        << QString::number(raw > 0 ? ms / raw : 0.0, 'f', 2) << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    // The runs' settings, caches and data, and those of the programs the
    // startup step starts, stay in folders of the benchmark's own.
    const qmb::test::OwnFolders folders;
    // The report's PDF pages are drawn with fonts: offscreen unless a platform is named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Times New, Open and Save As against raw SQLite."));
    args.addHelpOption();
    args.addOption({QStringLiteral("runs"), QStringLiteral("Runs per step (the median is shown)."), QStringLiteral("N"),
                    QStringLiteral("5")});
    args.addOption({QStringLiteral("steps"), QStringLiteral("Steps to time, comma-separated."), QStringLiteral("LIST"),
                    QStringLiteral("new,open,save,report,link,startup")});
    args.addOption({QStringLiteral("link-bytes"),
                    QStringLiteral("Bytes the link step moves each way (whole 128-byte blocks, at most 32640)."),
                    QStringLiteral("N"), QStringLiteral("32640")});
    args.process(app);
    const int runs = std::max(1, args.value(QStringLiteral("runs")).toInt());
    const QStringList steps = args.value(QStringLiteral("steps")).split(QLatin1Char(','));
    QTextStream out(stdout);

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        out << "qmbbench: cannot make a scratch folder" << Qt::endl;
        return 1;
    }
    qputenv("QMB_DATA_DIR", QFile::encodeName(scratch.path() + QStringLiteral("/data")));
    int errors = 0;
    Ctx().errorObserver = [&](const ErrorRecord& e) {
        if (++errors <= 5)
            out << "error: " << e.module << "." << e.procedure << ": " << e.description << Qt::endl;
    };
    InitSysOptions();
    CardCatalog().InitSystemCards(std::int16_t(Ctx().build.ToolSysType));
    RegisterAllFileHandlers();
    const QString rawDb = scratch.path() + QStringLiteral("/raw.db");
    bool ok = true;
    int serial = 0;

    if (steps.contains(QStringLiteral("new"))) {
        std::vector<double> mine, raw;
        TableRows rows;
        for (int i = 0; i < runs; ++i) {
            mine.push_back(timeIt([] { return CreateNewConfiguration(Ctx().build.ToolSysType, kVer5_08); }, ok));
            if (i == 0)
                rows = changedTables();
            CloseWorkingDatabase();
            QString why;
            raw.push_back(timeIt([&] { return rawInsert(rawDb, rows, why); }, ok));
        }
        printLine(out, "new", Median(mine), Median(raw));
    }

    const QString setFolder = scratch.path() + QStringLiteral("/set");
    const bool wantOpen = steps.contains(QStringLiteral("open"));
    const bool wantSave = steps.contains(QStringLiteral("save"));
    const bool wantReport = steps.contains(QStringLiteral("report"));
    if (wantOpen || wantSave || wantReport) {
        QDir().mkpath(setFolder);
        QString why;
        if (!test::GenerateSet(setFolder, test::ToolSetFormats().back(), 1, nullptr, &why)) {
            out << "qmbbench: cannot generate the set: " << why << Qt::endl;
            return 1;
        }
    }
    TableRows opened;
    if (wantOpen) {
        std::vector<double> mine, raw;
        for (int i = 0; i < runs; ++i) {
            mine.push_back(timeIt([&] { return OpenSetFolder(setFolder, false) == OpenOutcome::Opened; }, ok));
            if (i == 0)
                opened = changedTables();
            CloseWorkingDatabase();
            QString why;
            raw.push_back(timeIt([&] { return rawInsert(rawDb, opened, why); }, ok));
        }
        printLine(out, "open", Median(mine), Median(raw));
    }

    if (wantSave) {
        std::vector<double> mine, raw;
        ok = ok && OpenSetFolder(setFolder, false) == OpenOutcome::Opened;
        if (opened.empty())
            opened = changedTables();
        QStringList tables;
        for (const auto& [name, rows] : opened)
            tables << name;
        std::map<QString, QByteArray> files;
        for (int i = 0; i < runs && ok; ++i) {
            const QString target = scratch.path() + QStringLiteral("/save%1").arg(++serial);
            QDir().mkpath(target);
            mine.push_back(
                timeIt([&] { return SaveSetIntoFolder(target, QString()) == SaveIntoOutcome::Written; }, ok));
            if (files.empty())
                files = folderFiles(target);
            const QString rawTarget = scratch.path() + QStringLiteral("/raw%1").arg(serial);
            raw.push_back(timeIt([&] { return rawSave(ConfigDb().path(), tables, files, rawTarget); }, ok));
        }
        CloseWorkingDatabase();
        if (!mine.empty())
            printLine(out, "save", Median(mine), Median(raw));
    }

    if (wantReport && bench::RunReportBench(out, setFolder, scratch.path(), runs) != 0)
        ok = false;

    // A start's time varies by milliseconds from one run to the next, a
    // tenth of what is timed: its median needs more runs than the other steps.
    const int startupRuns = args.isSet(QStringLiteral("runs")) ? runs : 21;
    if (steps.contains(QStringLiteral("startup")) && bench::RunStartupBench(out, startupRuns) != 0)
        ok = false;

#ifdef QMB_BENCH_LINK
    if (steps.contains(QStringLiteral("link")) && bench::RunLinkBench(out, args.value(QStringLiteral("link-bytes")).toLongLong()) != 0)
        ok = false;
    if (steps.contains(QStringLiteral("link-set")) && bench::RunLinkSetBench(out, runs) != 0)
        ok = false;
#endif

    if (errors > 0)
        out << "errors reported: " << errors << Qt::endl;
    if (!ok)
        out << "qmbbench: a step failed" << Qt::endl;
    return ok ? 0 : 1;
}
