#pragma once
// The two dialogs that tell the user a new dialled code breaks the rule
// that no code may begin another: one for a clash with other stations'
// codes, which asks whether to take the code from them, and one for a clash
// with admin stations, which only informs.
#include "core/Stations.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace qmb
{

/// The list line of one clash: the number right-aligned in 3 characters, a
/// tab, the code.
QString ConflictLine(const ArchConflict& conflict);

/// The part both dialogs share: the edited row, the list of clashes.
class ConflictDialog : public QDialog
{
  public:
    /// Empties the list and adds one line per record 0 to count - 1; the
    /// list keeps its lines in text order.
    void InitConflicts(const std::vector<ArchConflict>& list, int count);
    QLabel* lblStation = nullptr;
    QLabel* lblArchnum = nullptr;
    QListWidget* lstConflict = nullptr;

  protected:
    ConflictDialog(QWidget* parent, const char* name, const QString& title, const QString& top, const QString& closing);
    QWidget* buttonRow = nullptr;
};

/// "Arch Number Conflicts": Yes keeps the new code, No (the default) does not.
class frmStnConflicts : public ConflictDialog
{
  public:
    explicit frmStnConflicts(QWidget* parent = nullptr);
    /// True after Yes; false after No or any other way of closing.
    bool ConflictResp = false;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdNo = nullptr;
};

/// "Admin Arch Conflicts": informs, one OK button.
class frmAdminConflicts : public ConflictDialog
{
  public:
    explicit frmAdminConflicts(QWidget* parent = nullptr);
    QPushButton* cmdOK = nullptr;
};

} // namespace qmb
