/*
 * Checks two windows and the plain functions under them: the one that plays sample tones and the
 * one that edits the system ID and type. For the tones, a tone code and a system type lead to a
 * file path, and the window hands that path to a document launcher, which the fixture replaces so
 * that nothing is really started. For the ID, typed text is completed first and checked
 * afterwards, and a refused ID leaves the stored one alone. Configurations of types 1 and 4 show
 * how the windows differ between systems.
 */
#include "WindowFixture.h"

#include "audio/clsAudio.h"
#include "core/Paths.h"
#include "core/ui/SystemCalls.h"
#include "editors/features/OptionSettings.h"
#include "editors/features/ui/frmQuoSystemInfo.h"
#include "editors/features/ui/frmSampleTones.h"

#include <QFile>
#include <QLabel>
#include <QTest>

namespace qmb::test
{
namespace
{

// Stands in for the desktop: paths sent to the launcher are collected in opened, and launches is
// the result it reports.
class SampleTones : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The lambda holds this, so TearDown has to remove it before the fixture is destroyed.
        SetDocumentLauncher([this](const QUrl& url) {
            opened << url.toLocalFile();
            return launches;
        });
    }
    void TearDown() override
    {
        SetDocumentLauncher(nullptr);
        WindowFixture::TearDown();
    }
    frmSampleTones* openIt() { return open<frmSampleTones>("mnuSampleTones", "frmSampleTones"); }
    // Selects by tone code rather than by index, since the positions depend on which tones the
    // list offers. If the code is not listed, the assertion fails, but it leaves just this helper
    // and the caller goes on.
    void choose(frmSampleTones* w, int code)
    {
        for (int i = 0; i < w->cboTone->count(); ++i)
            if (ToneCodeOf(w->cboTone->itemText(i)) == code)
                w->cboTone->setCurrentIndex(i);
        ASSERT_EQ(ToneCodeOf(w->cboTone->currentText()), code);
    }
    QStringList opened;
    // Set to false to act as a desktop that cannot open the file.
    bool launches = true;
};

TEST_F(SampleTones, EachToneHasItsFileInTheToolTypesFolder)
{
    // Indexed by tone code, so entry 0 is a filler; an empty name means that the type has no
    // sample for that code.
    const char* const type4[10] = {"",          "683hz.wav",  "512hz.wav",     "", "",
                                   "HiLow.wav", "Warble.wav", "HighChime.wav", "", "DualChime.wav"};
    for (int code = 1; code <= 9; ++code) {
        // Code 6, for example, gives /opt/tool/PX-203Tones/Warble.wav, and code 8 gives an empty
        // path. The folder is passed here without a closing slash and below with one; both must
        // give a single slash.
        const QString p = SampleTonePath(QStringLiteral("/opt/tool"), 4, code);
        EXPECT_EQ(p, *type4[code] ? QStringLiteral("/opt/tool/PX-203Tones/") + QLatin1String(type4[code]) : QString())
            << code;
    }
    EXPECT_EQ(SampleTonePath(QStringLiteral("/t/"), 1, 8), QStringLiteral("/t/PX-201Tones/8-LowChime.wav"));
    EXPECT_EQ(SampleTonePath(QStringLiteral("/t/"), 5, 1), QStringLiteral("/t/K-4410Tones/683hz.wav"));
    // A type without a sample folder and a code past 9 both give an empty path, not an error.
    EXPECT_EQ(SampleTonePath(QStringLiteral("/t/"), 2, 1), QString());
    EXPECT_EQ(SampleTonePath(QStringLiteral("/t/"), 4, 10), QString());
}

TEST_F(SampleTones, TheInstalledSamplesAreWaveFilesForEveryListedTone)
{
    openConfig(4, kVer5_08);
    const QStringList entries = SampleToneEntries();
    // Six, matching the six codes with a file name in the type 4 table above: 1, 2, 5, 6, 7 and 9.
    ASSERT_EQ(entries.size(), 6);
    for (const QString& e : entries) {
        // The folder follows the system type of the tool, not that of the open configuration.
        const QString path = SampleTonePath(InstallFolder(), Ctx().build.ToolSysType, ToneCodeOf(e));
        ASSERT_FALSE(path.isEmpty()) << e.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        WaveSettings s;
        EXPECT_TRUE(clsAudio::GetWaveSettings(f.readAll(), s)) << path.toStdString();
        EXPECT_EQ(s.SampleRate, 8000);
        EXPECT_GT(s.DataLength, 8000);
    }
}

TEST_F(SampleTones, SampleHandsTheFileToTheDesktop)
{
    // A type 1 configuration lists nine tones while the type 4 tool has samples for six, so the
    // list can offer a tone without a sample.
    openConfig(1, kVer4_01);
    frmSampleTones* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Sample Tones"));
    ASSERT_EQ(w->cboTone->count(), 9);
    EXPECT_EQ(w->cboTone->itemText(0), QStringLiteral("1 - 600 Hz"));
    w->cmdSample->click(); // code 1 plays the tool type's own sample
    choose(w, 3);          // no sample in this tool's folder: nothing at all
    w->cmdSample->click();
    // Two clicks but one path: code 3 never reached the launcher.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], SampleTonePath(InstallFolder(), 4, 1));
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("PX-203Tones/683hz.wav")));
    EXPECT_TRUE(guard.messages.asked.empty());

    // Code 9 does have a sample, so this time the launcher is called and its refusal brings up the
    // message.
    launches = false;
    choose(w, 9);
    w->cmdSample->click();
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("The selected tone could not be sampled."));
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Unable to Sample"));
    EXPECT_TRUE(isOpen("frmSampleTones"));
    w->cmdClose->click();
    EXPECT_FALSE(isOpen("frmSampleTones"));
}

TEST_F(SampleTones, AMissingFileIsReportedAndNothingStarts)
{
    openConfig(4, kVer5_08);
    // With this folder in place the path of the sample leads to no file. Unlike a tone that has no
    // sample at all, which is passed over silently, a missing file is reported. The object must
    // live until the click.
    ScratchFolder share("QMB_SHARE_DIR");
    frmSampleTones* w = openIt();
    ASSERT_NE(w, nullptr);
    w->cmdSample->click();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("The tone file could not be found."));
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("File not Found"));
}

TEST(SystemId, IsCompletedAndChecked)
{
    struct Case {
        const char* typed;
        bool enhanced;
        // The text after completion, which is also what the check is given.
        const char* saved;
        SystemIdCheck check;
    };
    // Blank input becomes eight zeros on both kinds of system. Shorter text is filled with spaces
    // on an enhanced system alone, so "AB12" passes there while "1234567" stays at seven
    // characters and is refused elsewhere. Text that is too long is not cut.
    const Case cases[] = {
        {"AB12", true, "AB12    ", SystemIdCheck::Ok},
        {"", true, "00000000", SystemIdCheck::Ok},
        {"   ", false, "00000000", SystemIdCheck::Ok},
        {"12345678", false, "12345678", SystemIdCheck::Ok},
        {"1234567", false, "1234567", SystemIdCheck::BadLength},
        {"12a45678", false, "12a45678", SystemIdCheck::NotDigits},
        {"123456789", true, "123456789", SystemIdCheck::BadLength},
    };
    for (const Case& c : cases) {
        const QString s = CompleteSystemId(QString::fromLatin1(c.typed), c.enhanced);
        EXPECT_EQ(s, QString::fromLatin1(c.saved)) << c.typed;
        EXPECT_EQ(CheckSystemId(s, c.enhanced), c.check) << c.typed;
    }
    EXPECT_TRUE(SystemIdCharAllowed(QLatin1Char('~')));
    // A character above ASCII is allowed while its code fits in one byte, as 0xe9 does; 0x20ac
    // does not, and the tab is refused as a control character.
    EXPECT_TRUE(SystemIdCharAllowed(QChar(0xe9)));
    EXPECT_FALSE(SystemIdCharAllowed(QChar(0x09)));
    EXPECT_FALSE(SystemIdCharAllowed(QChar(0x20ac)));
}

class SystemInfo : public WindowFixture
{
  protected:
    frmQuoSystemInfo* openIt() { return open<frmQuoSystemInfo>("mnuSystemInfo", "frmQuoSystemInfo"); }
};

TEST_F(SystemInfo, ANonEnhancedSystemTakesEightDigits)
{
    openConfig(1, kVer4_01);
    setMisc("SystemID", QStringLiteral("11112222"));
    setMisc("SystemType", 1);
    frmQuoSystemInfo* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cboSystemType->isHidden());
    EXPECT_EQ(w->cboSystemType->currentText(), QStringLiteral("Airport"));
    w->txtID->clear();
    // The box drops the letters as they are typed, which leaves seven digits, one short of the
    // required length.
    QTest::keyClicks(w->txtID, QStringLiteral("12ab345x67"));
    EXPECT_EQ(w->txtID->text(), QStringLiteral("1234567"));
    w->cmdOK->click();
    ASSERT_EQ(guard.messages.asked.size(), 1u);
    EXPECT_EQ(guard.messages.asked[0].text, QStringLiteral("The System ID must have a length of 8."));
    EXPECT_EQ(guard.messages.asked[0].title, QStringLiteral("Invalid ID"));
    EXPECT_TRUE(isOpen("frmQuoSystemInfo"));

    // setText goes past the key filter, so the check at saving has to catch the letter.
    w->txtID->setText(QStringLiteral("1234567a")); // as a paste leaves it
    w->cmdApply->click();
    ASSERT_EQ(guard.messages.asked.size(), 2u);
    EXPECT_EQ(guard.messages.asked[1].text, QStringLiteral("The System ID is invalid.  Use digits only."));
    EXPECT_TRUE(w->cmdApply->isEnabled());
    // Neither of the two refused saves may have touched the stored ID.
    EXPECT_EQ(misc("SystemID").toString(), QStringLiteral("11112222"));

    w->txtID->setText(QStringLiteral("87654321"));
    w->cboSystemType->setCurrentIndex(0);
    w->cmdApply->click();
    EXPECT_EQ(misc("SystemID").toString(), QStringLiteral("87654321"));
    EXPECT_EQ(misc("SystemType").toInt(), 0);
    EXPECT_FALSE(w->cmdApply->isEnabled());
    EXPECT_TRUE(Ctx().config.DataChanged);
}

TEST_F(SystemInfo, AnEnhancedSystemFillsTheIdWithSpaces)
{
    openConfig(4, kVer5_08);
    // A stored type other than 0, so that the reset to 0 on saving can be seen.
    setMisc("SystemType", 1);
    frmQuoSystemInfo* w = openIt();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->cboSystemType->isHidden());
    EXPECT_TRUE(w->lblType->isHidden());
    w->txtID->clear();
    QTest::keyClicks(w->txtID, QStringLiteral("AB12"));
    EXPECT_EQ(w->txtID->text(), QStringLiteral("AB12"));
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(misc("SystemID").toString(), QStringLiteral("AB12    "));
    // The completed ID is also put back into the box, and that must not count as a new edit.
    EXPECT_EQ(w->txtID->text(), QStringLiteral("AB12    "));
    EXPECT_EQ(misc("SystemType").toInt(), 0);
    EXPECT_FALSE(w->InfoChanged());

    // Spaces alone count as blank, so the result is zeros and not eight spaces.
    w->txtID->setText(QStringLiteral("  "));
    ASSERT_TRUE(w->SaveData());
    EXPECT_EQ(misc("SystemID").toString(), QStringLiteral("00000000"));
}

TEST_F(SystemInfo, FocusSelectsTheWholeId)
{
    openConfig(4, kVer5_08);
    setMisc("SystemID", QStringLiteral("ABCDEFGH"));
    frmQuoSystemInfo* w = openIt();
    ASSERT_NE(w, nullptr);
    // The event is sent directly, so the test does not depend on the platform giving the window
    // focus.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w->txtID, &in);
    EXPECT_EQ(w->txtID->selectedText(), QStringLiteral("ABCDEFGH"));
}

} // namespace
} // namespace qmb::test
