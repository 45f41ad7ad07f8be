/*
 * Looks through a window's disabled text boxes and reports each whose shown text is shorter than
 * its whole text, unless its tooltip holds that text.
 */
#include "support/WholeNameCheck.h"

#include "core/ui/PathBox.h"
#include "support/LayoutCheck.h"

#include <QLineEdit>
#include <QWidget>

namespace qmb::test
{

QStringList CutNameFaults(QWidget* window)
{
    QStringList faults;
    if (!window)
        return faults;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(window) || box->isEnabled() || box->echoMode() != QLineEdit::Normal ||
            box->property(kPathBoxProperty).isValid() || box->text().isEmpty())
            continue;
        const QString shown = ShownText(box);
        // The tooltip must equal the text exactly; one that merely contains the name does not
        // count.
        if (shown == box->displayText() || box->toolTip() == box->text())
            continue;
        faults << QStringLiteral("%1 shows \"%2\" of \"%3\" and cannot be scrolled, with no tooltip of it")
                      .arg(WidgetPath(box, window), shown, box->text());
    }
    return faults;
}

} // namespace qmb::test
