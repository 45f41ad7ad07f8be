/*
 * Shows the text of a finished connection test in a read-only box with an OK button. The
 * constructor only builds the window; the text is taken from TextMessage at the first show, so the
 * caller must set it between the two.
 */
#include "editors/features/ui/frmTimeServerResults.h"

#include "core/ui/WindowUtil.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qmb
{

frmTimeServerResults::frmTimeServerResults(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTimeServerResults"));
    setWindowTitle(QStringLiteral("Time Server Connections"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    txtResults = new QPlainTextEdit(this);
    txtResults->setObjectName(QStringLiteral("txtResults"));
    txtResults->setReadOnly(true);
    txtResults->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    txtResults->setMinimumSize(460, 300);
    v->addWidget(txtResults);
    auto* row = new QHBoxLayout;
    row->addStretch();
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    row->addWidget(cmdOK);
    v->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmTimeServerResults::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again. The guard limits loading, sizing and
    // centring to the first, so a later show keeps the window's place and ignores a changed
    // TextMessage.
    if (loaded_)
        return;
    loaded_ = true;
    UseOwnerIcon(this);
    txtResults->clear();
    txtResults->setPlainText(TextMessage);
    adjustSize();
    CenterScreen(this);
}

} // namespace qmb
