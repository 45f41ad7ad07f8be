#pragma once
// Every window of the tool is walked, or left out with the reason: the
// window classes of the sources' window folders are listed, and each walk
// of a format (WindowWalk.*) must show each class listed as walked (but
// those walked in other formats only, listed here with theirs) and no
// class listed as left out. A window class added to the sources and to
// neither list fails, as does one the walk stops reaching.
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace qmb::test
{

/// Window classes the walk leaves out, each with its reason.
inline const QMap<QString, QString>& LeftOut()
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
        {QStringLiteral("WindowPage"), QStringLiteral("the page of a window's controls that scrolls inside it")},
    };
    return m;
}

/// The class a window is of, without its namespace: "frmScheds".
inline QString ClassOf(const QWidget& w)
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
inline QSet<QString> WindowClassesInSources()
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

/// Window classes a walk of some formats shows and the others do not, with
/// the formats that show them.
inline const QMap<QString, QStringList>& WalkedOnlyIn()
{
    static const QMap<QString, QStringList> m = {
        // The 4.01 format keeps time groups and a yearly holiday list; the
        // later formats have neither (their holidays are date groups), nor
        // the date picker the holiday list opens.
        {QStringLiteral("frmMapGroups"), {QStringLiteral("4.01")}},
        {QStringLiteral("frmForceGroup"), {QStringLiteral("4.01")}},
        {QStringLiteral("frmHoliday"), {QStringLiteral("4.01")}},
        {QStringLiteral("frmCalendar"), {QStringLiteral("4.01")}},
        // Schedule dates, their event lists, phrase volumes and the system's
        // information came with the 5.00 format.
        {QStringLiteral("frmSchedDates"), {QStringLiteral("5.00"), QStringLiteral("5.08")}},
        {QStringLiteral("frmSchedDetails"), {QStringLiteral("5.00"), QStringLiteral("5.08")}},
        {QStringLiteral("frmVoiceVolumes"), {QStringLiteral("5.00"), QStringLiteral("5.08")}},
        {QStringLiteral("frmQuoSystemInfo"), {QStringLiteral("5.00"), QStringLiteral("5.08")}},
    };
    return m;
}

/// Where the window classes a walk of format showed (walked) depart from
/// the sources and the lists, one line a fault.
inline QStringList WindowClassFaults(const QString& format, QSet<QString> walked)
{
    QStringList faults;
    static const QSet<QString> sources = WindowClassesInSources();
    if (sources.size() < 90)
        return {QStringLiteral("only %1 window classes found in %2").arg(sources.size()).arg(QStringLiteral(QMB_SOURCE_DIR))};
    walked.insert(QStringLiteral("frmMaine")); // the stage of every walk
    for (const QString& c : sources) {
        if (LeftOut().contains(c)) {
            if (walked.contains(c))
                faults << QStringLiteral("%1 is walked, yet listed as left out (%2)").arg(c, LeftOut().value(c));
        } else if (WalkedOnlyIn().contains(c)) {
            if (walked.contains(c) != WalkedOnlyIn().value(c).contains(format))
                faults << QStringLiteral("%1 is listed as walked in %2 only, and %3 in %4")
                              .arg(c, WalkedOnlyIn().value(c).join(QLatin1String(", ")),
                                   walked.contains(c) ? QStringLiteral("walked") : QStringLiteral("not walked"), format);
        } else if (!walked.contains(c)) {
            faults << QStringLiteral("%1 is neither walked in %2 nor listed as left out").arg(c, format);
        }
    }
    // Qt's own windows (the file dialog) are walked as they come, not listed.
    for (const QString& c : walked)
        if (!sources.contains(c) && !c.startsWith(QLatin1Char('Q')))
            faults << QStringLiteral("%1 was walked but is not a window class of the sources").arg(c);
    return faults;
}

} // namespace qmb::test
