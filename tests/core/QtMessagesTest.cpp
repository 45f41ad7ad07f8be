// The message boxes of the program's questions: wide enough for their titles.
#include "core/ui/QtMessages.h"
#include "core/ui/WindowSizing.h"
#include "support/ModalDriver.h"

#include <QMessageBox>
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
