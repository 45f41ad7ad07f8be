// The first-start window: its three set-ups and Close, and its shorter form
// on a system type that uses network links only.
#include "PortsFixture.h"

#include "connect/ui/ModemSetupCommands.h"
#include "connect/ui/frmComPort.h"
#include "startup/ui/frmFirstStart.h"

#include "core/Capabilities.h"
#include "support/LayoutCheck.h"
#include "support/ModalDriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

using namespace qmb;
using namespace qmb::test;

namespace
{

class FirstStart : public MainWindowConnectTest
{
};

} // namespace

TEST_F(FirstStart, EachButtonOpensItsSetUpAndCloseEnds)
{
    bool pollWhileOpen = false;
    ModalDriver driver;
    driver.then(QStringLiteral("frmFirstStart"), Later([](QWidget* w) {
                    auto* f = static_cast<frmFirstStart*>(w);
                    EXPECT_EQ(f->windowTitle(), QStringLiteral("Welcome to the ") + Ctx().build.ToolTitle);
                    EXPECT_TRUE(f->lblIntro->text().startsWith(QStringLiteral("Before using the ") +
                                                               Ctx().build.ToolTitle +
                                                               QStringLiteral(", the following actions may need")));
                    EXPECT_TRUE(f->cmdComport->isVisible());
                    EXPECT_TRUE(f->cmdModem->isVisible());
                    EXPECT_TRUE(f->cmdClose->isDefault());
                    f->cmdComport->click();
                    f->cmdNetwork->click();
                    f->cmdModem->click();
                    f->cmdComport->click();
                    f->cmdClose->click();
                }));
    driver.then(QStringLiteral("frmComPort"), [&](QWidget* w) {
        pollWhileOpen = SerialLink().IsPolling();
        ClickButton(w, "cmdCancel");
    });
    driver.then(QStringLiteral("frmAddress"), [](QWidget* w) { ClickButton(w, "cmdOK"); });
    driver.then(QStringLiteral("frmAEDPhoneList"), [](QWidget* w) { ClickButton(w, "cmdClose"); });
    driver.then(QStringLiteral("frmComPort"), [](QWidget* w) {
        static_cast<frmComPort*>(w)->cboPort->setCurrentIndex(8);
        ClickButton(w, "cmdOK");
    });
    driver.start();
    SerialLink().SetPolling(true); // whatever it was before, it is off afterwards
    ShowFirstStartWindow(*window);
    EXPECT_TRUE(driver.done());
    EXPECT_TRUE(pollWhileOpen);
    EXPECT_FALSE(SerialLink().IsPolling());
    EXPECT_EQ(SerialLink().GetComport(), 9);
}

TEST_F(FirstStart, ANetworkOnlySystemOffersOnlyTheAddressBook)
{
    frmFirstStart full;
    const int fullHeight = full.sizeHint().height();
    Ctx().build.ToolSysType = 6;
    ASSERT_TRUE(SysUsesNetworkOnly(6));
    frmFirstStart w;
    EXPECT_TRUE(w.cmdComport->isHidden());
    EXPECT_TRUE(w.cmdModem->isHidden());
    EXPECT_FALSE(w.cmdNetwork->isHidden());
    EXPECT_LT(w.sizeHint().height(), fullHeight);
    for (frmFirstStart* f : {&full, &w}) {
        f->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(LayoutFaults(f).join(QLatin1Char('\n')).toStdString(), "") << "the title shows whole";
        EXPECT_EQ(PlacementFaults(f).join(QLatin1Char('\n')).toStdString(), "");
    }
}

TEST_F(FirstStart, TheSetUpsShowPicturesOfOneSizeWithTheirCaptionsLinedUp)
{
    frmFirstStart w;
    w.show();
    QCoreApplication::processEvents();
    const QList<QPushButton*> setUps{w.cmdComport, w.cmdNetwork, w.cmdModem};
    for (QPushButton* b : setUps) {
        // The picture drawn fills the room given to it: none is a smaller
        // icon in a larger box.
        const QPixmap drawn = b->icon().pixmap(b->iconSize(), b->devicePixelRatioF());
        EXPECT_EQ(drawn.deviceIndependentSize().toSize(), b->iconSize()) << b->objectName().toStdString();
        EXPECT_EQ(b->iconSize(), w.cmdComport->iconSize()) << b->objectName().toStdString();
        EXPECT_EQ(b->width(), w.cmdComport->width()) << b->objectName().toStdString();
    }
    // Each caption starts where the others start, as the start-up window's
    // options do; a centred caption of another length would not.
    auto captionStart = [](QPushButton* b) {
        QImage picture = b->grab().toImage();
        const QColor face = picture.pixelColor(picture.width() - 4, picture.height() / 2);
        // The first column right of the picture (which follows the button's
        // 8-pixel padding) that holds a dark pixel of the caption.
        const int from = 8 + b->iconSize().width() + 2;
        for (int x = int(from * picture.devicePixelRatio()); x < picture.width(); ++x)
            for (int y = 0; y < picture.height(); ++y)
                if (qGray(picture.pixel(x, y)) < qGray(face.rgb()) - 96)
                    return x;
        return -1;
    };
    const int first = captionStart(w.cmdComport);
    EXPECT_GT(first, 0);
    for (QPushButton* b : setUps)
        EXPECT_NEAR(captionStart(b), first, 2) << b->objectName().toStdString();
}
