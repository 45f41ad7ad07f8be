#include "core/ui/TextBoxRules.h"

#include "core/Cp1252.h"

#include <QLineEdit>
#include <QValidator>

namespace qmb
{

namespace
{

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

void KeepCharacters(QLineEdit* box, std::function<bool(QChar)> allowed)
{
    box->setValidator(new CharacterValidator(box, std::move(allowed)));
}

void TakeControllerText(QLineEdit* box)
{
    KeepCharacters(box, ControllerTextChar);
}

} // namespace qmb
