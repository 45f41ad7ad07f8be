#include "startup/ui/Logos.h"

#include <QFont>
#include <QLabel>
#include <QPainter>

namespace qmb {

namespace {
QPixmap drawLogo(const QString& name, const QColor& colour, QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 4));
    p.drawRoundedRect(QRectF(8, 8, size.width() - 16, size.height() - 16), 18, 18);
    QFont f = p.font();
    f.setPointSize(size.height() / 6);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, name);
    return pm;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QPixmap& pm)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->resize(pm.size());
    l->hide();
    return l;
}
} // namespace

void LogoSet::create(QWidget* parent)
{
    imgQuorel = makeLabel(parent, "imgQuorel", drawLogo(QStringLiteral("Quorel"), QColor(0, 70, 140), {160, 80}));
    imgTessaly = makeLabel(parent, "imgTessaly", drawLogo(QStringLiteral("Tessaly"), QColor(150, 20, 40), {420, 240}));
    imgORV = makeLabel(parent, "imgORV", drawLogo(QStringLiteral("ORV"), QColor(20, 110, 60), {420, 240}));
    imgThreadle = makeLabel(parent, "imgThreadle", drawLogo(QStringLiteral("Threadle"), QColor(90, 40, 140), {420, 240}));
}

QLabel* LogoSet::forType(int sysType) const
{
    switch (sysType) {
    case 4:
        return imgTessaly;
    case 3:
        return imgThreadle;
    case 6:
        return imgORV;
    default:
        return imgQuorel;
    }
}

void LogoSet::hideAll()
{
    for (QLabel* l : {imgQuorel, imgTessaly, imgORV, imgThreadle})
        if (l)
            l->hide();
}

bool LogoOnWhite(int sysType) { return sysType == 3 || sysType == 4 || sysType == 6; }

} // namespace qmb
