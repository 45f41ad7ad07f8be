/*
 * Builds the splash window completely in its constructor, so the caller has only to show it. The
 * text frame and the logos are created first and then hidden; the system type from the build
 * identity decides what is shown again. That is either one logo alone on white, or the frame with
 * the product's texts and a logo. The window takes its fixed size from that choice and is then
 * centred by it.
 */
#include "startup/ui/frmIntro.h"

#include "core/ErrorReport.h"
#include "core/State.h"

#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace qmb {

namespace {

/// An icon without pictures: the window system is given none.
class NoPictureIcon final : public QIconEngine
{
  public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QPixmap pixmap(const QSize&, QIcon::Mode, QIcon::State) override { return QPixmap(); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
    QIconEngine* clone() const override { return new NoPictureIcon; }
};

} // namespace

frmIntro::frmIntro(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmIntro"));
    // No title bar and no place in the task bar: the program's icon would be
    // drawn in every size for it, while the user waits for the splash.
    setWindowIcon(QIcon(new NoPictureIcon));
    Attempt({"frmIntro", "Form_Load"}, [&] {
        const BuildIdentity& b = Ctx().build;
        Frame1 = new QFrame(this);
        Frame1->setObjectName(QStringLiteral("Frame1"));
        auto* layout = new QVBoxLayout(Frame1);
        auto label = [&](const char* name, const QString& text) {
            auto* l = new QLabel(text, Frame1);
            l->setObjectName(QString::fromLatin1(name));
            layout->addWidget(l);
            return l;
        };
        lblProdName = label("lblProdName", b.ToolShortName);
        lblToolName = label("lblToolName", b.ToolKind);
        lblVersion = label("lblVersion", QStringLiteral("Version - ") + b.ToolVersion);
        lblDate = label("lblDate", b.ToolReleaseDate);
        lblCopyLabel = label("lblCopyLabel", QStringLiteral("Copyright:"));
        lblCopyright = label("lblCopyright", b.ToolCopyright);
        logos.create(this);
        // The maker's logo belongs to the frame.
        logos.imgQuorel->setParent(Frame1);
        // Added after the text labels, so it stands at the bottom of the frame.
        layout->addWidget(logos.imgQuorel);

        // Hidden explicitly: children of a window not shown yet would otherwise appear together
        // with it.
        Frame1->hide();
        logos.hideAll();
        const int type = b.ToolSysType;
        if (LogoOnWhite(type)) {
            QLabel* pic = logos.forType(type);
            pic->move(0, 0);
            pic->show();
            setFixedSize(pic->size());
            setAutoFillBackground(true);
            QPalette pal = palette();
            pal.setColor(QPalette::Window, Qt::white);
            setPalette(pal);
        } else {
            Frame1->show();
            // Shown before the size is taken, because the layout's size hint leaves out hidden
            // widgets.
            logos.imgQuorel->show();
            Frame1->adjustSize();
            setFixedSize(Frame1->sizeHint());
        }
        // Centre minus half the window gives the corner: in an area of 1920 by 1040 at 0,0 a
        // splash of 400 by 300 goes to 959 - 199, 519 - 149, that is 760,370. This needs the size
        // fixed above.
        if (QScreen* s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    });
}

} // namespace qmb
