/*
 * Builds the number boxes, bars, colours and icons that calendar windows are made of, and wires a
 * month box and a day box to one shared bar. The wiring passes focus, edits and bar steps to a
 * clsDateTime. The caller's field variable remembers which of the two boxes the bar belongs to.
 */
#include "editors/calendar/ui/CalendarWidgets.h"

#include "core/DateTimeFields.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/clsDateTime.h"
#include "editors/calendar/CalendarClock.h"

#include <QFont>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace qmb
{

QLineEdit* DateBox(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(name);
    b->setMaxLength(2);
    FitDigitBox(b, 2, 32);
    b->setAlignment(Qt::AlignCenter);
    return b;
}

QScrollBar* SpinBar(QWidget* parent, const QString& name)
{
    auto* bar = new SpinArrows(parent);
    bar->setObjectName(name);
    bar->setFocusPolicy(Qt::TabFocus);
    bar->setFixedHeight(28);
    bar->setPageStep(1);
    return bar;
}

QColor BgrColor(std::uint32_t bgr)
{
    // The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255. Bits above the lower 24
    // are ignored.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QIcon CalendarButtonIcon()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::darkGray);
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(192, 0, 0));
    p.setPen(Qt::black);
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return QIcon(pm);
}

QIcon DayBarIcon(const QString& key)
{
    // Pictures are kept for the rest of the run, so a repeated key skips the drawing.
    static QHash<QString, QIcon> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The prefix picks the fill and the last character is the letter drawn: GreenM gives an M on
    // green. A key with neither prefix gets no fill.
    if (key.startsWith(QLatin1String("Green")))
        p.setBrush(QColor(0, 176, 80));
    else if (key.startsWith(QLatin1String("Yellow")))
        p.setBrush(QColor(255, 230, 0));
    else
        p.setBrush(Qt::NoBrush);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(1, 1, 18, 18, 4, 4);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, key.right(1));
    // Painting must end before the pixmap is handed to the icon.
    p.end();
    const QIcon icon(pm);
    cache.insert(key, icon);
    return icon;
}

// The lambdas keep raw pointers, so dt and the storage behind field must live as long as the boxes
// and the bar.
void WatchMonthDay(QObject* window, clsDateTime* dt, QLineEdit* month, QLineEdit* day, QScrollBar* bar,
                   std::int16_t* field, std::function<void()> changed)
{
    clsDateTime::WatchField(
        month,
        [dt, month, bar, field] {
            *field = kFieldMonth;
            dt->txtGotFocus(month, bar, kFieldMonth, 0, 0);
        },
        [dt, month, bar] { dt->txtLostFocus(month, bar); });
    clsDateTime::WatchField(
        day,
        [dt, month, day, bar, field] {
            *field = kFieldDay;
            // An empty or non-numeric month reads as 0. The pair has no year box, so the current
            // year is used.
            dt->txtGotFocus(day, bar, kFieldDay, std::int16_t(month->text().toInt()),
                            std::int16_t(CalendarToday().year()));
        },
        [dt, day, bar] { dt->txtLostFocus(day, bar); });
    QObject::connect(month, &QLineEdit::textChanged, window, [dt, month, day, bar, changed] {
        dt->txtChange(month, bar, day);
        changed();
    });
    QObject::connect(day, &QLineEdit::textChanged, window, [dt, day, bar, changed] {
        dt->txtChange(day, bar, day);
        changed();
    });
    QObject::connect(bar, &QScrollBar::valueChanged, window, [dt, month, day, bar, field] {
        // dt may have served another row since, so this row's field is put back before the step is
        // applied.
        dt->SetCurrentField(*field);
        const int kind = dt->GetCurrentField();
        if (kind == kFieldMonth)
            dt->VS_Change(month, bar);
        else if (kind == kFieldDay)
            dt->VS_Change(day, bar);
    });
}

} // namespace qmb
