#include "support/FolderWindowCheck.h"

#include "shell/ui/FolderPicker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVariant>
#include <QWidget>

namespace qmb::test
{

namespace
{

QString Clean(const QString& path)
{
    return path.trimmed().isEmpty() ? QString() : QDir::cleanPath(QDir::fromNativeSeparators(path.trimmed()));
}

/// The folder the list shows: as it tells it, else as its folders tell it
/// ("" where it shows none).
QString Listed(const QListWidget* list)
{
    const QVariant told = list->property(kListedFolderProperty);
    if (told.isValid())
        return Clean(told.toString());
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() != QLatin1String(".."))
            return Clean(QFileInfo(list->item(i)->data(Qt::UserRole).toString()).path());
    return QString();
}

/// Where the box and the list part: the box names the folder the list
/// shows, or a folder not there (yet) in the folder the list shows.
QString Parting(const QLineEdit* box, const QListWidget* list)
{
    const QString typed = Clean(box->text());
    const QString listed = Listed(list);
    if (typed == listed)
        return QString();
    if (!QFileInfo::exists(typed) && Clean(QFileInfo(typed).path()) == listed)
        return QString();
    return QStringLiteral("the path box shows %1, the folder list %2").arg(typed, listed);
}

void LeaveByTab(QLineEdit* box)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &out);
}

} // namespace

QStringList FolderListFaults(QWidget* window)
{
    QStringList faults;
    if (!window)
        return faults;
    if (window->objectName() == QLatin1String("frmNewFolder")) {
        // Made where the list of the window that opened it stands.
        const auto* location = window->findChild<QLineEdit*>(QStringLiteral("txtLoc"));
        const QWidget* owner = window->parentWidget();
        const auto* list = owner ? owner->findChild<QListWidget*>(QStringLiteral("Dir1")) : nullptr;
        if (location && list && Clean(QFileInfo(Clean(location->text())).path()) != Listed(list))
            faults << QStringLiteral("the new folder %1 is made outside the folder the list shows, %2")
                          .arg(Clean(location->text()), Listed(list));
        return faults;
    }
    auto* list = window->findChild<QListWidget*>(QStringLiteral("Dir1"));
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtPath"));
    if (!list || !box)
        return faults;
    if (const QString p = Parting(box, list); !p.isEmpty())
        faults << QStringLiteral("as it stands: ") + p;

    // Another folder to type: the one above, else one inside.
    QString other;
    for (int i = 0; i < list->count() && other.isEmpty(); ++i)
        other = list->item(i)->data(Qt::UserRole).toString();
    if (other.isEmpty() || !QFileInfo(other).isDir())
        return faults;
    other = Clean(other) + QLatin1Char('/');
    const QString before = box->text();

    box->setText(other);
    LeaveByTab(box);
    if (Listed(list) != Clean(other))
        faults << QStringLiteral("a folder typed and left by Tab: ") + Parting(box, list);
    box->setText(before);
    LeaveByTab(box);

    box->setText(other);
    QTest::keyClick(box, Qt::Key_Return);
    if (!window->isVisible())
        faults << QStringLiteral("Enter in the path box closed the window");
    else if (Listed(list) != Clean(other))
        faults << QStringLiteral("a folder typed and Enter pressed: ") + Parting(box, list);
    if (window->isVisible()) {
        box->setText(before);
        LeaveByTab(box);
        if (const QString p = Parting(box, list); !p.isEmpty())
            faults << QStringLiteral("put back as it stood: ") + p;
    }
    return faults;
}

} // namespace qmb::test
