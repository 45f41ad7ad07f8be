/*
 * Shows an error message with a clickable link beneath it. The caller sets the three public
 * strings first; each show copies them into the window and beeps, and closing empties them. A
 * click opens the stored string itself, not the address in the label's markup.
 */
#include "core/ui/frmLinkError.h"

#include "core/ErrorReport.h"
#include "core/ui/SystemCalls.h"
#include "core/ui/WindowUtil.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
constexpr const char* kLinkErrorForm = "frmLinkError";
}

frmLinkError::frmLinkError(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(kLinkErrorForm));
    setWindowTitle(QStringLiteral("Error"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("imgIcon"));
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    top->addWidget(image, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    lblMessage_ = new QLabel(this);
    lblMessage_->setObjectName(QStringLiteral("lblMessage"));
    lblMessage_->setWordWrap(true);
    lblLink_ = new QLabel(this);
    lblLink_->setObjectName(QStringLiteral("lblLink"));
    // Rich text is needed for the anchor to be clickable, which is why the link is HTML-escaped
    // when shown: an ampersand in it would otherwise be read as markup.
    lblLink_->setTextFormat(Qt::RichText);
    lblLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    lblLink_->setCursor(Qt::PointingHandCursor);
    // The label's href is only a fixed word, so the signal's argument is ignored and the handler
    // uses strLink.
    connect(lblLink_, &QLabel::linkActivated, this, [this] { lblLink_Click(); });
    texts->addWidget(lblMessage_);
    texts->addWidget(lblLink_);
    top->addLayout(texts, 1);
    layout->addLayout(top);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    row->addWidget(ok);
    row->addStretch();
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void frmLinkError::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at every show, unlike a load done once, because the strings are set anew for each
    // message.
    Attempt({kLinkErrorForm, "Form_Load"}, [&] {
        CenterScreen(this);
        UseOwnerIcon(this);
        setWindowTitle(strCaption);
        lblMessage_->setText(strMessage);
        // The link is shown as plain text in pure blue, underlined.
        lblLink_->setText(
            strLink.isEmpty()
                ? QString()
                : QStringLiteral("<a href=\"link\" style=\"color:#0000ff\">%1</a>").arg(strLink.toHtmlEscaped()));
        QApplication::beep();
    });
}

void frmLinkError::lblLink_Click()
{
    Attempt({kLinkErrorForm, "lblLink_Click"}, [&] {
        if (!strLink.isEmpty())
            StartDoc(strLink);
    });
}

// OK, Escape and the window's close button all end here, so no text is carried over to the next
// message. The strings are already empty when the caller regains control, so it cannot read them
// back.
void frmLinkError::done(int result)
{
    strCaption.clear();
    strMessage.clear();
    strLink.clear();
    QDialog::done(result);
}

} // namespace qmb
