#include "core/ui/FocusWatch.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include <typeindex>
#include <typeinfo>
#include <vector>

namespace qmb
{

namespace
{

/// A focus change that comes from another window (a message box, a menu)
/// is no visit of the box and no leave.
bool WithinWindow(Qt::FocusReason reason)
{
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

class FocusWatcher : public QObject
{
  public:
    FocusWatcher(QWidget* box, std::function<void()> gotFocus, std::function<void()> lostFocus)
        : QObject(box), box_(box), gotFocus_(std::move(gotFocus)), lostFocus_(std::move(lostFocus))
    {
        RecordHolders();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_)
            return QObject::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::Show:
            // Shown, the box sits in its finished window.
            RecordHolders();
            break;
        case QEvent::FocusIn: {
            // Coming back from another window to the box that had the focus
            // is no new visit; the first focus of a window that opens is.
            const bool back = inside_ && !WithinWindow(static_cast<QFocusEvent*>(event)->reason());
            inside_ = true;
            if (!back && gotFocus_ && HoldersWhole())
                gotFocus_();
            break;
        }
        case QEvent::FocusOut:
            if (WithinWindow(static_cast<QFocusEvent*>(event)->reason())) {
                inside_ = false;
                if (lostFocus_ && HoldersWhole())
                    lostFocus_();
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    /// Notes the class of the box and of every object that holds it.
    void RecordHolders()
    {
        holders_.clear();
        for (QObject* o = box_; o; o = o->parent())
            holders_.push_back({o, std::type_index(typeid(*o))});
    }
    /// False once the box or anything noted as holding it has begun to be
    /// destroyed: while its destructors run, an object is of the class whose
    /// destructor is running, no longer of the class it was noted with.
    bool HoldersWhole() const
    {
        for (const QObject* o = box_; o; o = o->parent())
            for (const auto& [holder, type] : holders_)
                if (holder.data() == o && std::type_index(typeid(*o)) != type)
                    return false;
        return true;
    }

    struct Holder {
        QPointer<QObject> object;
        std::type_index type;
    };

    /// The box as a QObject, taken while it was whole: on its way out it is
    /// no longer of its own class.
    QObject* box_;
    std::vector<Holder> holders_;
    bool inside_ = false; ///< the box holds the focus of its window
    std::function<void()> gotFocus_;
    std::function<void()> lostFocus_;
};

} // namespace

void WatchFocus(QWidget* box, std::function<void()> gotFocus, std::function<void()> lostFocus)
{
    box->installEventFilter(new FocusWatcher(box, std::move(gotFocus), std::move(lostFocus)));
}

} // namespace qmb
