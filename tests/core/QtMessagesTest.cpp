// The message boxes of the program's questions: wide enough for their titles
// and for a path that stands on a line of its own.
#include "core/ui/QtMessages.h"
#include "core/ui/WindowSizing.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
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
