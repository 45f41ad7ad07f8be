/*
 * Turns the manual's HTML pages into a flat list of searchable sections and maps window names to
 * places in the manual. ReadManual finds the pages through the index page's links,
 * ManualSectionsOf cuts each page at its headings, and ManualPlainText reduces each piece to text.
 * SearchManual then works on that list alone and answers with positions in it, so a result is
 * valid only for the list it was searched in. The window table is separate from this path and
 * yields "page#anchor" strings, the form OpenHelp splits.
 */
#include "shell/Manual.h"

#include "core/Paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace qmb
{

namespace
{

// An unreadable page gives the same empty string as an empty one, so a broken link in the index
// adds no sections and does not stop the reading.
QString readPage(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

// The separator at the end matters: ReadManual appends page names directly to the folder it is
// given.
QString ManualFolder() { return InstallFile(QStringLiteral("manual")) + QLatin1Char('/'); }

QString ManualIndexPage() { return QStringLiteral("index.html"); }

// The order of the steps matters. Tags go first, while every "<" still belongs to markup; decoding
// "&lt;" earlier would let the tag pattern swallow ordinary text. White space is collapsed last,
// because the earlier steps add spaces of their own.
QString ManualPlainText(const QString& html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QString text = html;
    // A space rather than nothing keeps neighbouring elements apart: "<li>One</li><li>Two</li>"
    // becomes "One Two", not "OneTwo".
    text.replace(tags, QStringLiteral(" "));
    QString out;
    // Marks the end of the last reference handled; each round copies the text between it and the
    // next match.
    qsizetype at = 0;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        bool ok = false;
        // "&#65;" is read in base 10 and "&#x41;" in base 16, and both give "A". Hex digits
        // without the x, as in "&#4F;", fail the conversion and the reference is dropped.
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        // Control characters, surrogates and values beyond Unicode are not printable, so they are
        // left out of the text.
        if (ok && QChar::isPrint(char32_t(code)))
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        at = m.capturedEnd();
    }
    // The rest after the last reference, or the whole text when there was none.
    out += QStringView(text).mid(at);
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // This has to be the last entity replaced: "&amp;lt;" must end as the visible text "&lt;", and
    // replacing the ampersand first would turn it into "<".
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out.replace(space, QStringLiteral(" ")).trimmed();
}

// Works in two passes, since a section's end is known only once the next heading has been found.
// Text before the first matching heading belongs to no section, and a page without such a heading
// yields an empty list.
QList<ManualSection> ManualSectionsOf(const QString& page, const QString& html)
{
    // Matches only level 1 and 2 headings whose id comes directly after the tag name; other
    // headings stay inside the text of the section before them. The \1 ties the closing tag to the
    // opening level, and the lazy title may run over several lines.
    static const QRegularExpression heading(
        QStringLiteral("<h([12])\\s+id=\"([^\"]+)\"[^>]*>(.*?)</h\\1>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QList<ManualSection> sections;
    // Runs parallel to sections: entry i is where heading i begins in the HTML.
    QList<qsizetype> starts;
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ManualSection s;
        s.page = page;
        s.level = m.captured(1).toInt();
        s.anchor = m.captured(2);
        s.title = ManualPlainText(m.captured(3));
        sections << s;
        starts << m.capturedStart();
    }
    for (qsizetype i = 0; i < sections.size(); ++i) {
        // With headings at 100 and 400 in a page of 900 characters, the sections cover 100 to 399
        // and 400 to 899. Each begins at its own heading, so a search also finds words of the
        // title.
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : html.size();
        sections[i].text = ManualPlainText(html.mid(starts[i], end - starts[i]));
    }
    return sections;
}

// The sections come out in reading order: the index page first, then each page where the index
// first links to it. Only the index is searched for links, so a page reached solely from another
// page is not included.
QList<ManualSection> ReadManual(const QString& folder)
{
    // The quote must follow ".html" at once and no slash or colon is allowed, so links with an
    // anchor, into other folders or to web addresses are passed over. A page linked only as
    // "page.html#part" is therefore not read.
    static const QRegularExpression link(QStringLiteral("href=\"([A-Za-z0-9_-]+\\.html)\""));
    const QString index = readPage(folder + ManualIndexPage());
    QStringList pages{ManualIndexPage()};
    for (auto it = link.globalMatch(index); it.hasNext();) {
        const QString page = it.next().captured(1);
        // Keeps a page linked several times, or the index linking to itself, from appearing twice
        // in the results.
        if (!pages.contains(page))
            pages << page;
    }
    QList<ManualSection> sections;
    for (const QString& page : pages)
        sections += ManualSectionsOf(page, page == ManualIndexPage() ? index : readPage(folder + page));
    return sections;
}

// Runs of separators count as one, so "relay,  input;" gives "relay" and "input". Blank text gives
// an empty list.
QStringList ManualSearchWords(const QString& search)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    return search.split(separators, Qt::SkipEmptyParts);
}

// A section is found when it contains every word, in whatever order and case. Words match as parts
// of longer ones, so "tone" also finds "tones". The positions returned are ascending.
QList<int> SearchManual(const QList<ManualSection>& sections, const QString& search)
{
    const QStringList words = ManualSearchWords(search);
    QList<int> found;
    for (int i = 0; i < sections.size(); ++i) {
        // Stays true when there are no words, so an empty search lists the whole manual.
        bool all = true;
        for (const QString& w : words)
            all = all && sections[i].text.contains(w, Qt::CaseInsensitive);
        if (all)
            found << i;
    }
    return found;
}

// Pairs a window's name with its section. Several windows may share one section, but a window name
// should appear once, since ManualSectionFor stops at the first match. The part after "#" has to
// equal an id in the page, so renaming a heading's id means changing its entries here.
QList<QPair<QString, QString>> ManualWindowSections()
{
    return {
        {QStringLiteral("frmStartup"), QStringLiteral("start.html#startup")},
        {QStringLiteral("frmStartupComm"), QStringLiteral("connecting.html#communicate")},
        {QStringLiteral("frmLogin"), QStringLiteral("start.html#login")},
        {QStringLiteral("frmChangePswd"), QStringLiteral("start.html#login")},
        {QStringLiteral("frmMaine"), QStringLiteral("start.html#main-window")},
        {QStringLiteral("frmAbout"), QStringLiteral("start.html#about")},
        {QStringLiteral("frmDebug"), QStringLiteral("start.html#about")},
        {QStringLiteral("frmManual"), QStringLiteral("start.html#help")},
        {QStringLiteral("frmFirstStart"), QStringLiteral("start.html#first-start")},
        {QStringLiteral("frmSelectCPU"), QStringLiteral("configuration.html#format")},
        {QStringLiteral("frmBoardConfig"), QStringLiteral("configuration.html#cards")},
        {QStringLiteral("frmSystemConfig"), QStringLiteral("configuration.html#system")},
        {QStringLiteral("frmCopyStation"), QStringLiteral("stations.html#copy-station")},
        {QStringLiteral("frmArchSeq"), QStringLiteral("stations.html#arch-sequence")},
        {QStringLiteral("frmLEDSeq"), QStringLiteral("stations.html#led-sequence")},
        {QStringLiteral("frmWiringSeq"), QStringLiteral("stations.html#wiring-fault")},
        {QStringLiteral("frmUnassignArchs"), QStringLiteral("stations.html#unassigned")},
        {QStringLiteral("frmUnassignLEDS"), QStringLiteral("stations.html#unassigned")},
        {QStringLiteral("frmScheds"), QStringLiteral("schedules.html#events")},
        {QStringLiteral("frmSchedEvents"), QStringLiteral("schedules.html#event")},
        {QStringLiteral("frmSchedDates"), QStringLiteral("calendar.html#dates")},
        {QStringLiteral("frmHoliday"), QStringLiteral("calendar.html#holidays")},
        {QStringLiteral("frmAdmin"), QStringLiteral("admin.html#admin")},
        {QStringLiteral("frmRelay"), QStringLiteral("admin.html#relays")},
        {QStringLiteral("frmInputs"), QStringLiteral("admin.html#inputs")},
        {QStringLiteral("frmEmergency"), QStringLiteral("admin.html#emergency")},
        {QStringLiteral("frmAudio"), QStringLiteral("groups.html#audio-groups")},
        {QStringLiteral("frmMusicGroups"), QStringLiteral("groups.html#music-groups")},
        {QStringLiteral("frmTimeGroup"), QStringLiteral("groups.html#time-groups")},
        {QStringLiteral("frmForceGroup"), QStringLiteral("groups.html#time-groups")},
        {QStringLiteral("frmDayNightTiming"), QStringLiteral("options.html#day-night")},
        {QStringLiteral("frmDST"), QStringLiteral("options.html#dst")},
        {QStringLiteral("frmTimeServer"), QStringLiteral("options.html#time-server")},
        {QStringLiteral("frmTimeClockSynch"), QStringLiteral("options.html#clock-synch")},
        {QStringLiteral("frmInitTones"), QStringLiteral("options.html#init-tones")},
        {QStringLiteral("frmSampleTones"), QStringLiteral("options.html#sample-tones")},
        {QStringLiteral("frmToneControl"), QStringLiteral("options.html#tone-control")},
        {QStringLiteral("frmQueueTimeout"), QStringLiteral("options.html#queue-timeout")},
        {QStringLiteral("frmSystemFeatures"), QStringLiteral("options.html#features")},
        {QStringLiteral("frmQuoSystemInfo"), QStringLiteral("options.html#system-info")},
        {QStringLiteral("frmSMDRInfo"), QStringLiteral("options.html#smdr")},
        {QStringLiteral("frmVoiceVolumes"), QStringLiteral("options.html#voice-volumes")},
        {QStringLiteral("dlgLoadVoiceChip"), QStringLiteral("options.html#voice-chip")},
        {QStringLiteral("frmSpecialList"), QStringLiteral("options.html#special-lists")},
        {QStringLiteral("frmOstrelServer"), QStringLiteral("options.html#sign")},
        {QStringLiteral("frmMessages"), QStringLiteral("options.html#sign")},
        {QStringLiteral("frmToneMessages"), QStringLiteral("options.html#sign")},
        {QStringLiteral("frmOpenFiles"), QStringLiteral("files.html#open")},
        {QStringLiteral("frmSaveFiles"), QStringLiteral("files.html#save")},
        {QStringLiteral("frmMapGroups"), QStringLiteral("files.html#convert")},
        {QStringLiteral("frmComPort"), QStringLiteral("connecting.html#serial")},
        {QStringLiteral("frmDirectConnecting"), QStringLiteral("connecting.html#serial")},
        {QStringLiteral("frmConnectPass"), QStringLiteral("connecting.html#password")},
        {QStringLiteral("frmDialModem"), QStringLiteral("connecting.html#modem")},
        {QStringLiteral("frmConnect"), QStringLiteral("connecting.html#network")},
        {QStringLiteral("frmSendFiles"), QStringLiteral("connecting.html#send")},
        {QStringLiteral("frmReceiveFiles"), QStringLiteral("connecting.html#receive")},
        {QStringLiteral("frmAddress"), QStringLiteral("controller.html#address-book")},
        {QStringLiteral("frmAEDPhoneList"), QStringLiteral("controller.html#address-book")},
        {QStringLiteral("frmManConnect"), QStringLiteral("controller.html#manual-connect")},
        {QStringLiteral("frmRemoteCommands"), QStringLiteral("controller.html#remote-modem")},
        {QStringLiteral("frmRemote"), QStringLiteral("controller.html#remote-modem")},
        {QStringLiteral("frmConfig"), QStringLiteral("controller.html#system-data")},
        {QStringLiteral("frmId"), QStringLiteral("controller.html#system-data")},
        {QStringLiteral("frmDate"), QStringLiteral("controller.html#date-time")},
        {QStringLiteral("frmChangePassword"), QStringLiteral("controller.html#system-password")},
        {QStringLiteral("frmSysMsg"), QStringLiteral("controller.html#system-messages")},
        {QStringLiteral("frmSysMsgExt"), QStringLiteral("controller.html#system-messages")},
        {QStringLiteral("frmTransferRA"), QStringLiteral("controller.html#audio-files")},
        {QStringLiteral("frmTransferVCI"), QStringLiteral("controller.html#audio-files")},
        {QStringLiteral("frmFirmware"), QStringLiteral("controller.html#audio-files")},
        {QStringLiteral("frmTransferSettings"), QStringLiteral("controller.html#audio-files")},
        {QStringLiteral("frmPrint"), QStringLiteral("report.html#print")},
    };
}

// The name must match exactly, including case: "frmRelay" gives "admin.html#relays". An unlisted
// window gets the index page without an anchor, so the caller has a page to show in either case.
QString ManualSectionFor(const QString& windowName)
{
    for (const auto& [window, section] : ManualWindowSections())
        if (window == windowName)
            return section;
    return ManualIndexPage();
}

} // namespace qmb
