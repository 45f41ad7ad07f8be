#pragma once
// The checks of every window of the walk as a user sees it, in every state
// its lists, options and check boxes show: nothing squeezed below its
// smallest size, cut or drawn over something else, no word broken in two at
// the end of a line, no text too faint for its background, every window on
// the screen, the configuration window
// one size whatever card's screen is on show (each opening at its top), and
// in every dialog a Tab order that follows the reading order of its
// controls. Gathered step by step; judged once the walk is over.
#include "support/ContrastCheck.h"
#include "support/FolderWindowCheck.h"
#include "support/LayoutCheck.h"
#include "support/ScrollBarCheck.h"
#include "support/WholeNameCheck.h"
#include "support/WindowWalk.h"
#include "support/WrappedWords.h"

#include <QComboBox>
#include <QDialog>
#include <QMap>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <utility>

namespace qmb::test
{

class WindowLayoutChecks
{
  public:
    /// room: the work area the layout check allows for.
    explicit WindowLayoutChecks(QSize room) : room_(room) {}

    /// The step's window as it stands (and with each of its text lists at
    /// each entry, set back afterwards).
    void visit(const WalkStep& s)
    {
        QWidget* seen = s.frame ? s.frame : s.window;
        if (!seen)
            return;
        const QString label = Label(s);
        for (const QString& f : LayoutFaults(seen, room_))
            layoutFaults_ << label + QStringLiteral(": ") + f;
        if (TextLists().contains(s.name))
            for (const QString& f : TextListFaults(s.window, seen, TextLists().value(s.name), room_))
                layoutFaults_ << label + QStringLiteral(" ") + f;
        for (const QString& f : PlacementFaults(seen))
            layoutFaults_ << label + QStringLiteral(": ") + f;
        for (const QString& f : ScrollBarFaults(seen))
            scrollFaults_ << label + QStringLiteral(": ") + f;
        for (const QString& f : WordsBrokenInTwo(s.window))
            layoutFaults_ << label + QStringLiteral(": ") + f;
        for (const QString& f : LowContrastFaults(s.window))
            layoutFaults_ << label + QStringLiteral(": ") + f;
        readingChecks(s, label);
        if (qobject_cast<QDialog*>(s.window))
            for (const QString& f : TabOrderFaults(s.window, TabExceptions().value(s.name)))
                tabFaults_ << label + QStringLiteral(": ") + f;
        if (CardScreen(s))
            configSizes_[s.item + QLatin1Char(' ') + s.screen] = seen->size();
    }

    /// Whether a card's screen of the configuration window opened at its
    /// top, however far the screen before it was scrolled down: called as
    /// the walk hands the screen over, before anything may scroll it.
    void noteOpening(const WalkStep& s)
    {
        if (!CardScreen(s) || s.screen.contains(QLatin1Char('=')))
            return;
        if (QScrollBar* bar = PageBar(s); bar && bar->value() != bar->minimum())
            configScrolled_ << QStringLiteral("%1 opens scrolled %2 of %3 pixels down")
                                   .arg(s.screen)
                                   .arg(bar->value())
                                   .arg(bar->maximum());
    }

    /// Leaves a card's screen scrolled to its bottom once its opening has
    /// been judged, for the next screen to show whether it opens at its top.
    void scrollDown(const WalkStep& s)
    {
        if (!CardScreen(s) || s.screen.contains(QLatin1Char('=')))
            return;
        if (QScrollBar* bar = PageBar(s))
            bar->setValue(bar->maximum());
    }

    /// The scroll bar of the configuration window's page (null for another window).
    static QScrollBar* PageBar(const WalkStep& s)
    {
        if (s.name != QLatin1String("frmSystemConfig") || !s.window)
            return nullptr;
        auto* page = s.window->findChild<QScrollArea*>(QStringLiteral("contentScroll"));
        return page ? page->verticalScrollBar() : nullptr;
    }

    void expectNone()
    {
        layoutFaults_.removeDuplicates();
        tabFaults_.removeDuplicates();
        scrollFaults_.removeDuplicates();
        EXPECT_TRUE(layoutFaults_.isEmpty()) << layoutFaults_.size() << " layout faults:\n"
                                             << layoutFaults_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(tabFaults_.isEmpty()) << tabFaults_.size() << " Tab-order faults:\n"
                                          << tabFaults_.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(scrollFaults_.isEmpty()) << scrollFaults_.size() << " scroll bars that disagree with their views:\n"
                                             << scrollFaults_.join(QLatin1Char('\n')).toStdString();

        QStringList sizes;
        QSet<std::pair<int, int>> distinct;
        for (auto it = configSizes_.cbegin(); it != configSizes_.cend(); ++it) {
            sizes << QStringLiteral("%1: %2 x %3").arg(it.key()).arg(it.value().width()).arg(it.value().height());
            distinct.insert({it.value().width(), it.value().height()});
        }
        EXPECT_EQ(distinct.size(), 1) << "the configuration window changes size from screen to screen: "
                                      << sizes.join(QLatin1String(", ")).toStdString();
        EXPECT_TRUE(configScrolled_.isEmpty()) << "card screens that open scrolled down:\n"
                                               << configScrolled_.join(QLatin1Char('\n')).toStdString();
    }

  private:
    /// What a user reads whole: a name without its whole in reach, and a
    /// folder list that shows another folder than its path box.
    void readingChecks(const WalkStep& s, const QString& label)
    {
        for (const QString& f : CutNameFaults(s.window))
            layoutFaults_ << label + QStringLiteral(": ") + f;
        for (const QString& f : FolderListFaults(s.window))
            layoutFaults_ << label + QStringLiteral(": ") + f;
    }

    static QString Label(const WalkStep& s)
    {
        return s.name + (s.screen.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(s.screen));
    }

    /// A screen of the configuration window (a card's, or one of its states).
    static bool CardScreen(const WalkStep& s)
    {
        return s.name == QLatin1String("frmSystemConfig") && !s.screen.isEmpty();
    }

    // Controls whose place in the Tab order the window sets on purpose, away
    // from the reading order, by window (none at present).
    static const QMap<QString, QStringList>& TabExceptions()
    {
        static const QMap<QString, QStringList> m;
        return m;
    }

    // Lists whose every entry changes the text beside them (a station's card
    // and point), by window. They show and hide nothing, so the walk does not
    // try their values; here each is set to each of its entries in turn, and
    // the window is judged with the text each entry gives.
    static const QMap<QString, QStringList>& TextLists()
    {
        static const QMap<QString, QStringList> m{
            {QStringLiteral("frmCopyStation"), {QStringLiteral("cboFrom"), QStringLiteral("cboStart")}},
            {QStringLiteral("frmArchSeq"), {QStringLiteral("cboFrom")}},
            {QStringLiteral("frmWiringSeq"), {QStringLiteral("cboFrom")}},
            {QStringLiteral("frmLEDSeq"), {QStringLiteral("cboFrom")}},
        };
        return m;
    }

    // The layout faults of a window with each of its text lists at each entry,
    // each fault once, named after the first entry that shows it. The lists
    // (and those that follow them) are set back afterwards.
    static QStringList TextListFaults(QWidget* window, QWidget* seen, const QStringList& lists, QSize room)
    {
        QStringList faults;
        const QList<QComboBox*> all = window->findChildren<QComboBox*>();
        QList<int> before;
        for (QComboBox* c : all)
            before << c->currentIndex();
        for (const QString& name : lists) {
            auto* list = window->findChild<QComboBox*>(name);
            if (!list) {
                faults << QStringLiteral("%1: no such list").arg(name);
                continue;
            }
            QStringList seenFaults;
            for (int i = 0; i < list->count(); ++i) {
                list->setCurrentIndex(i);
                for (const QString& f : LayoutFaults(seen, room)) {
                    if (!seenFaults.contains(f)) {
                        seenFaults << f;
                        faults << QStringLiteral("[%1=%2] %3").arg(name, list->itemText(i), f);
                    }
                }
            }
        }
        // The leads first, so that what follows them is set after they move it.
        for (const QString& name : lists)
            if (auto* list = window->findChild<QComboBox*>(name))
                list->setCurrentIndex(before.value(all.indexOf(list)));
        for (int i = 0; i < all.size(); ++i)
            all[i]->setCurrentIndex(before[i]);
        return faults;
    }

    QSize room_;
    QStringList layoutFaults_, tabFaults_, scrollFaults_, configScrolled_;
    QMap<QString, QSize> configSizes_;
};

} // namespace qmb::test
