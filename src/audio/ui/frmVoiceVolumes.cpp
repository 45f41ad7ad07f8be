/*
 * Lets the user set two master volumes and an offset for each phrase, and stores them on Apply or
 * on closing. Loading fills the master sliders and a two-column grid; one shared slider is then
 * laid over whichever offset cell is current and writes its moves into that cell's text. Offsets
 * and masters are flagged as changed separately, so a save that stores one part leaves the other
 * pending. While loading_ is set, slider signals raised by the code itself do not count as
 * changes. OK and Cancel only prepare flags; closeEvent decides whether to save, ask or discard.
 */
#include "audio/ui/frmVoiceVolumes.h"

#include "audio/VoiceVolumes.h"
#include "core/ErrorReport.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "core/ui/WindowSizing.h"
#include "core/ui/WindowUtil.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qmb
{

namespace
{

constexpr const char* kVolumesForm = "frmVoiceVolumes";
// The phrase column's room, in average characters, before its phrases ask for more.
constexpr int kPhraseChars = 28;

QSlider* masterSlider(QWidget* parent, const char* name)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, 255);
    s->setSingleStep(1);
    s->setPageStep(10);
    s->setTickInterval(10);
    s->setTickPosition(QSlider::TicksBelow);
    return s;
}

// The phrases shown at once where there is room: the grid scrolls the rest.
constexpr int kShownPhrases = 15;

// The grid of the phrases asks for the room of its columns and of as many
// phrases as a usual list holds (a plain grid asks for a few rows only).
class PhraseGrid : public QTableWidget
{
  public:
    using QTableWidget::QTableWidget;
    // With a total frame of 2, a heading of 24, rows of 30 and no sideways scroll bar, three
    // phrases give 2 + 24 + 90 = 116, raised to the floor of 4 * 30 = 120, while forty phrases
    // give 2 + 24 + 15 * 30 = 476. In an empty grid rowHeight(0) is 0, so only frame and heading
    // remain.
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        const int rows = std::min(rowCount(), kShownPhrases);
        int height = frame + (horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height());
        for (int r = 0; r < rows; ++r)
            height += rowHeight(r);
        if (rowCount() > rows)
            height += horizontalScrollBar()->isVisibleTo(this) ? horizontalScrollBar()->sizeHint().height() : 0;
        return QSize(std::max(minimumWidth(), QTableWidget::sizeHint().width()), std::max(height, 4 * rowHeight(0)));
    }
};

QPushButton* volumeButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

frmVoiceVolumes::frmVoiceVolumes(QWidget* parent) : EditorWindow(parent)
{
    setObjectName(QString::fromLatin1(kVolumesForm));
    setWindowTitle(QStringLiteral("Phrase Volumes"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    SliderSpeaker = masterSlider(this, "SliderSpeaker");
    SliderPhone = masterSlider(this, "SliderPhone");
    top->addWidget(new QLabel(QStringLiteral("Phrases to Speakers:"), this), 0, 0);
    top->addWidget(SliderSpeaker, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Phrases to Phones:"), this), 1, 0);
    top->addWidget(SliderPhone, 1, 1);
    auto* defaults = volumeButton(this, "cmdDefaults", "&Defaults");
    top->addWidget(defaults, 0, 2, 2, 1, Qt::AlignVCenter);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    grdVolumes = new PhraseGrid(this);
    grdVolumes->setObjectName(QStringLiteral("grdVolumes"));
    layout->addWidget(grdVolumes, 1);
    // A child of the viewport and in no layout, because SetOffsetState places it by hand with
    // visualItemRect, which answers in viewport coordinates.
    SliderOffset = new QSlider(Qt::Horizontal, grdVolumes->viewport());
    SliderOffset->setObjectName(QStringLiteral("SliderOffset"));

    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = volumeButton(this, "cmdOK", "&OK");
    auto* cancel = volumeButton(this, "cmdCancel", "&Cancel");
    cmdApply = volumeButton(this, "cmdApply", "&Apply");
    row->addWidget(ok);
    row->addWidget(cancel);
    row->addWidget(cmdApply);
    layout->addLayout(row);

    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(defaults, &QPushButton::clicked, this, [this] { cmdDefaults_Click(); });
    // Both signals are needed: a press on the cell that is already current does not emit
    // currentCellChanged, and a move by keyboard does not emit cellPressed. A press that also
    // changes the cell runs the handler twice, which merely places the slider again.
    connect(grdVolumes, &QTableWidget::cellPressed, this, [this] { grdVolumes_MouseDown(); });
    connect(grdVolumes, &QTableWidget::currentCellChanged, this, [this] { grdVolumes_MouseDown(); });
    connect(grdVolumes->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { grdVolumes_Scroll(); });
    connect(SliderOffset, &QSlider::valueChanged, this, [this](int v) { SliderOffset_Change(v); });
    connect(SliderSpeaker, &QSlider::valueChanged, this, [this] { SliderMain_Change(SliderSpeaker, storedSpeaker_); });
    connect(SliderPhone, &QSlider::valueChanged, this, [this] { SliderMain_Change(SliderPhone, storedPhone_); });

    // The window asks for the room of its controls, the grid's phrases and
    // columns included (see PhraseGrid).
    Form_Load();
}

// Runs after the constructor has connected the signals, so loading_ must be set before the first
// setValue and cleared only after SetNotChanged. The grid has to be set up before it is filled,
// since FillGrid needs its two columns.
void frmVoiceVolumes::Form_Load()
{
    BusyPointer busy;
    busy.on();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Loading ") + windowTitle() + QStringLiteral("..."));
    loading_ = true;
    Attempt({kVolumesForm, "Form_Load"}, [&] {
        UseOwnerIcon(this);
        SetMainVolumes();
        SetupGridControls();
        FillGrid();
    });
    SetAskSave(true);
    SetNotChanged();
    loading_ = false;
    busy.off();
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

void frmVoiceVolumes::SetMainVolumes()
{
    // Both start at the default, so a volume that LoadMasterVolumes leaves unwritten still shows a
    // usable position.
    int speaker = kDefaultMasterVolume, phone = kDefaultMasterVolume;
    LoadMasterVolumes(speaker, phone);
    storedSpeaker_ = speaker;
    storedPhone_ = phone;
    SliderSpeaker->setValue(speaker);
    SliderPhone->setValue(phone);
}

void frmVoiceVolumes::SetupGridControls()
{
    // No row is being edited yet; -1 makes SliderOffset_Change return at once.
    offsetRow_ = -1;
    SliderOffset->hide();
    SliderOffset->raise();
    // SetOffsetState tests a cell against these same limits, so the two places must change
    // together.
    SliderOffset->setRange(-128, 127);
    SliderOffset->setSingleStep(1);
    SliderOffset->setPageStep(10);
    SliderOffset->setTickPosition(QSlider::NoTicks);

    grdVolumes->setColumnCount(2);
    grdVolumes->setHorizontalHeaderLabels({QStringLiteral("Phrase"), QStringLiteral("Offset From Master")});
    grdVolumes->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignCenter);
    grdVolumes->verticalHeader()->hide();
    // Rows may not become lower than the offset slider, which is fitted exactly into a cell.
    grdVolumes->verticalHeader()->setMinimumSectionSize(SliderOffset->sizeHint().height());
    grdVolumes->verticalHeader()->setDefaultSectionSize(
        std::max(grdVolumes->verticalHeader()->defaultSectionSize(), SliderOffset->sizeHint().height()));
    grdVolumes->setColumnWidth(0, CharsWidth(grdVolumes, kPhraseChars));
    grdVolumes->horizontalHeader()->setStretchLastSection(true);
    grdVolumes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdVolumes->setSelectionMode(QAbstractItemView::SingleSelection);
    // Selected cells keep their normal colours.
    QPalette p = grdVolumes->palette();
    p.setColor(QPalette::Highlight, p.color(QPalette::Base));
    p.setColor(QPalette::HighlightedText, p.color(QPalette::Text));
    grdVolumes->setPalette(p);
}

void frmVoiceVolumes::FillGrid()
{
    grdVolumes->hide();
    grdVolumes->setRowCount(0);
    const std::vector<PhraseVolumeRow> rows = LoadPhraseVolumes();
    grdVolumes->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        auto* phrase = new QTableWidgetItem(PhraseVolumeCaption(rows[size_t(r)]));
        // The phrase's ID travels with its row; SaveData reads it back from here to tell which
        // phrase an offset belongs to.
        phrase->setData(Qt::UserRole, rows[size_t(r)].PhraseID);
        phrase->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grdVolumes->setItem(r, 0, phrase);
        auto* offset = new QTableWidgetItem(OffsetText(rows[size_t(r)].Offset));
        offset->setTextAlignment(Qt::AlignCenter);
        grdVolumes->setItem(r, 1, offset);
    }
    // Column 0 is chosen on purpose. This call reaches SetOffsetState through currentCellChanged,
    // and in column 1 that method would end by clearing loading_ while Form_Load still relies on
    // it.
    if (!rows.empty())
        grdVolumes->setCurrentCell(0, 0);
    // The columns take what their phrases and headings need; the grid asks
    // for that room, so that it never scrolls sideways.
    grdVolumes->resizeColumnToContents(0);
    // Fitting to the contents can also narrow the column, so short phrases are brought back up to
    // the kPhraseChars width.
    grdVolumes->setColumnWidth(0, std::max(grdVolumes->columnWidth(0), CharsWidth(grdVolumes, kPhraseChars)));
    // Wide enough for the heading and for a slider with some travel: a minimum slider width of 40
    // asks for at least 120.
    grdVolumes->setColumnWidth(
        1, std::max(grdVolumes->horizontalHeader()->sectionSizeHint(1), SliderOffset->minimumSizeHint().width() * 3));
    KeepColumnsInView(grdVolumes);
    grdVolumes->show();
    // Its rows are the room it asks for.
    grdVolumes->updateGeometry();
}

// The cell's text is the window's only copy of an offset, so it must stay readable as a number; a
// missing item or other text counts as 0.
int frmVoiceVolumes::cellValue(int row) const
{
    const QTableWidgetItem* item = grdVolumes->item(row, 1);
    return item ? item->text().toInt() : 0;
}

void frmVoiceVolumes::grdVolumes_MouseDown()
{
    SetOffsetState();
}

// Scrolling ends the editing of an offset: making the phrase cell of the same row current sends
// SetOffsetState to its hiding branch. The direct call afterwards covers the case where the
// current cell did not change and no signal came.
void frmVoiceVolumes::grdVolumes_Scroll()
{
    if (grdVolumes->currentRow() >= 0)
        grdVolumes->setCurrentCell(grdVolumes->currentRow(), 0);
    SetOffsetState();
}

void frmVoiceVolumes::SetOffsetState()
{
    Attempt({kVolumesForm, "SetOffsetState"}, [&] {
        const int row = grdVolumes->currentRow();
        if (row < 0 || grdVolumes->currentColumn() != 1) {
            SliderOffset->hide();
            return;
        }
        // Keeps the setValue below from writing to the cell. A cell reading 200 is outside the
        // slider's range and shows as 0; without the guard that 0 would replace the 200 and mark a
        // change, though the user had only selected the cell.
        loading_ = true;
        offsetRow_ = row;
        SliderOffset->setGeometry(grdVolumes->visualItemRect(grdVolumes->item(row, 1)));
        const int v = cellValue(row);
        SliderOffset->setValue(v >= -128 && v <= 127 ? v : 0);
        SliderOffset->show();
        SliderOffset->raise();
        loading_ = false;
    });
}

void frmVoiceVolumes::SliderOffset_Change(int value)
{
    if (loading_ || offsetRow_ < 0 || offsetRow_ >= grdVolumes->rowCount())
        return;
    // Moving from 0 to 5 rewrites the cell and marks the offsets as changed; a value the cell
    // already holds does neither.
    if (value != cellValue(offsetRow_)) {
        grdVolumes->item(offsetRow_, 1)->setText(OffsetText(value));
        SetIndivChanged();
    }
}

void frmVoiceVolumes::SliderMain_Change(QSlider* slider, int stored)
{
    if (!loading_ && slider->value() != stored)
        SetMainChanged();
}

void frmVoiceVolumes::SetIndivChanged()
{
    if (loading_)
        return;
    offsetsChanged_ = true;
    SetInfoChanged(true);
    cmdApply->setEnabled(true);
    Ctx().mainWindow->SetSavePossible(true);
}

void frmVoiceVolumes::SetMainChanged()
{
    if (loading_)
        return;
    mainChanged_ = true;
    SetInfoChanged(true);
    cmdApply->setEnabled(true);
    Ctx().mainWindow->SetSavePossible(true);
}

// Drops the flags only; sliders and cells keep their values. That suits a finished save as well as
// a discard, where closing the window is what abandons the values.
void frmVoiceVolumes::SetNotChanged()
{
    mainChanged_ = false;
    offsetsChanged_ = false;
    SetInfoChanged(false);
    cmdApply->setEnabled(false);
}

// Changes only what the window shows; nothing is stored until Apply or closing. The offset slider
// is put away first, as it would otherwise cover a reset cell while still showing the old offset.
void frmVoiceVolumes::cmdDefaults_Click()
{
    Attempt({kVolumesForm, "cmdDefaults_Click"}, [&] {
        if (grdVolumes->currentRow() >= 0)
            grdVolumes->setCurrentCell(grdVolumes->currentRow(), 0);
        SliderOffset->hide();
        bool any = false;
        for (int r = 0; r < grdVolumes->rowCount(); ++r)
            if (grdVolumes->item(r, 1)->text() != QLatin1String("0")) {
                grdVolumes->item(r, 1)->setText(QStringLiteral("0"));
                any = true;
            }
        if (any)
            SetIndivChanged();
        for (QSlider* s : {SliderSpeaker, SliderPhone})
            if (s->value() != kDefaultMasterVolume) {
                s->setValue(kDefaultMasterVolume);
                // Called directly because SliderMain_Change marks nothing when the default equals
                // the volume that was loaded.
                SetMainChanged();
            }
    });
}

// Returns true when nothing needed saving or the store reported full success. The result starts as
// false, so a body that ends early does not pass for a save.
bool frmVoiceVolumes::SaveData()
{
    bool result = false;
    Attempt({kVolumesForm, "SaveData"}, [&] {
        if (grdVolumes->currentRow() >= 0)
            grdVolumes->setCurrentCell(grdVolumes->currentRow(), 0);
        SliderOffset->hide();
        if (!InfoChanged()) {
            result = true;
            return;
        }
        std::vector<PhraseVolumeRow> rows;
        // Each row is handed over, changed or not, with its caption left empty; the two flags
        // passed along tell which part has changes.
        for (int r = 0; r < grdVolumes->rowCount(); ++r)
            rows.push_back({grdVolumes->item(r, 0)->data(Qt::UserRole).toInt(), QString(), cellValue(r)});
        const VolumeStoreResult stored =
            StorePhraseVolumes(rows, offsetsChanged_, mainChanged_, SliderSpeaker->value(), SliderPhone->value());
        // After a partial success only the failed part stays flagged. If the offsets were stored
        // but the masters were not, the next attempt passes false for offsets and true for
        // masters, and Apply is still enabled.
        if (stored.offsetsStored)
            offsetsChanged_ = false;
        if (stored.mainStored)
            mainChanged_ = false;
        if (stored.ok) {
            SetNotChanged();
            Ctx().config.DataChanged = true;
        }
        result = stored.ok;
    });
    return result;
}

void frmVoiceVolumes::cmdOK_Click()
{
    // With asking turned off, closeEvent takes the answer as Yes and saves without a question.
    SetAskSave(false);
    CloseWindow(this);
}

void frmVoiceVolumes::cmdCancel_Click()
{
    Ctx().config.UnloadCancelled = true;
    // Must come before the close: with no change flagged, closeEvent skips both the question and
    // the save.
    SetNotChanged();
    SetAskSave(false);
    CloseWindow(this);
}

void frmVoiceVolumes::cmdApply_Click()
{
    SaveData();
}

// Any answer other than Yes or No keeps the window open. A failed save asks a second question, and
// only Yes to discarding lets the window go.
void frmVoiceVolumes::closeEvent(QCloseEvent* event)
{
    bool stay = false;
    Attempt({kVolumesForm, "Form_Unload"}, [&] {
        if (!InfoChanged())
            return;
        const MsgAnswer answer = AskSave() ? AskFormSave(windowTitle()) : MsgAnswer::Yes;
        if (answer == MsgAnswer::Yes) {
            if (!SaveData()) {
                const MsgAnswer discard =
                    MsgBox(windowTitle() + QStringLiteral(" could not be completely saved.  Do you want to discard ") +
                               QStringLiteral("any unsaved changes and continue to close?"),
                           MsgButtons::YesNo, MsgIcon::Exclamation, QStringLiteral("Data Error"));
                if (discard == MsgAnswer::Yes)
                    SetNotChanged();
                else
                    stay = true;
            }
        } else if (answer == MsgAnswer::No) {
            SetNotChanged();
        } else {
            stay = true;
        }
    });
    if (stay) {
        // A failed save after OK arrives here with asking turned off; turning it on again makes
        // the next attempt to close ask before saving.
        SetAskSave(true);
        Ctx().config.UnloadCancelled = true;
        event->ignore();
    } else {
        Ctx().mainWindow->UpdateFileSaveOption();
        event->accept();
    }
    Ctx().mainWindow->SetStatusMsg(QStringLiteral("Ready"));
}

} // namespace qmb
