#include "support/WindowClosing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

namespace qmb::test
{

namespace
{

/// Lets the event loop lay out what was shown and delete what was closed.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// While it lives, closes any modal window that comes up and notes its
/// name: opening and closing an unedited window brings up none, and one
/// left up would hold the walk in its exec() for good.
class ModalGuard
{
  public:
    explicit ModalGuard(QStringList& faults) : faults_(faults)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            faults_ << w->objectName() + QStringLiteral(" came up");
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        });
        timer_.start();
    }

  private:
    QStringList& faults_;
    QTimer timer_;
};

QMdiArea* areaOf(QMainWindow& main)
{
    return main.findChild<QMdiArea*>();
}

/// The frames on show that hold a window of that name.
QList<QMdiSubWindow*> framesOf(QMainWindow& main, const QString& name)
{
    QList<QMdiSubWindow*> out;
    if (QMdiArea* area = areaOf(main))
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
            if (!sub->isHidden() && sub->widget() && sub->widget()->objectName() == name)
                out << sub;
    return out;
}

/// The menu item that opens the window again. The configuration window also
/// comes up after commands that open or convert a configuration (File >
/// Open, Convert Files); it opens again from its own command.
QString reopeningItem(const WalkStep& step)
{
    if (step.name == QLatin1String("frmSystemConfig"))
        return QStringLiteral("mnuSystemConfig");
    return step.item;
}

} // namespace

QStringList ClosingButtons(const QWidget* window)
{
    static const QStringList names = {QStringLiteral("cmdOK"), QStringLiteral("cmdCancel"), QStringLiteral("cmdClose")};
    QStringList out;
    if (!window)
        return out;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        const QString name = b->objectName();
        const bool closes = std::any_of(names.begin(), names.end(),
                                        [&](const QString& n) { return name.compare(n, Qt::CaseInsensitive) == 0; });
        if (closes && b->isVisibleTo(window) && b->isEnabled() && !out.contains(name))
            out << name;
    }
    return out;
}

QStringList WindowMenuTitles(QMainWindow& main)
{
    QStringList titles;
    auto* menu = main.findChild<QMenu*>(QStringLiteral("mnuWindow"));
    if (!menu)
        return titles;
    // The menu fills in its list of windows as it opens.
    Q_EMIT menu->aboutToShow();
    bool listed = false;
    static const QRegularExpression number(QStringLiteral("^&\\d+ "));
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("mnuWindowListBar")) {
            listed = true;
            continue;
        }
        if (listed && !a->isSeparator())
            titles << QString(a->text()).remove(number);
    }
    return titles;
}

QStringList FrameFaults(QMainWindow& main, const QString& gone)
{
    QStringList faults;
    QMdiArea* area = areaOf(main);
    if (!area)
        return faults;
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden())
            continue;
        QWidget* w = sub->widget();
        // A minimised frame hides its window itself.
        if (!w || (w->isHidden() && !sub->isMinimized() && !sub->isShaded()))
            faults << QStringLiteral("an empty frame \"%1\" is left").arg(sub->windowTitle());
        else if (!gone.isEmpty() && w->objectName() == gone)
            faults << QStringLiteral("the frame of %1 is still there").arg(gone);
    }
    QStringList seen;
    for (const QString& title : WindowMenuTitles(main)) {
        if (seen.contains(title))
            faults << QStringLiteral("the Window menu lists \"%1\" twice").arg(title);
        seen << title;
    }
    return faults;
}

std::vector<WalkResult> CloseEveryWay(QMainWindow& main, const WalkStep& step, const ClosingJudge& judge)
{
    std::vector<WalkResult> results;
    auto start = [&](const QString& way) {
        WalkResult r;
        r.name = step.name;
        r.screen = way;
        r.format = step.format;
        r.item = step.item;
        return r;
    };

    // The close by the frame has just been done by the walk.
    WalkResult byFrame = start(QStringLiteral("closed by its frame"));
    settle();
    byFrame.errors << FrameFaults(main, step.name);
    results.push_back(byFrame);

    auto* action = main.findChild<QAction*>(reopeningItem(step));
    QStringList buttons;
    for (int i = 0;; ++i) {
        if (i > 0 && i >= buttons.size())
            break;
        if (judge.begin)
            judge.begin();
        QStringList faults;
        QWidget* window = nullptr;
        {
            ModalGuard guard(faults);
            if (action && action->isEnabled())
                action->trigger();
            settle();
            const QList<QMdiSubWindow*> frames = framesOf(main, step.name);
            if (frames.size() > 1)
                faults << QStringLiteral("%1 opened again shows %2 frames").arg(step.name).arg(frames.size());
            window = frames.isEmpty() ? nullptr : frames.back()->widget();
        }
        if (i == 0)
            buttons = ClosingButtons(window);
        if (buttons.isEmpty()) {
            // Nothing to press: the window (if it opened) goes as it came.
            if (window)
                if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                    sub->close();
            settle();
            if (!window) {
                WalkResult r = start(QStringLiteral("opened again"));
                r.errors << QStringLiteral("%1 did not open again by %2").arg(step.name, reopeningItem(step));
                r.errors << faults;
                results.push_back(r);
            }
            break;
        }
        WalkResult r = start(QStringLiteral("closed by ") + buttons[i]);
        if (!window) {
            r.errors << QStringLiteral("%1 did not open again by %2").arg(step.name, reopeningItem(step));
        } else if (auto* b = window->findChild<QAbstractButton*>(buttons[i]); b && b->isEnabled()) {
            ModalGuard guard(faults);
            b->click();
            settle();
        } else {
            r.errors << QStringLiteral("%1 opened again has no %2 to press").arg(step.name, buttons[i]);
        }
        r.errors << faults << FrameFaults(main, step.name);
        if (judge.end) {
            WalkResult judged = start(r.screen);
            judge.end(judged);
            r.changed = judged.changed;
            r.written = judged.written;
            r.asked = judged.asked;
            r.questions = judged.questions;
            r.errors << judged.errors;
        }
        results.push_back(r);
        // Whatever stayed up goes, so that the next way starts from none.
        for (QMdiSubWindow* sub : framesOf(main, step.name))
            sub->close();
        settle();
    }
    return results;
}

} // namespace qmb::test
