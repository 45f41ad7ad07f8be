/*
 * Shows one tab per tone, each with a drop-down of sign messages, and stores the chosen message
 * numbers together as one set. Loading fills the lists first and then selects the stored numbers,
 * because a number is used as a position in its list. While loading_ is set, SetChanged does
 * nothing; otherwise a user's choice marks the window changed and enables Apply. SaveData writes
 * only while that mark is set and clears it after a successful store. FillMessageLists is also
 * registered as the sign-text listener, so it can run again while the window is open.
 */
#include "audio/ui/frmToneMessages.h"

#include "audio/SignTexts.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/State.h"
#include "core/ui/WindowUtil.h"
#include "shell/ui/EditorCommands.h"
#include "shell/ui/frmMaine.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace qmb
{

namespace
{
constexpr const char* kForm = "frmToneMessages";
// One name serves as object name, listener key and window key. Registering and unregistering the
// listener must use the same value, or the callback would outlive the window.
const QString kWindowName = QStringLiteral("frmToneMessages");

QPushButton* button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Enter is handled in keyPressEvent, so no button may claim it as a dialog's automatic
    // default.
    b->setAutoDefault(false);
    return b;
}
} // namespace

frmToneMessages::frmToneMessages(QWidget* parent) : EditorWindow(parent)
{
    setObjectName(kWindowName);
    setWindowTitle(QStringLiteral("Tone Messages"));
    auto* layout = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    ShowWholeTabs(SSTab1);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Must hold at least kToneMessageCount entries, because the loop reads captions.at(k) without
    // a size check.
    const QStringList captions = ToneMessageCaptions();
    for (int k = 0; k < kToneMessageCount; ++k) {
        auto* page = new QWidget(SSTab1);
        auto* pageLayout = new QVBoxLayout(page);
        auto* frame = new QGroupBox(page);
        frame->setObjectName(QStringLiteral("FrameMsg%1").arg(k));
        auto* frameLayout = new QHBoxLayout(frame);
        auto* label = new QLabel(QStringLiteral("Message:"), frame);
        label->setObjectName(QStringLiteral("lblMessage%1").arg(k));
        auto* combo = new QComboBox(frame);
        combo->setObjectName(QStringLiteral("cboMessage%1").arg(k));
        combo->setEditable(false);
        combo->setMinimumContentsLength(36);
        frameLayout->addWidget(label);
        frameLayout->addWidget(combo, 1);
        pageLayout->addWidget(frame);
        pageLayout->addStretch();
        SSTab1->addTab(page, captions.at(k));
        FrameMsg[size_t(k)] = frame;
        lblMessage[size_t(k)] = label;
        cboMessage[size_t(k)] = combo;
        // Only the user's choice counts (the window's own fills set the loading flag).
        connect(combo, &QComboBox::activated, this, [this] { SetChanged(); });
    }
    layout->addWidget(SSTab1);
    auto* row = new QHBoxLayout;
    row->addStretch();
    cmdOK = button(this, "cmdOK", "&OK");
    cmdCancel = button(this, "cmdCancel", "&Cancel");
    cmdApply = button(this, "cmdApply", "&Apply");
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    row->addWidget(cmdApply);
    layout->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    Form_Load();
}

// The registered callback captures this, so it has to be removed before the window is gone.
frmToneMessages::~frmToneMessages()
{
    UnregisterSignTextListener(kWindowName);
}

// FillMessageLists must come before FillBoxes: with empty lists every stored number would be out
// of range. SetNotChanged runs after the fills, so the window starts unchanged with Apply
// disabled.
void frmToneMessages::Form_Load()
{
    BusyPointer busy;
    busy.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading Tone Messages..."));
    loading_ = true;
    Attempt({kForm, "Form_Load"}, [&] {
        UseOwnerIcon(this);
        FillMessageLists();
        FillBoxes();
        SSTab1->setCurrentIndex(0);
        RegisterSignTextListener(kWindowName, [this] { FillMessageLists(); });
    });
    SetAskSave(true);
    SetNotChanged();
    loading_ = false;
    busy.off();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

// Centres the window on its first show and leaves it where the user put it on later ones. This
// applies only when it sits inside an MDI subwindow.
void frmToneMessages::showEvent(QShowEvent* event)
{
    EditorWindow::showEvent(event);
    if (!placed_) {
        placed_ = true;
        if (frmMaine* main = MainWindow(); main && qobject_cast<QMdiSubWindow*>(parentWidget()))
            CenterMDIScreen(this, main);
    }
}

void frmToneMessages::FillMessageLists()
{
    // Saved and restored rather than set to false, because Form_Load calls this method with the
    // flag already set and still needs it for FillBoxes.
    const bool wasLoading = loading_;
    loading_ = true;
    Attempt({kForm, "FillMessageLists"}, [&] {
        const QStringList items = ToneMessageItems();
        for (QComboBox* combo : cboMessage) {
            // The position is kept, not the text. A box on index 3 stays on index 3 if the new
            // list has four or more items, and falls back to 0 if it has three. An empty box or
            // one without a selection also starts at 0.
            const int keep = combo->count() == 0 ? 0 : std::max(0, combo->currentIndex());
            combo->clear();
            combo->addItems(items);
            combo->setCurrentIndex(keep < combo->count() ? keep : 0);
        }
    });
    loading_ = wasLoading;
}

void frmToneMessages::FillBoxes()
{
    ToneMessageNumbers numbers{};
    // When nothing could be loaded, the boxes stay on the positions FillMessageLists gave them.
    if (!LoadToneMessages(numbers))
        return;
    for (int k = 0; k < kToneMessageCount; ++k) {
        Attempt({kForm, "FillBoxes"}, [&] {
            QComboBox* combo = cboMessage[size_t(k)];
            const int n = numbers[size_t(k)];
            // With 10 items, 0 to 9 are valid and 10 is refused. The box is put on the first item
            // before the throw, so it shows a valid choice however the error is handled.
            if (n < 0 || n >= combo->count()) {
                combo->setCurrentIndex(0);
                throw std::out_of_range("Invalid property value: message " + std::to_string(n) + " of tone " +
                                        std::to_string(k));
            }
            combo->setCurrentIndex(n);
        });
    }
}

void frmToneMessages::SetChanged()
{
    if (loading_)
        return;
    Attempt({kForm, "SetChanged"}, [&] {
        SetInfoChanged(true);
        cmdApply->setEnabled(true);
        Ctx().mainWindow->SetSavePossible(true);
    });
}

void frmToneMessages::SetNotChanged()
{
    SetInfoChanged(false);
    cmdApply->setEnabled(false);
}

// Returns true when there is nothing to save as well as after a successful store; false means the
// store was refused.
bool frmToneMessages::SaveData()
{
    if (!InfoChanged())
        return true;
    ToneMessageNumbers numbers{};
    for (int k = 0; k < kToneMessageCount; ++k) {
        const QComboBox* combo = cboMessage[size_t(k)];
        // The number is taken from the item's text, not from its index; -1 stands for a box
        // without a selection.
        numbers[size_t(k)] = combo->currentIndex() < 0 ? -1 : MessageNumberOfItem(combo->currentText());
    }
    // A refused write keeps the choices on screen and the window changed.
    if (!StoreToneMessages(numbers))
        return false;
    SetNotChanged();
    Ctx().config.DataChanged = true;
    return true;
}

void frmToneMessages::cmdOK_Click()
{
    SetAskSave(false);
    CloseWindow(this);
}

void frmToneMessages::cmdCancel_Click()
{
    Ctx().config.UnloadCancelled = true;
    // Clearing the mark before closing makes a later SaveData return at once, so the choices on
    // screen are not stored.
    SetNotChanged();
    SetAskSave(false);
    CloseWindow(this);
}

void frmToneMessages::cmdApply_Click()
{
    Attempt({kForm, "cmdApply_Click"}, [&] { SaveData(); });
}

void frmToneMessages::keyPressEvent(QKeyEvent* event)
{
    // Enter presses OK; Escape presses Apply (the window's cancel button).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cmdOK->click();
        return;
    }
    // The key is consumed even when Apply is disabled, so it does not reach the base class.
    if (event->key() == Qt::Key_Escape) {
        if (cmdApply->isEnabled())
            cmdApply->click();
        return;
    }
    EditorWindow::keyPressEvent(event);
}

void InstallToneMessagesWindow(frmMaine& main)
{
    EditorWindowHooks hooks;
    hooks.create = [](frmMaine&) -> QWidget* { return new frmToneMessages; };
    InstallEditorWindow(main, kWindowName, std::move(hooks));
}

} // namespace qmb
