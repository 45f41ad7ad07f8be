// qmbbench: times File > New, File > Open of a full 5.08 set and File > Save
// As through the program's own code, each against raw SQLite doing the same
// database work on the engine's own C interface (sqlite3_prepare_v2, bind,
// step): every row the step leaves in the tables it changed, inserted with
// statements prepared once, inside one transaction; for the open, each of
// the set's files read once before; for the save, every row read and the
// same files written durably (each written under a name of its own, then
// each synced, renamed into place, the folder synced once). Prints one line per
// step: "<step>: <ms> ms, raw <ms> ms, ratio <r>", each figure the median of
// several runs. The startup step starts the program to its main window
// against a bare main window. A benchmark, not a test: it fails only when a
// step fails.
//
//   qmbbench [--runs N] [--steps new,open,save,report,link,link-set,startup] [--link-bytes N]
//            [--clock wall|cpu]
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
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace qmb;

namespace
{

/// One value as the engine stores it.
struct Value {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes; ///< text (UTF-8) or blob
    bool operator==(const Value&) const = default;
};
using Row = std::vector<Value>;
using Rows = std::vector<Row>;
/// Table name → every row, for the tables a step changed.
using TableRows = std::map<std::string, Rows>;

using bench::Median;

/// A statement prepared on the engine, finalized when it goes.
struct Stmt {
    sqlite3_stmt* stmt = nullptr;
    Stmt(sqlite3* db, const std::string& sql) { sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, nullptr); }
    ~Stmt() { sqlite3_finalize(stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};

std::string quoted(const std::string& table)
{
    return '"' + table + '"';
}

Value columnValue(sqlite3_stmt* stmt, int i)
{
    Value v;
    v.type = sqlite3_column_type(stmt, i);
    switch (v.type) {
    case SQLITE_INTEGER:
        v.integer = sqlite3_column_int64(stmt, i);
        break;
    case SQLITE_FLOAT:
        v.real = sqlite3_column_double(stmt, i);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* data = v.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, i))
                                                 : sqlite3_column_blob(stmt, i);
        const int size = sqlite3_column_bytes(stmt, i);
        if (data)
            v.bytes.assign(static_cast<const char*>(data), size_t(size));
        break;
    }
    default:
        break;
    }
    return v;
}

std::vector<std::string> tableNames(sqlite3* db)
{
    std::vector<std::string> names;
    Stmt q(db, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
    while (sqlite3_step(q.stmt) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0)));
    return names;
}

Rows readRows(sqlite3* db, const std::string& table)
{
    Rows rows;
    Stmt q(db, "SELECT * FROM " + quoted(table) + " ORDER BY rowid");
    const int columns = sqlite3_column_count(q.stmt);
    while (sqlite3_step(q.stmt) == SQLITE_ROW) {
        Row row;
        row.reserve(size_t(columns));
        for (int i = 0; i < columns; ++i)
            row.push_back(columnValue(q.stmt, i));
        rows.push_back(std::move(row));
    }
    return rows;
}

/// The tables of the working database whose rows differ from the template's, with their rows.
TableRows changedTables()
{
    TableRows out;
    sqlite3* work = ConfigDb().engine();
    sqlite3* tpl = nullptr;
    if (!work || sqlite3_open_v2(QFile::encodeName(TemplateDBPath()).constData(), &tpl, SQLITE_OPEN_READONLY,
                                 nullptr) != SQLITE_OK) {
        sqlite3_close(tpl);
        return out;
    }
    for (const std::string& t : tableNames(work)) {
        Rows now = readRows(work, t);
        if (now != readRows(tpl, t))
            out[t] = std::move(now);
    }
    sqlite3_close(tpl);
    return out;
}

/// Opens a database as Qt's driver opens the program's: one thread, a cache of its own.
sqlite3* openDatabase(const std::string& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool run(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

/// Writes the bytes over the file where it stands (cut to their size).
bool writeFile(const std::string& path, const char* data, size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    const bool ok = done == size && ::ftruncate(fd, off_t(size)) == 0;
    return ::close(fd) == 0 && ok;
}

/// The file or folder synced to disk.
bool syncPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

std::string readFile(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, size_t(n));
    ::close(fd);
    return bytes;
}

/// Raw SQLite, on the engine's own interface: a fresh template copy written
/// over the previous one, opened as the working database is, the changed
/// tables emptied and every row inserted through one prepared statement per
/// table, in one transaction. Never inlined: its instructions are counted
/// by its name (valgrind --toggle-collect='*rawInsert*').
[[gnu::noinline]] bool rawInsert(const std::string& templatePath, const std::string& path, const TableRows& tables,
                                 const std::vector<std::string>& setFiles = {})
{
    // The rows of an opened set come from its files: each is read once,
    // as any program must before it knows them.
    size_t setBytes = 0;
    for (const std::string& f : setFiles)
        setBytes += readFile(f).size();
    if (!setFiles.empty() && setBytes == 0)
        return false;
    const std::string bytes = readFile(templatePath);
    if (bytes.empty() || !writeFile(path, bytes.data(), bytes.size()))
        return false;
    sqlite3* db = openDatabase(path);
    bool ok = db != nullptr;
    ok = ok && run(db, "PRAGMA synchronous=OFF") && run(db, "PRAGMA journal_mode=MEMORY") && run(db, "BEGIN");
    for (const auto& [table, rows] : tables) {
        if (!ok || rows.empty())
            continue;
        ok = run(db, ("DELETE FROM " + quoted(table)).c_str());
        std::string sql = "INSERT INTO " + quoted(table) + " VALUES (";
        for (size_t i = 0; i < rows.front().size(); ++i)
            sql += i ? ",?" : "?";
        sql += ')';
        const Stmt ins(db, sql);
        ok = ok && ins.stmt;
        for (const Row& row : rows) {
            if (!ok)
                break;
            for (size_t i = 0; i < row.size(); ++i) {
                const Value& v = row[i];
                const int at = int(i) + 1;
                switch (v.type) {
                case SQLITE_INTEGER:
                    sqlite3_bind_int64(ins.stmt, at, v.integer);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_bind_double(ins.stmt, at, v.real);
                    break;
                case SQLITE_TEXT:
                    sqlite3_bind_text(ins.stmt, at, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
                    break;
                case SQLITE_BLOB:
                    sqlite3_bind_blob(ins.stmt, at, v.bytes.data(), int(v.bytes.size()), SQLITE_STATIC);
                    break;
                default:
                    sqlite3_bind_null(ins.stmt, at);
                }
            }
            ok = sqlite3_step(ins.stmt) == SQLITE_DONE;
            sqlite3_reset(ins.stmt);
        }
    }
    ok = ok && run(db, "COMMIT");
    return sqlite3_close(db) == SQLITE_OK && ok;
}

/// Raw save, on the engine's own interface: every row of the tables read
/// through one prepared statement each, in one transaction, and the same
/// files written durably: each under a name of its own, then each synced,
/// renamed into place, and the folder synced once. Never inlined, as
/// rawInsert.
[[gnu::noinline]] bool rawSave(const std::string& dbPath, const std::vector<std::string>& tables,
             const std::map<std::string, std::string>& files, const std::string& folder)
{
    sqlite3* db = openDatabase(dbPath);
    bool ok = db != nullptr;
    ok = ok && run(db, "BEGIN");
    long long sum = 0;
    for (const std::string& t : tables) {
        const Stmt sel(db, "SELECT * FROM " + quoted(t));
        ok = ok && sel.stmt;
        const int columns = ok ? sqlite3_column_count(sel.stmt) : 0;
        int res = SQLITE_DONE;
        while (ok && (res = sqlite3_step(sel.stmt)) == SQLITE_ROW)
            for (int i = 0; i < columns; ++i)
                sum += columnValue(sel.stmt, i).integer;
        ok = ok && res == SQLITE_DONE;
    }
    ok = ok && run(db, "COMMIT");
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    Q_UNUSED(sum);
    // Every file written before the first is synced, so that the disk takes
    // the writes together.
    for (const auto& [name, bytes] : files)
        ok = ok && writeFile(folder + '/' + name + ".tmp", bytes.data(), bytes.size());
    for (const auto& [name, bytes] : files)
        ok = ok && syncPath(folder + '/' + name + ".tmp");
    for (const auto& [name, bytes] : files) {
        const std::string path = folder + '/' + name, tmp = path + ".tmp";
        ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
    }
    return ok && syncPath(folder);
}

std::map<std::string, std::string> folderFiles(const QString& folder)
{
    std::map<std::string, std::string> out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out[QFile::encodeName(name).toStdString()] = f.readAll().toStdString();
    }
    return out;
}

/// Whether steps are timed by the processor time the process spent on them
/// (--clock cpu) rather than by the clock on the wall: on a machine that
/// others load, the processor time of a step varies far less.
bool& byProcessorTime()
{
    static bool cpu = false;
    return cpu;
}

double processorMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double timeIt(const std::function<bool()>& step, bool& ok)
{
    QElapsedTimer t;
    const double cpuBefore = byProcessorTime() ? processorMs() : 0;
    t.start();
    const bool done = step();
    const double ms = byProcessorTime() ? processorMs() - cpuBefore : double(t.nsecsElapsed()) / 1e6;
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
    args.addOption({QStringLiteral("clock"),
                    QStringLiteral("What times New, Open and Save: wall (the clock on the wall) or cpu (the "
                                   "processor time of the process)."),
                    QStringLiteral("wall|cpu"), QStringLiteral("wall")});
    args.process(app);
    byProcessorTime() = args.value(QStringLiteral("clock")) == QStringLiteral("cpu");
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
    const std::string rawDb = QFile::encodeName(scratch.path() + QStringLiteral("/raw.db")).toStdString();
    const std::string templateDb = QFile::encodeName(TemplateDBPath()).toStdString();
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
            raw.push_back(timeIt([&] { return rawInsert(templateDb, rawDb, rows); }, ok));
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
        std::vector<std::string> setFiles;
        for (const QString& name : QDir(setFolder).entryList(QDir::Files))
            setFiles.push_back(QFile::encodeName(setFolder + QLatin1Char('/') + name).toStdString());
        for (int i = 0; i < runs; ++i) {
            mine.push_back(timeIt([&] { return OpenSetFolder(setFolder, false) == OpenOutcome::Opened; }, ok));
            if (i == 0)
                opened = changedTables();
            CloseWorkingDatabase();
            raw.push_back(timeIt([&] { return rawInsert(templateDb, rawDb, opened, setFiles); }, ok));
        }
        printLine(out, "open", Median(mine), Median(raw));
    }

    if (wantSave) {
        std::vector<double> mine, raw;
        ok = ok && OpenSetFolder(setFolder, false) == OpenOutcome::Opened;
        if (opened.empty())
            opened = changedTables();
        std::vector<std::string> tables;
        for (const auto& [name, rows] : opened)
            tables.push_back(name);
        std::map<std::string, std::string> files;
        for (int i = 0; i < runs && ok; ++i) {
            const QString target = scratch.path() + QStringLiteral("/save%1").arg(++serial);
            QDir().mkpath(target);
            mine.push_back(
                timeIt([&] { return SaveSetIntoFolder(target, QString()) == SaveIntoOutcome::Written; }, ok));
            if (files.empty())
                files = folderFiles(target);
            // Each save's folder is made before its time is taken.
            const std::string rawTarget =
                QFile::encodeName(scratch.path() + QStringLiteral("/raw%1").arg(serial)).toStdString();
            ::mkdir(rawTarget.c_str(), 0700);
            const std::string dbPath = QFile::encodeName(ConfigDb().path()).toStdString();
            raw.push_back(timeIt([&] { return rawSave(dbPath, tables, files, rawTarget); }, ok));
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
