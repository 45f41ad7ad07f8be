// The message boxes of the program's questions: wide enough for their titles
// and for a path that stands on a line of its own; a name or path within a
// sentence is broken only at its separators.
#include "core/ui/QtMessages.h"
#include "core/ui/WindowSizing.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>
#include <QTextOption>
#include <gtest/gtest.h>

using namespace qmb;
using namespace qmb::test;

TEST(QtMessages, TheBoxIsWideEnoughForItsTitle)
{
    struct Case {
        const char* text;
        const char* title;
        MsgButtons buttons;
    };
    const Case cases[] = {
        {"Invalid Entry", "Invalid Data", MsgButtons::OK},
        {"?", "Communications Setup", MsgButtons::OK},
        {"Do you want to save changes to New System?", "Save Changes", MsgButtons::YesNoCancel},
    };
    for (const Case& c : cases) {
        int width = 0;
        int need = 0;
        ModalDriver driver;
        driver.then(QString(), [&](QWidget* w) {
            width = w->width();
            need = TitleWidthNeeded(w);
            static_cast<QMessageBox*>(w)->defaultButton()->click();
        });
        driver.start();
        QtMessages messages;
        MsgRequest request;
        request.text = QString::fromLatin1(c.text);
        request.title = QString::fromLatin1(c.title);
        request.buttons = c.buttons;
        request.icon = MsgIcon::Exclamation;
        messages.ask(request);
        ASSERT_TRUE(driver.done()) << c.title;
        EXPECT_GT(need, 0) << c.title;
        EXPECT_GE(width, need) << c.title;
    }
}

TEST(QtMessages, APathOnALineOfItsOwnIsShownWhole)
{
    // Longer than the width a box wraps its sentences at, shorter than the
    // screen.
    const QFontMetrics metrics(QApplication::font());
    const int screenWidth = QApplication::primaryScreen()->availableGeometry().width();
    QString path = QStringLiteral("/srv");
    while (metrics.horizontalAdvance(path) < screenWidth * 3 / 5)
        path += QStringLiteral("/sets");
    path += QStringLiteral("/qmb_folder.lck");
    ASSERT_LT(metrics.horizontalAdvance(path), screenWidth - 200);
    int shownIn = 0;
    int needed = 0;
    ModalDriver driver;
    driver.then(QString(), [&](QWidget* w) {
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shownIn = label->contentsRect().width();
            needed = label->fontMetrics().horizontalAdvance(path);
        }
        static_cast<QMessageBox*>(w)->defaultButton()->click();
    });
    driver.start();
    QtMessages messages;
    MsgRequest request;
    request.text = QStringLiteral("The folder is in use by another copy of the program.  If that copy is no longer "
                                  "running, remove the file\n") +
                   path + QStringLiteral("\nand try again.");
    request.title = QStringLiteral("Folder in Use");
    request.icon = MsgIcon::Exclamation;
    messages.ask(request);
    ASSERT_TRUE(driver.done());
    ASSERT_GT(needed, 0);
    EXPECT_GE(shownIn, needed) << "the path is broken over lines";
}

TEST(QtMessages, AFileNameOrPathInASentenceBreaksOnlyAtSpacesAndSeparators)
{
    // The messages of a save's recovery name a kept file and the folder it
    // lies in within their sentences; wherever the box's lines happen to end
    // (the words before them longer or shorter), a line ends at a space or
    // after a folder's separator, never inside a name or after the slash a
    // path starts with.
    const QChar joiner(0x2060);
    const QChar mayBreak(0x200B);
    const QString path = QStringLiteral("/tmp/qmb-scratch-5f2c/Riverside Elementary/.cbinmaps.usr.17a6e056.bak");
    QStringList faults;
    for (int shift = 0; shift < 24; ++shift) {
        MsgRequest request;
        request.text = QStringLiteral("The set the interrupted save wrote %1has been kept in %2.  The other files of "
                                      "the save have been moved into the folder \"Interrupted Save\" there.  None "
                                      "of them was deleted.")
                           .arg(QString(shift, QLatin1Char('w')) + (shift ? QStringLiteral(" ") : QString()), path);
        request.title = QStringLiteral("Interrupted Save");
        request.icon = MsgIcon::Information;
        QMessageBox* box = NewChoiceBox(request, {QStringLiteral("OK")});
        box->show();
        QApplication::processEvents();
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        const QString shown = label->text();
        EXPECT_EQ(QString(shown).remove(joiner).remove(mayBreak), request.text) << "the text shown is the message's";
        // The lines as the label lays out its text at its width.
        QTextLayout layout(shown, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        bool broken = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            const int start = line.textStart();
            lines << shown.mid(start, line.textLength()).remove(joiner).remove(mayBreak);
            if (start == 0)
                continue;
            qsizetype before = start - 1;
            while (before > 0 && (shown.at(before) == joiner || shown.at(before) == mayBreak))
                --before;
            const QChar c = shown.at(before);
            const bool atSeparator = c == QLatin1Char('/') && before > 0 && !shown.at(before - 1).isSpace();
            broken = broken || !(c.isSpace() || atSeparator);
        }
        layout.endLayout();
        if (broken)
            faults << lines.join(QLatin1String("\" / \""));
        delete box;
    }
    EXPECT_TRUE(faults.isEmpty()) << "lines ending inside a name:\n\"" << faults.join(QLatin1String("\"\n\"")).toStdString()
                                  << "\"";
}

TEST(QtMessages, CopyingTheBoxGivesItsPathsAsWritten)
{
    // The marks that steer where a name may end a line are the label's own:
    // a path copied from the message pastes as the path.
    const QString path = QStringLiteral("/tmp/qmb-scratch-5f2c/Riverside Elementary/.cbinmaps.usr.17a6e056.bak");
    MsgRequest request;
    request.text = QStringLiteral("The set the interrupted save wrote has been kept in %1.").arg(path);
    request.title = QStringLiteral("Interrupted Save");
    QMessageBox* box = NewChoiceBox(request, {QStringLiteral("OK")});
    box->show();
    QApplication::processEvents();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse) << "the text cannot be selected to copy";
    QApplication::clipboard()->clear();
    label->setSelection(0, int(label->text().size()));
    label->setFocus();
    QTest::keySequence(label, QKeySequence::Copy);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(request.text)) << copied.toStdString();
    EXPECT_FALSE(copied.contains(QChar(0x2060)) || copied.contains(QChar(0x200B))) << copied.toStdString();
    delete box;
}
