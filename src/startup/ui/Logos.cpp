#include "startup/ui/Logos.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <condition_variable>
#include <mutex>

namespace qmb {

namespace {

/// What one picture shows: its name in its colour, in a frame of that colour.
struct LogoLook {
    const char* objectName;
    const char* name;
    QColor colour;
    QSize size;
};

const LogoLook kQuorel{"imgQuorel", "Quorel", QColor(0, 70, 140), {160, 80}};
const LogoLook kTessaly{"imgTessaly", "Tessaly", QColor(150, 20, 40), {420, 240}};
const LogoLook kORV{"imgORV", "ORV", QColor(20, 110, 60), {420, 240}};
const LogoLook kThreadle{"imgThreadle", "Threadle", QColor(90, 40, 140), {420, 240}};

const LogoLook& lookOfType(int sysType)
{
    switch (sysType) {
    case 4:
        return kTessaly;
    case 3:
        return kThreadle;
    case 6:
        return kORV;
    default:
        return kQuorel;
    }
}

// An image, not a pixmap, so that it can be drawn on any thread.
QImage drawLogo(const LogoLook& look)
{
    QImage image(look.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(look.colour, 4));
    p.drawRoundedRect(QRectF(8, 8, look.size.width() - 16, look.size.height() - 16), 18, 18);
    QFont f = p.font();
    f.setPointSize(look.size.height() / 6);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QString::fromLatin1(look.name));
    return image;
}

/// The pictures drawn ahead of their windows (PrepareLogo), and those being
/// drawn: a window that needs one of them waits for it rather than drawing
/// it a second time.
struct DrawnLogos {
    std::mutex lock;
    std::condition_variable drawn;
    QHash<const LogoLook*, QImage> images;
    QSet<const LogoLook*> drawing;
};

DrawnLogos& drawnLogos()
{
    static DrawnLogos drawn;
    return drawn;
}

QImage logoImage(const LogoLook& look)
{
    {
        DrawnLogos& drawn = drawnLogos();
        std::unique_lock<std::mutex> guard(drawn.lock);
        drawn.drawn.wait(guard, [&] { return !drawn.drawing.contains(&look); });
        if (const auto it = drawn.images.constFind(&look); it != drawn.images.cend())
            return *it;
    }
    return drawLogo(look);
}

/// A logo label draws its picture the first time it is painted: a start
/// window shows one of the four, and drawing the others would only delay it.
class LogoLabel : public QLabel
{
  public:
    LogoLabel(QWidget* parent, const LogoLook& look) : QLabel(parent), look_(look)
    {
        setObjectName(QString::fromLatin1(look.objectName));
        resize(look.size);
        hide();
    }
    QSize sizeHint() const override { return look_.size; }
    QSize minimumSizeHint() const override { return look_.size; }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        if (picture_.isNull())
            picture_ = logoImage(look_);
        QPainter(this).drawImage(0, 0, picture_);
    }

  private:
    const LogoLook& look_;
    QImage picture_;
};

} // namespace

void LogoSet::create(QWidget* parent)
{
    imgQuorel = new LogoLabel(parent, kQuorel);
    imgTessaly = new LogoLabel(parent, kTessaly);
    imgORV = new LogoLabel(parent, kORV);
    imgThreadle = new LogoLabel(parent, kThreadle);
}

QLabel* LogoSet::forType(int sysType) const
{
    const LogoLook& look = lookOfType(sysType);
    if (&look == &kTessaly)
        return imgTessaly;
    if (&look == &kThreadle)
        return imgThreadle;
    if (&look == &kORV)
        return imgORV;
    return imgQuorel;
}

void LogoSet::hideAll()
{
    for (QLabel* l : {imgQuorel, imgTessaly, imgORV, imgThreadle})
        if (l)
            l->hide();
}

bool LogoOnWhite(int sysType) { return sysType == 3 || sysType == 4 || sysType == 6; }

void PrepareLogo(int sysType)
{
    const LogoLook& look = lookOfType(sysType);
    DrawnLogos& drawn = drawnLogos();
    {
        const std::lock_guard<std::mutex> guard(drawn.lock);
        if (drawn.images.contains(&look) || drawn.drawing.contains(&look))
            return;
        drawn.drawing.insert(&look);
    }
    QImage image = drawLogo(look);
    {
        const std::lock_guard<std::mutex> guard(drawn.lock);
        drawn.images.insert(&look, std::move(image));
        drawn.drawing.remove(&look);
    }
    drawn.drawn.notify_all();
}

} // namespace qmb
