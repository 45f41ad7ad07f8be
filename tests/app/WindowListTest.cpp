// Every window of the tool is walked, or left out here with the reason: the
// window classes of the sources' window folders are listed, and the walk of
// the three formats must have shown each class listed as walked (and no
// class listed as left out). A window class added to the sources and to
// neither list fails the test, as does one the walk stops reaching.
#include "support/WindowWalk.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cxxabi.h>
#include <iostream>
#include <memory>
#include <typeinfo>

namespace qmb::test
{
namespace
{

/// Window classes the walk leaves out, each with its reason.
const QMap<QString, QString>& LeftOut()
{
    static const QMap<QString, QString> m = {
        // The start's windows: no menu opens them; the gallery pictures them.
        {QStringLiteral("frmIntro"), QStringLiteral("the splash of the start")},
        {QStringLiteral("frmLogin"), QStringLiteral("the login of the start")},
        {QStringLiteral("frmFirstStart"), QStringLiteral("the first start's window")},
        {QStringLiteral("frmStartup"), QStringLiteral("the start-up choice of the start")},
        {QStringLiteral("frmStartupComm"), QStringLiteral("the start-up choice of the start, for the link")},
        // Windows that only a fault or an edit brings up, which the walk never makes.
        {QStringLiteral("frmStnConflicts"), QStringLiteral("comes up only when an edit makes station codes clash")},
        {QStringLiteral("frmAdminConflicts"), QStringLiteral("comes up only when an edit makes admin codes clash")},
        {QStringLiteral("frmManual"),
         QStringLiteral("the help window: Help opens it; the gallery pictures it with the start's windows")},
        {QStringLiteral("frmLinkError"),
         QStringLiteral("comes up only when the desktop cannot open the help; Help Contents starts another program")},
        // Windows of controllers that take their files by FTP, of the message
        // sign and of the extended system messages: a type-4 controller
        // never offers them (their code is tested with the other types).
        {QStringLiteral("frmTransferVCI"), QStringLiteral("FTP transfer of the voice chip: not offered by type 4")},
        {QStringLiteral("frmFirmware"), QStringLiteral("FTP firmware transfer: not offered by type 4")},
        {QStringLiteral("frmTransferSettings"), QStringLiteral("FTP transfer settings: not offered by type 4")},
        {QStringLiteral("frmOstrelServer"), QStringLiteral("the message sign's server: not offered by type 4")},
        {QStringLiteral("frmSysMsgExt"), QStringLiteral("extended system messages: not offered by type 4")},
        {QStringLiteral("frmMessages"), QStringLiteral("the message sign's texts, sent by FTP: not offered by type 4")},
        {QStringLiteral("frmToneMessages"), QStringLiteral("the message sign's tone messages: not offered by type 4")},
        // The phone card's windows: a type-4 controller takes no phone card.
        {QStringLiteral("frmStationPh"), QStringLiteral("a station's phone settings: the phone card only")},
        {QStringLiteral("frmSpecialList"), QStringLiteral("the special dialling lists: the phone card only")},
        {QStringLiteral("frmArchNumber"), QStringLiteral("a code of the special dialling lists: the phone card only")},
        // The clock set by dial-up: type 4 sets its clock from time servers.
        {QStringLiteral("frmTimeClockSynch"), QStringLiteral("the dial-up clock: type 4 uses time servers")},
        {QStringLiteral("frmLinkMapping"), QStringLiteral("the link cards' mapping: type 4 offers no link card")},
        // Controls inside windows, not windows.
        {QStringLiteral("RowTabBar"), QStringLiteral("a tab bar inside windows")},
        {QStringLiteral("SlotTabBar"), QStringLiteral("the slot tabs of the configuration window")},
        {QStringLiteral("StationCheckList"), QStringLiteral("the station list inside the group windows")},
    };
    return m;
}

/// The class a window is of, without its namespace: "frmScheds".
QString ClassOf(const QWidget& w)
{
    const char* mangled = typeid(w).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    QString name = QString::fromLatin1(status == 0 && plain ? plain.get() : mangled);
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

/// The window classes of the sources' window folders: every class that
/// derives, directly or through another such class, from a dialog, a widget
/// or a main window, less those that are only the bases of others.
QSet<QString> WindowClassesInSources()
{
    QMap<QString, QString> baseOf;
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(?:\w+::)*(\w+))"),
        QRegularExpression::MultilineOption);
    QDirIterator it(QStringLiteral(QMB_SOURCE_DIR), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QLatin1String("/ui/")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = declaration.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            baseOf[match.captured(1)] = match.captured(2);
        }
    }
    const QSet<QString> roots = {QStringLiteral("QDialog"), QStringLiteral("QWidget"), QStringLiteral("QMainWindow")};
    QSet<QString> bases;
    for (const QString& base : baseOf)
        bases.insert(base);
    QSet<QString> windows;
    for (auto c = baseOf.cbegin(); c != baseOf.cend(); ++c) {
        QString at = c.key();
        for (int depth = 0; depth < 10 && baseOf.contains(at) && !roots.contains(at); ++depth)
            at = baseOf.value(at);
        if (roots.contains(at) && !bases.contains(c.key()))
            windows.insert(c.key());
    }
    return windows;
}

TEST(WindowList, EveryWindowClassIsWalkedOrLeftOutWithItsReason)
{
    const QSet<QString> sources = WindowClassesInSources();
    ASSERT_GE(sources.size(), 90) << "window classes found in " << QMB_SOURCE_DIR;

    QSet<QString> walked;
    for (const QString& format : WalkFormats()) {
        const WalkReport report = WalkWindows(format, [&](const WalkStep& s) {
            if (s.window)
                walked.insert(ClassOf(*s.window));
        });
        ASSERT_TRUE(report.setupFailure.isEmpty()) << format.toStdString() << ": " << report.setupFailure.toStdString();
    }
    walked.insert(QStringLiteral("frmMaine")); // the stage of every walk

    for (const QString& c : sources) {
        if (LeftOut().contains(c))
            EXPECT_FALSE(walked.contains(c))
                << c.toStdString() << " is walked, yet listed as left out (" << LeftOut().value(c).toStdString() << ")";
        else
            EXPECT_TRUE(walked.contains(c)) << c.toStdString() << " is neither walked nor listed as left out";
    }
    for (auto it = LeftOut().cbegin(); it != LeftOut().cend(); ++it)
        EXPECT_TRUE(sources.contains(it.key())) << it.key().toStdString() << " is listed but no longer in the sources";
    // Qt's own windows (the file dialog) are walked as they come, not listed.
    for (const QString& c : walked)
        EXPECT_TRUE(sources.contains(c) || c.startsWith(QLatin1Char('Q')))
            << c.toStdString() << " was walked but is not a window class of the sources";
    std::cout << "window classes: " << sources.size() << ", walked " << (sources & walked).size() << ", left out "
              << LeftOut().size() << std::endl;
}

} // namespace
} // namespace qmb::test
