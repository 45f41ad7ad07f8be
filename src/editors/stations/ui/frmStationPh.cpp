/*
 * Edits a station's phone options in a day column and a night column of check boxes and lists.
 * FormLoad needs the station set beforehand; it decodes the stored bytes into both columns, and
 * SaveData reads the columns back and hands them to WritePhone. The first check box of each column
 * governs the five below it and the level list, and that rule runs after loading as well as on
 * each toggle.
 */
#include "editors/stations/ui/frmStationPh.h"

#include "core/ErrorReport.h"
#include "core/StoreEdits.h"
#include "core/ui/WindowUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qmb
{

namespace
{
const char* const kRows[9] = {"Allow Dial:",        "Dial Admin:",   "Dial Station:", "Use List A:", "Use List B:",
                              "Emergency Timeout:", "System Level:", "CO Port:",      "Hunt Group:"};
} // namespace

frmStationPh::frmStationPh(QWidget* parent)
    : StationDialog(parent, "frmStationPh", QStringLiteral("Station Phone Data"))
{
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(QStringLiteral("Day"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Night"), this), 0, 2);
    auto combo = [this](const char* name, const QStringList& items) {
        auto* c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        return c;
    };
    const QStringList levels = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    const QStringList hunts = {QStringLiteral("Disabled"), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("3")};
    cboLevelDay = combo("cboLevelDay", levels);
    cboLevelNight = combo("cboLevelNight", levels);
    cboHuntDay = combo("cboHuntDay", hunts);
    cboHuntNight = combo("cboHuntNight", hunts);
    // Check boxes are numbered apart from rows, because rows 6 and 8 hold lists. Rows 0 to 5 are
    // boxes 0 to 5, and row 7 is box 6.
    int box = 0;
    for (int r = 0; r < 9; ++r) {
        g->addWidget(new QLabel(QString::fromLatin1(kRows[r]), this), r + 1, 0);
        if (r == 6) {
            g->addWidget(cboLevelDay, r + 1, 1);
            g->addWidget(cboLevelNight, r + 1, 2);
        } else if (r == 8) {
            g->addWidget(cboHuntDay, r + 1, 1);
            g->addWidget(cboHuntNight, r + 1, 2);
        } else {
            for (bool day : {true, false}) {
                auto* c = new QCheckBox(this);
                c->setObjectName(QStringLiteral("%1_%2").arg(day ? "ckDay" : "ckNight").arg(box));
                (day ? ckDay : ckNight)[std::size_t(box)] = c;
                g->addWidget(c, r + 1, day ? 1 : 2);
                // The handler needs its own copy, as box has moved on by the time a toggle
                // arrives.
                const int index = box;
                connect(c, &QCheckBox::toggled, this, [this, day, index] {
                    Attempt({module_, day ? "ckDay_Click" : "ckNight_Click"}, [&] {
                        if (index == 0)
                            applyDialRule(day);
                        SetChanged();
                    });
                });
            }
            ++box;
        }
    }
    layout->addLayout(g);
    addButtons(layout);
    for (QComboBox* c : {cboLevelDay, cboLevelNight, cboHuntDay, cboHuntNight})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SetChanged(); });
}

void frmStationPh::FormLoad()
{
    loading_ = true;
    Attempt({module_, "FormLoad"}, [&] {
        CenterScreen(this);
        FillBoxes();
    });
    // Filling toggles boxes and moves lists, and their handlers call SetChanged, so the mark is
    // cleared after the fill and not before.
    InfoChanged = false;
    loading_ = false;
}

// Shows or hides boxes 1 to 5 and the level list of one column. Box 6 and the hunt list are
// independent of it. Hiding leaves the check marks as they are, and column still reads them.
void frmStationPh::applyDialRule(bool day)
{
    const auto& boxes = day ? ckDay : ckNight;
    const bool on = boxes[0]->isChecked();
    for (int i = 1; i <= 5; ++i) {
        boxes[std::size_t(i)]->setEnabled(on);
        boxes[std::size_t(i)]->setVisible(on);
    }
    QComboBox* level = day ? cboLevelDay : cboLevelNight;
    level->setEnabled(on);
    level->setVisible(on);
}

void frmStationPh::FillBoxes()
{
    Attempt({module_, "FillBoxes"}, [&] {
        const std::optional<PhoneBytes> b = ReadPhoneBytes(stationId_, "FillBoxes");
        // A station without readable bytes is shown as a default PhoneBytes.
        const PhoneBytes bytes = b.value_or(PhoneBytes{});
        for (bool day : {true, false}) {
            const PhoneColumn c = DecodePhoneColumn(day ? bytes.SLDataDay : bytes.SLDataNight,
                                                    day ? bytes.VectoredDay1 : bytes.VectoredNight1);
            const auto& boxes = day ? ckDay : ckNight;
            // Boxes are set but not cleared here, which relies on a freshly built window whose
            // boxes start unchecked.
            for (int i = 1; i <= 5; ++i)
                if (c.boxes[std::size_t(i)])
                    boxes[std::size_t(i)]->setChecked(true);
            (day ? cboLevelDay : cboLevelNight)->setCurrentIndex(c.level);
            boxes[0]->setChecked(c.boxes[0]);
            // The rule is run by hand because setChecked(false) on a box that is already clear
            // reports no toggle, and the dependent boxes would stay visible.
            applyDialRule(day);
            if (c.boxes[6])
                boxes[6]->setChecked(true);
            (day ? cboHuntDay : cboHuntNight)->setCurrentIndex(c.hunt);
        }
    });
}

PhoneColumn frmStationPh::column(bool day) const
{
    PhoneColumn c;
    const auto& boxes = day ? ckDay : ckNight;
    for (int i = 0; i < 7; ++i)
        c.boxes[std::size_t(i)] = boxes[std::size_t(i)]->isChecked();
    // A list with no choice reports -1; it is stored as position 0, the first item.
    c.level = std::max(0, (day ? cboLevelDay : cboLevelNight)->currentIndex());
    c.hunt = std::max(0, (day ? cboHuntDay : cboHuntNight)->currentIndex());
    return c;
}

bool frmStationPh::SaveData()
{
    // Both columns are read before the store edit begins, so the edit itself does nothing but
    // write.
    const PhoneColumn day = column(true);
    const PhoneColumn night = column(false);
    return StoreEdits({module_, "SaveData"}, [&] { WritePhone(stationId_, day, night); });
}

} // namespace qmb
