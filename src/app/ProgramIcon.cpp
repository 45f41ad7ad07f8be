/*
 * Draws a small picture with QPainter and serves it through a QIcon engine that keeps one pixmap
 * per side length. A request reaches pixmap(), which reduces the size to a square, looks it up in
 * drawn_ and calls drawIcon() on a miss. Mode and state are ignored, so a disabled icon looks like
 * a normal one.
 */
#include "app/ProgramIcon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QHash>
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
    // All coordinates below lie in a 64 by 64 square; at 16 pixels the factor is 0.25.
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
    // Angles are in sixteenths of a degree: from -50 degrees through 100, so the arc opens evenly
    // around the right-hand side.
    p.drawArc(QRectF(36, 18, 14, 20), -50 * 16, 100 * 16);
    p.drawArc(QRectF(38, 12, 20, 32), -50 * 16, 100 * 16);
    return pm;
}
} // namespace

namespace
{
const QList<QSize>& iconSizes()
{
    static const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    return sizes;
}

/// Draws a size the first time something asks for it: the program sets its
/// icon before its first window, and drawing every size there would hold
/// the start up for nothing.
class ProgramIconEngine : public QIconEngine
{
  public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // At least 1, since a pixmap without area is null and would be drawn anew at each request.
        const int side = qMax(1, qMin(size.width(), size.height()));
        // The lookup inserts a null pixmap for a new side, and the reference lets the drawing fill
        // that entry.
        QPixmap& drawn = drawn_[side];
        if (drawn.isNull())
            drawn = drawIcon(side);
        return drawn;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return iconSizes(); }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }
    QString key() const override { return QStringLiteral("qmbProgramIcon"); }

  private:
    QHash<int, QPixmap> drawn_;
};
} // namespace

QIcon ProgramIcon()
{
    // The QIcon takes ownership of the engine.
    return QIcon(new ProgramIconEngine);
}

} // namespace qmb
