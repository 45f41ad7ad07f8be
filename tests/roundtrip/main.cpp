// fileset-roundtrip: opens a file set the way File > Open does (card-slot
// dialog finishing with its OK, nothing changed) or makes a new
// configuration the way File > New does (default cards), then saves it the
// way File > Save As does, all without windows.
//
//   fileset-roundtrip IN_DIR OUT_DIR
//   fileset-roundtrip --new 4.0|5.0|5.08 OUT_DIR
//   fileset-roundtrip --generate SEED OUT_DIR
//   fileset-roundtrip --open-only IN_DIR
//   [--no-finalize]   open without the card-slot dialog's finishing step
//   [--save]          save as File > Save does, as if OUT_DIR were the
//                     configuration's own folder (no question)
//   [--yes]           answer Yes to the question whether to overwrite a set
//   [--lock-wait MS]  wait so long for another copy's lock of a folder
//   [--own-folder]    save into OUT_DIR as Save As does into the
//                     configuration's own folder (no question asked)
//   [--choose put|keep|leave]
//                     answer the message of a folder an interrupted save
//                     left as it lay as a user would: put back the earlier
//                     set, keep the set the save wrote, or leave the files
//                     (also where the choice is not offered: it says so)
//
// --open-only opens IN_DIR as File > Open does and saves nothing (for the
// tests that look at what the open did to the folder, not at a save).
// --generate writes a varied 5.08 set of the test set generator (the same
// seed, the same set) into OUT_DIR and saves nothing. With --own-folder,
// opening IN_DIR and saving into OUT_DIR leaves OUT_DIR as a user leaves
// it who opened it, changed it into IN_DIR's set and saved.
//
// Prints each message the program would show, the outcome of each step, and
// on a line of its own "changed: yes" or "changed: no" (whether the
// configuration counted as changed before the save). The working database
// lives in a scratch folder; the user's is never touched. Exits 0 when the
// set was opened or made and saved and no failure was reported.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Messages.h"
#include "core/State.h"
#include "fileset/FileSet.h"
#include "fileset/SetChoice.h"
#include "fileset/SetFolderLock.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/WorkingDb.h"
#include "support/SetGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qmb;

namespace
{

int fail(const QString& why)
{
    std::fprintf(stderr, "fileset-roundtrip: %s\n", qPrintable(why));
    return 1;
}

/// Prints every message and answers it with its default button, as a user
/// who only presses Enter would.
class PrintingMessages : public IMessageService
{
  public:
    bool overwrite = false;
    int folderInUse = 0;
    /// The caption of the choice to make where one is offered (empty: the last, which leaves all as it is).
    QString choice;
    int choose(const MsgRequest& r, const QStringList& choices) override
    {
        QString text = r.text;
        text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        std::printf("message: %s: %s\n", qPrintable(r.title), qPrintable(text));
        std::printf("choices: %s\n", qPrintable(choices.join(QStringLiteral(" / "))));
        const int at = choice.isEmpty() ? -1 : int(choices.indexOf(choice));
        if (!choice.isEmpty() && at < 0)
            std::printf("not offered: %s\n", qPrintable(choice));
        const int chosen = at < 0 ? int(choices.size()) - 1 : at;
        std::printf("chosen: %s\n", qPrintable(choices.value(chosen)));
        std::fflush(stdout);
        return chosen;
    }
    MsgAnswer ask(const MsgRequest& r) override
    {
        QString text = r.text;
        if (!r.details.isEmpty())
            text += QStringLiteral("\nDetails: ") + r.details;
        text.replace(QLatin1Char('\n'), QStringLiteral(" | "));
        std::printf("message: %s: %s\n", qPrintable(r.title), qPrintable(text));
        if (r.title == QLatin1String("Folder in Use"))
            ++folderInUse;
        if (overwrite && r.title == QLatin1String("Files Exist"))
            return MsgAnswer::Yes;
        return AnswerForButton(r.buttons, r.defaultButton);
    }
};

const char* outcomeText(OpenOutcome o)
{
    switch (o) {
    case OpenOutcome::Opened:
        return "opened";
    case OpenOutcome::CannotCopy:
        return "cannot prepare the working database";
    case OpenOutcome::WrongVersion:
        return "wrong version";
    case OpenOutcome::MissingOrCorrupt:
        return "missing or corrupt";
    case OpenOutcome::UpgradeRefused:
        return "upgrade refused";
    case OpenOutcome::FolderBusy:
        return "refused (another copy is saving there)";
    }
    return "?";
}

/// Removes the scratch folders that runs of this tool left in temp when
/// they were killed: only folders named as a run names its own (prefix, the
/// process id, a dash and six letters or digits) whose process is gone, that
/// belong to this user, are private to the user as a run makes its own, and
/// are folders themselves rather than links to one. Anything else of that
/// name is someone else's and stays.
void RemoveFoldersOfEndedRuns(const QDir& temp, const QString& prefix)
{
    const QRegularExpression own(QLatin1Char('^') + QRegularExpression::escape(prefix) +
                                 QStringLiteral("([1-9][0-9]{0,9})-[A-Za-z0-9]{6}$"));
    for (const QString& name : temp.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = own.match(name);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid > std::numeric_limits<pid_t>::max() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray path = QFile::encodeName(temp.filePath(name));
        struct stat st = {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
            (st.st_mode & 07777) != 0700)
            continue;
        QDir(temp.filePath(name)).removeRecursively();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fileset-roundtrip"));
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Opens or makes a file set and saves it as the programmer does."));
    args.addHelpOption();
    args.addOption({QStringLiteral("new"), QStringLiteral("Start from File > New of CPU format V (4.0, 5.0, 5.08)."),
                    QStringLiteral("V")});
    args.addOption({QStringLiteral("open-only"), QStringLiteral("Open IN_DIR and save nothing.")});
    args.addOption({QStringLiteral("no-finalize"), QStringLiteral("Skip the card-slot dialog's finishing step.")});
    args.addOption({QStringLiteral("own-folder"), QStringLiteral("Save into OUT_DIR as into the set's own folder.")});
    args.addOption({QStringLiteral("generate"), QStringLiteral("Write the generated set of seed S, format 5.08."),
                    QStringLiteral("S")});
    args.addOption({QStringLiteral("save"), QStringLiteral("Save as File > Save does, into OUT_DIR as the own folder.")});
    args.addOption({QStringLiteral("yes"), QStringLiteral("Answer Yes to the overwrite question.")});
    args.addOption({QStringLiteral("lock-wait"), QStringLiteral("Wait MS for another copy's lock of a folder."),
                    QStringLiteral("MS")});
    args.addOption({QStringLiteral("choose"),
                    QStringLiteral("Answer the message of a folder an interrupted save left as it lay: put (back the "
                                   "earlier set), keep (the set the save wrote) or leave (the files as they are)."),
                    QStringLiteral("WHICH")});
    args.addPositionalArgument(QStringLiteral("IN_DIR"), QStringLiteral("The set to open (not with --new)."));
    args.addPositionalArgument(QStringLiteral("OUT_DIR"), QStringLiteral("The folder to save into."));
    args.process(app);

    const QStringList pos = args.positionalArguments();
    const bool fromNew = args.isSet(QStringLiteral("new"));
    const bool generate = args.isSet(QStringLiteral("generate"));
    const bool openOnly = args.isSet(QStringLiteral("open-only"));
    if (openOnly && (fromNew || generate))
        return fail(QStringLiteral("--open-only wants a set to open, not --new or --generate"));
    if (pos.size() != (fromNew || generate || openOnly ? 1 : 2))
        return fail(fromNew || generate ? QStringLiteral("--new and --generate want one folder: OUT_DIR")
                    : openOnly          ? QStringLiteral("--open-only wants one folder: IN_DIR")
                                        : QStringLiteral("wants IN_DIR and OUT_DIR"));
    Single version = 0.0f;
    if (fromNew) {
        const QString v = args.value(QStringLiteral("new"));
        if (v == QLatin1String("4.0"))
            version = kVer4_0;
        else if (v == QLatin1String("5.0"))
            version = kVer5_0;
        else if (v == QLatin1String("5.08"))
            version = kVer5_08;
        else
            return fail(QStringLiteral("--new wants 4.0, 5.0 or 5.08"));
    }
    const QString outDir = QDir(pos.last()).absolutePath();

    // The working database of this run only, in a folder named after the
    // process. Folders of runs that were killed before they could remove
    // theirs (their process is gone) are removed first.
    const QString prefix = QCoreApplication::applicationName() + QLatin1Char('-');
    QDir temp(QDir::tempPath());
    RemoveFoldersOfEndedRuns(temp, prefix);
    QTemporaryDir scratch(temp.filePath(prefix + QString::number(QCoreApplication::applicationPid()) +
                                        QStringLiteral("-XXXXXX")));
    if (!scratch.isValid())
        return fail(QStringLiteral("cannot make a scratch folder"));
    qputenv("QMB_DATA_DIR", QFile::encodeName(scratch.path()));

    if (args.isSet(QStringLiteral("lock-wait")))
        SetSetFolderLockWait(args.value(QStringLiteral("lock-wait")).toInt());
    PrintingMessages messages;
    messages.overwrite = args.isSet(QStringLiteral("yes"));
    if (args.isSet(QStringLiteral("choose"))) {
        const QString which = args.value(QStringLiteral("choose"));
        if (which == QLatin1String("put"))
            messages.choice = kPutBackEarlierSet;
        else if (which == QLatin1String("keep"))
            messages.choice = kKeepSavedSet;
        else if (which != QLatin1String("leave"))
            return fail(QStringLiteral("--choose wants put, keep or leave"));
    }
    Ctx().messages = &messages;
    int errors = 0;
    Ctx().errorObserver = [&errors](const ErrorRecord& e) {
        ++errors;
        std::printf("error: %s.%s: %ld %s\n", qPrintable(e.module), qPrintable(e.procedure), e.number,
                    qPrintable(e.description));
    };
    InitSysOptions();
    CardCatalog().InitSystemCards(std::int16_t(Ctx().build.ToolSysType));
    RegisterAllFileHandlers();
    if (generate) {
        bool isSeed = false;
        const std::uint32_t seed = args.value(QStringLiteral("generate")).toUInt(&isSeed);
        QString error;
        if (!isSeed)
            return fail(QStringLiteral("--generate wants a seed"));
        if (!QDir().mkpath(outDir) || !test::GenerateSet(outDir, test::ToolSetFormats().back(), seed, nullptr, &error))
            return fail(QStringLiteral("cannot generate a set: ") + error);
        std::printf("generated: %s\n", test::ToolSetFormats().back().revision);
        return 0;
    }
    // For the cut-off save tests: QMB_TEST_STOP_AFTER_COMMIT_STEP=k prints
    // every step of a commit as it ends ("commit step: k") and stops the
    // process dead, as a kill would, after step k (0: never).
    if (qEnvironmentVariableIsSet("QMB_TEST_STOP_AFTER_COMMIT_STEP")) {
        const int stopAt = qEnvironmentVariableIntValue("QMB_TEST_STOP_AFTER_COMMIT_STEP");
        SetCommitStepHook([stopAt](int step) {
            std::printf("commit step: %d\n", step);
            std::fflush(stdout);
            if (stopAt > 0 && step == stopAt)
                std::raise(SIGKILL);
        });
    }
    // QMB_TEST_STOP_AFTER_RECOVERY_STEP=k does the same with the steps of a
    // recovery, of a choice and of a move of leftovers ("recovery step: k").
    if (qEnvironmentVariableIsSet("QMB_TEST_STOP_AFTER_RECOVERY_STEP")) {
        const int stopAt = qEnvironmentVariableIntValue("QMB_TEST_STOP_AFTER_RECOVERY_STEP");
        SetRecoveryStepHook([stopAt](int step) {
            std::printf("recovery step: %d\n", step);
            std::fflush(stdout);
            if (stopAt > 0 && step == stopAt)
                std::raise(SIGKILL);
        });
    }
    // For the two-copies test: QMB_TEST_PAUSE_AT_COMMIT_STEP=k:FILE makes the
    // save make FILE at commit step k (0: every twin written, the commit not
    // begun) and wait there until FILE is removed, so that another copy meets
    // it there. The wait ends by itself after two minutes, should the test
    // that was to remove FILE be gone.
    if (qEnvironmentVariableIsSet("QMB_TEST_PAUSE_AT_COMMIT_STEP")) {
        const QString pause = qEnvironmentVariable("QMB_TEST_PAUSE_AT_COMMIT_STEP");
        const int colon = pause.indexOf(QLatin1Char(':'));
        const int pauseAt = pause.left(colon).toInt();
        const QString flag = pause.mid(colon + 1);
        if (colon <= 0 || flag.isEmpty())
            return fail(QStringLiteral("QMB_TEST_PAUSE_AT_COMMIT_STEP wants STEP:FILE"));
        SetCommitStepHook([pauseAt, flag](int step) {
            if (step != pauseAt)
                return;
            QFile made(flag);
            if (!made.open(QIODevice::WriteOnly))
                return;
            made.close();
            std::printf("paused at commit step: %d\n", step);
            std::fflush(stdout);
            const QDeadlineTimer limit(120000);
            while (QFileInfo::exists(flag) && !limit.hasExpired())
                QThread::msleep(10);
        });
    }

    ConfigState& cfg = Ctx().config;
    if (fromNew) {
        if (!CreateNewConfiguration(Ctx().build.ToolSysType, version))
            return fail(QStringLiteral("cannot prepare the working database"));
        std::printf("new: %s\n", qPrintable(cfg.CurFileRevision));
    } else {
        const QString inDir = QDir(pos.first()).absolutePath();
        const OpenOutcome outcome = OpenSetAndFinalize(inDir, !args.isSet(QStringLiteral("no-finalize")));
        std::printf("open: %s\n", outcomeText(outcome));
        for (const QString& why : UnreadFilesOfLastOpen())
            std::printf("unread: %s\n", qPrintable(why));
        if (outcome != OpenOutcome::Opened) {
            std::printf("changed: %s\n", cfg.DataChanged ? "yes" : "no");
            return 1;
        }
    }
    std::printf("changed: %s\n", cfg.DataChanged ? "yes" : "no");
    if (openOnly) {
        CloseWorkingDatabase();
        if (errors > 0)
            std::printf("errors: %d\n", errors);
        std::fflush(stdout);
        return errors == 0 ? 0 : 1;
    }

    if (!QDir().mkpath(outDir))
        return fail(QStringLiteral("cannot make ") + outDir);
    SaveIntoOutcome saved = SaveIntoOutcome::Failed;
    if (args.isSet(QStringLiteral("save"))) {
        const int busyBefore = messages.folderInUse;
        if (SaveAllData2Files(outDir, false))
            saved = SaveIntoOutcome::Written;
        else if (messages.folderInUse > busyBefore)
            saved = SaveIntoOutcome::FolderBusy;
    } else {
        saved = SaveSetIntoFolder(outDir, args.isSet(QStringLiteral("own-folder")) ? outDir : cfg.CurDataDir);
    }
    const char* savedText = saved == SaveIntoOutcome::Written    ? "written"
                            : saved == SaveIntoOutcome::Declined ? "declined (the folder holds another set)"
                            : saved == SaveIntoOutcome::FolderBusy ? "refused (another copy is saving there)"
                                                                 : "failed";
    std::printf("save: %s\n", savedText);
    // What in the folder kept the set from being written, as the program's message names it.
    if (saved == SaveIntoOutcome::Failed)
        for (const QString& cause : SaveFailureCauses())
            std::printf("save: %s\n", qPrintable(cause));
    CloseWorkingDatabase();
    if (errors > 0)
        std::printf("errors: %d\n", errors);
    std::fflush(stdout);
    return saved == SaveIntoOutcome::Written && errors == 0 ? 0 : 1;
}
