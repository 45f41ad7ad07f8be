#include "core/ui/TextBoxRules.h"

#include "core/Cp1252.h"
#include "core/State.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QValidator>

namespace qmb
{

namespace
{

constexpr const char* kLeftOutMark = "actLeftOut";
/// Set on a box whose next change of text is the one that left characters out.
constexpr const char* kLeftOutOnNextChange = "qmbLeftOutOnNextChange";

/// The mark a box shows while its last edit left characters out: a warning
/// sign at its end, whose tip says what was left out. Any later change of
/// the box's text takes it away again.
QAction* leftOutMark(QLineEdit* box)
{
    if (auto* mark = box->findChild<QAction*>(QLatin1String(kLeftOutMark), Qt::FindDirectChildrenOnly))
        return mark;
    auto* mark = new QAction(box->style()->standardIcon(QStyle::SP_MessageBoxWarning), QString(), box);
    mark->setObjectName(QLatin1String(kLeftOutMark));
    mark->setToolTip(LeftOutText());
    mark->setVisible(false);
    box->addAction(mark, QLineEdit::TrailingPosition);
    QObject::connect(box, &QLineEdit::textChanged, mark, [box, mark] {
        const bool leftOut = box->property(kLeftOutOnNextChange).toBool();
        box->setProperty(kLeftOutOnNextChange, QVariant());
        mark->setVisible(leftOut);
    });
    return mark;
}

class CharacterValidator : public QValidator
{
  public:
    CharacterValidator(QObject* parent, std::function<bool(QChar)> allowed, bool compose = false)
        : QValidator(parent), allowed_(std::move(allowed)), compose_(compose)
    {
    }
    State validate(QString& input, int& pos) const override
    {
        if (compose_) {
            // Accents that came apart are put together on each side of the
            // cursor, so that it stays after what was put in.
            const QString before = input.left(pos).normalized(QString::NormalizationForm_C);
            input = before + input.mid(pos).normalized(QString::NormalizationForm_C);
            pos = int(before.size());
        }
        QString kept;
        int newPos = 0;
        for (int i = 0; i < input.size(); ++i)
            if (allowed_(input.at(i))) {
                kept += input.at(i);
                if (i < pos)
                    ++newPos;
            }
        input = kept;
        pos = newPos;
        return Acceptable;
    }

  private:
    std::function<bool(QChar)> allowed_;
    bool compose_ = false;
};

/// Text on its way into a controller-text box is cleaned before the box
/// takes it, so that what is dropped never takes a place of the box's
/// length; the user is told when something was left out.
class ControllerTextInlet : public QObject
{
  public:
    explicit ControllerTextInlet(QLineEdit* box) : QObject(box), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the events that bring text are looked at: the box is asked
        // nothing else, as it may be on its way out (a widget being
        // destroyed still sends its hide events through the filter).
        const QEvent::Type type = event->type();
        const bool bringsText = type == QEvent::KeyPress || type == QEvent::ContextMenu ||
                                type == QEvent::MouseButtonRelease || type == QEvent::Drop ||
                                type == QEvent::InputMethod;
        if (watched != box_ || !bringsText || box_->isReadOnly())
            return false;
        switch (type) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent*>(event));
        case QEvent::ContextMenu:
            return contextMenu(static_cast<QContextMenuEvent*>(event));
        case QEvent::MouseButtonRelease:
            return middleClick(static_cast<QMouseEvent*>(event));
        case QEvent::Drop:
            return drop(static_cast<QDropEvent*>(event));
        case QEvent::InputMethod:
            inputMethod(static_cast<QInputMethodEvent*>(event));
            return false;
        default:
            return false;
        }
    }

  private:
    void insert(const QString& incoming)
    {
        const ControllerTextInput in = CleanControllerText(incoming);
        if (!in.text.isEmpty() || box_->hasSelectedText())
            box_->insert(in.text);
        if (in.leftOut)
            TellLeftOut(box_);
    }

    bool keyPress(QKeyEvent* key)
    {
        if (key->matches(QKeySequence::Paste)) {
            insert(QApplication::clipboard()->text(QClipboard::Clipboard));
            return true;
        }
        // What the box would take as typed text: printable, without Ctrl.
        const QString typed = key->text();
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (typed.isEmpty() || (mods & Qt::ControlModifier) || !(typed.at(0).isPrint() || typed.at(0).isSurrogate()))
            return false;
        if (CleanControllerText(typed).text == typed)
            return false;
        insert(typed);
        return true;
    }

    bool contextMenu(QContextMenuEvent* event)
    {
        QMenu* menu = box_->createStandardContextMenu();
        if (!menu)
            return false;
        // The menu's Paste is the action the box's own paste hangs on (Qt
        // connects it by name or by member, depending on its version).
        for (QAction* action : menu->actions())
            if (QObject::disconnect(action, &QAction::triggered, box_, &QLineEdit::paste) ||
                QObject::disconnect(action, SIGNAL(triggered()), box_, SLOT(paste())))
                connect(action, &QAction::triggered, this,
                        [this] { insert(QApplication::clipboard()->text(QClipboard::Clipboard)); });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return true;
    }

    bool middleClick(QMouseEvent* event)
    {
        if (event->button() != Qt::MiddleButton || !QApplication::clipboard()->supportsSelection())
            return false;
        box_->deselect();
        insert(QApplication::clipboard()->text(QClipboard::Selection));
        return true;
    }

    bool drop(QDropEvent* event)
    {
        if (!event->mimeData() || !event->mimeData()->hasText())
            return false;
        const QString text = event->mimeData()->text();
        const ControllerTextInput in = CleanControllerText(text);
        if (in.text == text)
            return false;
        // The box drops the cleaned text where the original would have gone.
        QMimeData cleaned;
        cleaned.setText(in.text);
        QDropEvent copy(event->position(), event->possibleActions(), &cleaned, event->buttons(), event->modifiers());
        copy.setDropAction(event->dropAction());
        QApplication::sendEvent(box_, &copy);
        event->setDropAction(copy.dropAction());
        event->setAccepted(copy.isAccepted());
        if (in.leftOut)
            TellLeftOut(box_);
        return true;
    }

    void inputMethod(QInputMethodEvent* event)
    {
        const QString commit = event->commitString();
        if (commit.isEmpty())
            return;
        const ControllerTextInput in = CleanControllerText(commit);
        if (in.text == commit)
            return;
        event->setCommitString(in.text, event->replacementStart(), event->replacementLength());
        if (!in.leftOut)
            return;
        if (in.text.isEmpty()) {
            TellLeftOut(box_);
            return;
        }
        // The box takes the cleaned text after this: that change is marked.
        leftOutMark(box_);
        box_->setProperty(kLeftOutOnNextChange, true);
    }

    QLineEdit* box_;
};

} // namespace

const QString& LeftOutText()
{
    static const QString text = QStringLiteral("Characters the controller cannot store were left out.");
    return text;
}

void TellLeftOut(QLineEdit* box)
{
    // Said at the box it concerns, and no longer once the box's text changes
    // again; a box not shown (a grid's editor not yet opened) leaves it to
    // the status line.
    if (box && box->isVisible())
        leftOutMark(box)->setVisible(true);
    else
        ShowStatus(LeftOutText());
}

bool ShowsLeftOut(const QLineEdit* box)
{
    const auto* mark = box ? box->findChild<QAction*>(QLatin1String(kLeftOutMark), Qt::FindDirectChildrenOnly)
                           : nullptr;
    return mark && mark->isVisible();
}

void KeepCharacters(QLineEdit* box, std::function<bool(QChar)> allowed)
{
    box->setValidator(new CharacterValidator(box, std::move(allowed)));
}

namespace
{
constexpr const char* kControllerTextProperty = "qmbControllerText";
} // namespace

bool TakesControllerText(const QLineEdit* box)
{
    return box && box->property(kControllerTextProperty).toBool();
}

void TakeControllerText(QLineEdit* box)
{
    box->setProperty(kControllerTextProperty, true);
    box->setValidator(new CharacterValidator(box, ControllerTextChar, true));
    box->installEventFilter(new ControllerTextInlet(box));
}

} // namespace qmb
