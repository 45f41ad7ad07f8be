#pragma once
// The splash window shown while the program prepares its main window.
#include "startup/ui/Logos.h"

#include <QWidget>

class QFrame;
class QLabel;

namespace qmb {

class frmIntro : public QWidget {
public:
    explicit frmIntro(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLabel* lblProdName = nullptr;
    QLabel* lblToolName = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblCopyLabel = nullptr;
    QLabel* lblCopyright = nullptr;
    LogoSet logos;
};

} // namespace qmb
