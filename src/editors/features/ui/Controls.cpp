#include "editors/features/ui/Controls.h"

#include "core/Utility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

namespace qmb
{

namespace
{

class DigitKeyFilter : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            if (t.size() == 1 && t.at(0).unicode() >= 0x20) {
                auto key = std::int16_t(t.at(0).unicode());
                Allow_digits_only(key);
                if (key == 0)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

class FocusHook : public QObject
{
  public:
    FocusHook(QObject* parent, std::function<void()> in, std::function<void()> out)
        : QObject(parent), in_(std::move(in)), out_(std::move(out))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && in_)
            in_();
        else if (event->type() == QEvent::FocusOut && out_)
            out_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> in_;
    std::function<void()> out_;
};

class CharacterValidator : public QValidator
{
  public:
    CharacterValidator(QObject* parent, std::function<bool(QChar)> allowed)
        : QValidator(parent), allowed_(std::move(allowed))
    {
    }
    State validate(QString& input, int& pos) const override
    {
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
};

} // namespace

QLabel* NamedLabel(QWidget* parent, const char* name, const char* caption)
{
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QComboBox* NamedList(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(false);
    return c;
}

QCheckBox* NamedCheck(QWidget* parent, const char* name, const char* caption)
{
    auto* c = new QCheckBox(QString::fromUtf8(caption), parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setLayoutDirection(Qt::RightToLeft); // caption first, box on the right
    return c;
}

QGroupBox* NamedFrame(QWidget* parent, const char* name, const char* caption)
{
    auto* g = new QGroupBox(QString::fromUtf8(caption), parent);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

QLineEdit* NamedText(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

void DigitKeysOnly(QLineEdit* box)
{
    box->installEventFilter(new DigitKeyFilter(box));
}

void WatchFocus(QLineEdit* box, std::function<void()> gotFocus, std::function<void()> lostFocus)
{
    box->installEventFilter(new FocusHook(box, std::move(gotFocus), std::move(lostFocus)));
}

void KeepCharacters(QLineEdit* box, std::function<bool(QChar)> allowed)
{
    box->setValidator(new CharacterValidator(box, std::move(allowed)));
}

} // namespace qmb
