/*
 * Shows a small window while a direct connection is tried and remembers whether the user wants to
 * stop. It is shown by its constructor without an event loop of its own, so the connecting code
 * runs on and asks Cancelled() between its steps. The window goes away when its owner destroys it,
 * not when Cancel is pressed.
 */
#include "connect/ui/DirectConnectProgress.h"

#include "core/State.h"
#include "core/ui/WindowUtil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

DirectConnectProgress::DirectConnectProgress()
{
    setObjectName(QStringLiteral("frmDirectConnecting"));
    setWindowTitle(Ctx().build.ToolTitle);
    setWindowModality(Qt::ApplicationModal);
    lblStatus = new QLabel(QStringLiteral("Connecting Directly to System..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    barProgress = new QProgressBar(this);
    barProgress->setObjectName(QStringLiteral("barProgress"));
    barProgress->setRange(0, 0); // no known length: a moving bar
    barProgress->setTextVisible(false);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    layout->addWidget(barProgress);
    // Room the window has over lies under the progress, above the button.
    layout->addStretch(1);
    layout->addLayout(buttons);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    setMinimumWidth(lblStatus->sizeHint().width() + 80);
    UseOwnerIcon(this);
    FitToScreen(this);
    show();
}

DirectConnectProgress::~DirectConnectProgress() = default;

// The Cancel button, Escape and the window's close button all come here. QDialog::reject is not
// called, so the window stays visible with its new text until the tries have really ended.
void DirectConnectProgress::reject()
{
    cancelled_ = true;
    lblStatus->setText(QStringLiteral("Cancelling..."));
    cmdCancel->setEnabled(false);
}

} // namespace qmb
