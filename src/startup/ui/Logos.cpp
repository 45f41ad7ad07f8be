#include "startup/ui/Logos.h"

#include "core/Paths.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QtEndian>
#include <cstring>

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

const LogoLook* const kLooks[] = {&kQuorel, &kTessaly, &kORV, &kThreadle};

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

// An image, not a pixmap: its pixels are what the build writes to the files.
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

// The build draws each picture once, into a shared file of the program that
// a start window reads as it is into its image: no drawing, no fonts and no
// decoding. The file: a magic, the width and height (32 bits each,
// little-endian), then the rows of 32-bit pixels as a little-endian machine
// keeps them.
constexpr char kPictureMagic[8] = {'Q', 'M', 'B', 'P', 'I', 'C', '1', '\0'};
constexpr qsizetype kPictureHeader = 16;

QString pictureFile(const LogoLook& look)
{
    return QString::fromLatin1(look.objectName) + QStringLiteral(".pic");
}

/// The shipped picture of a look, read straight into the image's pixels;
/// null when there is none, or when it is not whole or not of the look's
/// size (the picture is drawn then).
QImage shippedPicture(const LogoLook& look)
{
    if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return QImage();
    QFile file(InstallFile(pictureFile(look)));
    const qsizetype bytes = qsizetype(look.size.width()) * look.size.height() * 4;
    uchar header[kPictureHeader];
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() != kPictureHeader + bytes ||
        file.read(reinterpret_cast<char*>(header), kPictureHeader) != kPictureHeader ||
        std::memcmp(header, kPictureMagic, sizeof kPictureMagic) != 0 ||
        qFromLittleEndian<quint32>(header + 8) != quint32(look.size.width()) ||
        qFromLittleEndian<quint32>(header + 12) != quint32(look.size.height()))
        return QImage();
    QImage image(look.size, QImage::Format_RGB32);
    // Rows of a 32-bit image follow each other without padding.
    if (image.isNull() || image.sizeInBytes() != bytes ||
        file.read(reinterpret_cast<char*>(image.bits()), bytes) != bytes)
        return QImage();
    return image;
}

/// The picture of a look: the shipped one, or drawn.
QImage makeLogo(const LogoLook& look)
{
    QImage shipped = shippedPicture(look);
    return shipped.isNull() ? drawLogo(look) : shipped;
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
            picture_ = makeLogo(look_);
        // Drawn smaller where the window has too little room for it.
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), picture_);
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

bool WriteLogoPictures(const QString& folder, QString* why)
{
    for (const LogoLook* look : kLooks) {
        const QImage image = drawLogo(*look).convertToFormat(QImage::Format_RGB32);
        QByteArray bytes(kPictureMagic, sizeof kPictureMagic);
        bytes.resize(kPictureHeader);
        qToLittleEndian<quint32>(quint32(image.width()), bytes.data() + 8);
        qToLittleEndian<quint32>(quint32(image.height()), bytes.data() + 12);
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                char le[4];
                qToLittleEndian<quint32>(row[x], le);
                bytes.append(le, 4);
            }
        }
        QFile file(folder + QLatin1Char('/') + pictureFile(*look));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush()) {
            if (why)
                *why = file.fileName() + QStringLiteral(": ") + file.errorString();
            return false;
        }
    }
    return true;
}

} // namespace qmb
