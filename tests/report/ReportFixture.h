#pragma once
// A configuration in a scratch working database and a report context over
// it, with the sections written into memory and shown with their blanks and
// control characters made visible when a comparison fails.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "core/VersionInfo.h"
#include "report/Report.h"
#include "support/DbTools.h"
#include "support/Fakes.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace qmb::test
{

/// Latin-1 text as a QString.
inline QString S(const char* text)
{
    return QString::fromLatin1(text);
}

/// The text n times over.
inline QString Rep(const char* text, int n)
{
    return QString::fromLatin1(text).repeated(n);
}

/// A line with texts at given columns (none of them overlapping).
inline QString Cols(std::initializer_list<std::pair<int, QString>> items)
{
    QString line;
    for (const auto& [column, text] : items) {
        if (line.size() < column - 1)
            line += QString(column - 1 - line.size(), QLatin1Char(' '));
        line += text;
    }
    return line;
}

/// Blanks as '.', CR as "<CR>", LF as "<LF>" and a line break, FF as "<FF>".
inline std::string Visible(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            out += QLatin1Char('.');
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("<CR>");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("<LF>\n");
        else if (c == QLatin1Char('\f'))
            out += QStringLiteral("<FF>");
        else if (c.unicode() < 32)
            out += QStringLiteral("<%1>").arg(c.unicode());
        else
            out += c;
    }
    return out.toStdString();
}

/// Equal texts, or both shown line by line with their blanks visible.
inline ::testing::AssertionResult SameText(const QString& expected, const QString& actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    const QStringList e = expected.split(QStringLiteral("\r\n"));
    const QStringList a = actual.split(QStringLiteral("\r\n"));
    QString where;
    for (qsizetype i = 0; i < std::max(e.size(), a.size()); ++i)
        if (i >= e.size() || i >= a.size() || e[i] != a[i]) {
            where = QStringLiteral("first difference in line %1").arg(i + 1);
            break;
        }
    return ::testing::AssertionFailure() << where.toStdString() << "\nexpected:\n"
                                         << Visible(expected) << "\nactual:\n"
                                         << Visible(actual);
}

/// Lines joined with CR LF, each ended.
inline QString Lines(const QStringList& lines)
{
    QString out;
    for (const QString& l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

/// The pages of a PDF file that Qt wrote; -1 when it cannot be read.
inline int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/") +
               pdf.count("/Type /Page>"));
}

class ReportTest : public ::testing::Test
{
  protected:
    ReportTest() { useType(4, kVer5_08); }

    /// The system type and CPU format of the configuration, with its catalogue and name tables.
    void useType(int type, Single version)
    {
        InitSysOptions(4);
        CardCatalog().InitSystemCards(std::int16_t(type));
        ConfigState& cfg = Ctx().config;
        cfg.CurSystemType = type;
        cfg.CurFileVersion = version;
        cfg.FileSetRevision = QStringLiteral("(5.08)");
        cfg.SlotLetters.fill(QStringLiteral("-"));
        SetToneNames(type, version);
        SetInputNames(type, version);
        refresh();
    }
    /// The report context from the configuration state (after changing it).
    void refresh()
    {
        ctx = ReportContext::FromConfig(Ctx().config);
        ctx.locale = QLocale::c();
        ctx.hdrDate = QStringLiteral("12/13/26");
        ctx.hdrTime = QStringLiteral("18:05:09");
        ctx.hdrSystemID = QStringLiteral("12345678");
    }
    void fit(int slot, const QString& letter)
    {
        Ctx().config.SlotLetters[std::size_t(slot - 1)] = letter;
        ctx.slotLetters[std::size_t(slot - 1)] = letter;
    }
    /// The text one writer produces.
    QString write(const std::function<void(ReportRun&)>& section)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        ReportWriter w(&buffer, ctx.locale);
        ReportRun r{w, ctx, sel};
        section(r);
        return FromCp1252(buffer.data());
    }
    /// The page header as the context writes it.
    QString header()
    {
        return write([](ReportRun& r) { r.PrintHeader(); });
    }
    void run(const QString& sql, const QVariantList& binds = {}) const { db.exec(sql, binds); }

    ContextGuard guard;
    ScratchDatabases dbs;
    Db db = ConfigDb();
    ReportContext ctx;
    ReportSelection sel;
};

} // namespace qmb::test
