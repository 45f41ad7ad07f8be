#include "core/ui/PathBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace qmb
{

namespace
{

/// The text a usual folder of sets takes in a box's font, with two
/// characters of air.
int UsualPathWidth(const QWidget* box)
{
    const QString usual = QStringLiteral("/home/username/Documents/Systems/North Campus/");
    return box->fontMetrics().horizontalAdvance(usual) + box->fontMetrics().averageCharWidth() * 2;
}

} // namespace

void MarkPathBox(QWidget* box, const char* shownEnd)
{
    if (box)
        box->setProperty(kPathBoxProperty, QString::fromLatin1(shownEnd));
}

void FitPathBox(QLineEdit* box)
{
    if (!box)
        return;
    MarkPathBox(box);
    box->setMinimumWidth(std::max(box->minimumWidth(), UsualPathWidth(box)));
}

void FitPathBox(QComboBox* box)
{
    if (!box)
        return;
    MarkPathBox(box);
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const int icon = box->isEditable() ? 0 : box->iconSize().width() + 4;
    const QSize text(UsualPathWidth(box) + icon, box->fontMetrics().height());
    box->setMinimumWidth(
        std::max(box->minimumWidth(), box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box).width()));
}

void FollowPath(QLineEdit* box)
{
    if (!box)
        return;
    FitPathBox(box);
    const auto follow = [box](const QString& text) {
        box->setToolTip(text);
        if (!box->hasFocus())
            box->setCursorPosition(0);
    };
    follow(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, follow);
}

} // namespace qmb
