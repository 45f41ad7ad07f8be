/*
 * Lets the user choose passive or active FTP and keeps the choice in the settings. The constructor
 * preselects what StoredFtpMode reads; OK writes the choice back, while Cancel leaves the stored
 * value alone.
 */
#include "link/ui/frmTransferSettings.h"

#include "core/Paths.h"
#include "core/ui/WindowUtil.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
const QString kKey = QStringLiteral("FTPMode");
} // namespace

int StoredFtpMode()
{
    auto s = OpenSettings();
    s->beginGroup(QStringLiteral("Settings"));
    bool ok = false;
    // Read as text, the form in which OK stores it. " 1 " gives 1; "2", "abc" or a missing value
    // gives 0.
    const int mode = s->value(kKey).toString().trimmed().toInt(&ok);
    return ok && mode == 1 ? 1 : 0;
}

frmTransferSettings::frmTransferSettings(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmTransferSettings"));
    setWindowTitle(QStringLiteral("Transfer Settings"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* row = new QHBoxLayout(frame);
    auto* label = new QLabel(QStringLiteral("FTP Mode:"), frame);
    cboFTPMode = new QComboBox(frame);
    cboFTPMode->setObjectName(QStringLiteral("cboFTPMode"));
    label->setBuddy(cboFTPMode);
    row->addWidget(label);
    row->addWidget(cboFTPMode, 1);
    layout->addWidget(frame);
    layout->addLayout(OkCancelRow(this, cmdOK, cmdCancel));
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    UseOwnerIcon(this);
    cboFTPMode->addItem(QStringLiteral("Passive"), 0);
    cboFTPMode->addItem(QStringLiteral("Active"), 1);
    // Selected by the item's data, not its position, so the items must be added first.
    // StoredFtpMode returns only 0 or 1, and both have an item.
    cboFTPMode->setCurrentIndex(cboFTPMode->findData(StoredFtpMode()));
    CenterScreen(this);
}

void frmTransferSettings::cmdOK_Click()
{
    if (cboFTPMode->currentIndex() >= 0) {
        auto s = OpenSettings();
        s->beginGroup(QStringLiteral("Settings"));
        s->setValue(kKey, QString::number(cboFTPMode->currentData().toInt()));
        // Writes the value out before the dialog closes.
        s->sync();
    }
    accept();
}

} // namespace qmb
