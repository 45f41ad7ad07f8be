#include "app/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qmb
{

namespace
{
QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // Tile.
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x2f, 0x7f, 0xd0));
    tile.setColorAt(1, QColor(0x1a, 0x4a, 0x8a));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // Bell.
    QPainterPath bell;
    bell.moveTo(14, 44);
    bell.cubicTo(18, 40, 18, 34, 18, 28);
    bell.cubicTo(18, 18, 24, 13, 28, 13);
    bell.cubicTo(32, 13, 38, 18, 38, 28);
    bell.cubicTo(38, 34, 38, 40, 42, 44);
    bell.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(bell);
    p.drawEllipse(QPointF(28, 48), 4, 4);
    p.drawEllipse(QPointF(28, 11), 2.5, 2.5);

    // Sound waves.
    QPen wave(Qt::white, 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(36, 18, 14, 20), -50 * 16, 100 * 16);
    p.drawArc(QRectF(38, 12, 20, 32), -50 * 16, 100 * 16);
    return pm;
}
} // namespace

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace qmb
