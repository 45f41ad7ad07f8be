/*
 * Reads and writes the settings of one admin station, numbered from 0: its ADMIN row plus its bits
 * in two FILETYPE bytes that the admins share. AdminCapsFor works out what the system supports,
 * and those capabilities decide which values LoadAdmin reads and SaveAdmin stores. A save first
 * checks the code, then settles clashes with other codes through the ui callbacks, and finally
 * writes everything inside one StoreEdits call. The two byte helpers take the old byte and return
 * the new one, so they touch no database.
 */
#include "editors/dialplan/AdminStations.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/SpecialList.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "core/Utility.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmAdmin";

QVariant NullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}
} // namespace

AdminCaps AdminCapsFor(int sysType, Single version)
{
    AdminCaps c;
    c.IsEnhanced = SysEnhanced(sysType, version);
    c.NumAdmins = SysNumAdminsUsed(sysType);
    c.HasUtilCmds = SysHasAdminUtilCmds(sysType, version);
    c.HasEmergRing = SysHasAdminEmergRing(sysType);
    c.HuntStyle = SysHuntGroupStyle(sysType);
    c.HasVoice = SysHasVoice(sysType);
    return c;
}

// Sets or clears the bit of admin n. From 5 (0101), ticking n = 1 gives 7 and unticking n = 2
// gives 5 & 11 = 1. An enhanced system gets 0; otherwise an n outside 0 to 3 leaves the byte as it
// was.
int OpenLoopByte(int byte2, int n, bool ticked, bool enhanced)
{
    if (enhanced || n < 0 || n > 3)
        return enhanced ? 0 : byte2;
    const int bit = 1 << n;
    return ticked ? ((byte2 | bit) & 255) : (byte2 & (15 - bit));
}

int HuntGroupByte(int byte1, int n, int style, int numAdmins, bool checked, int group)
{
    if (style == 1) {
        // Style 1 has one box for all admins and sets 01 in each admin's bit pair: three admins
        // give 010101, which is 21. Unticked, the byte is 0.
        static const int kAll[4] = {1, 5, 21, 85};
        return checked && numAdmins >= 1 && numAdmins <= 4 ? kAll[numAdmins - 1] : 0;
    }
    if (style == 2 && n >= 0 && n <= 3) {
        // Two bits per admin. For byte1 27, n = 2 and group 3 the shift is 4: 27 & 207 = 11 clears
        // the old pair, and 11 | 48 = 59 puts in the new one.
        const int shift = 2 * n;
        return ((byte1 & (255 - (3 << shift))) | ((group & 3) << shift)) & 255;
    }
    return 0;
}

AdminValues LoadAdmin(int n, const AdminCaps& caps)
{
    AdminValues v;
    const Db db = ConfigDb();
    Attempt({kModule, "FillBoxes"}, [&] {
        QSqlQuery q =
            db.exec(QStringLiteral("SELECT archno, cf_index, Priority, CallerID, VoiceChipPhrase, aa_va, EB3, "
                                   "HfDirCtl, HfSilencePeriod, HfAudioDelay FROM ADMIN WHERE StationNo=?"),
                    {n});
        // Leaves just the lambda: v keeps its defaults, and the FILETYPE reads below still run.
        if (!q.next())
            return;
        v.archNo = q.value(0).toString();
        const int cf = q.value(1).toInt();
        // An index outside the admins falls back to the second admin if there is one. Pointing at
        // itself means no secondary, which is how SaveBasicInfo stores an unticked box.
        v.secondaryIndex = (cf >= 0 && cf < caps.NumAdmins) ? cf : (caps.NumAdmins >= 2 ? 1 : 0);
        v.secondaryChecked = cf >= 0 && cf < caps.NumAdmins && cf != n;
        const int p = q.value(2).toInt();
        v.accessIndex = (p >= 1 && p <= 3) ? p - 1 : 0;
        v.callerId = caps.IsEnhanced && !q.value(3).isNull() ? q.value(3).toString() : QString();
        v.phrase = q.value(4).toInt();
        // SaveBasicInfo writes 0, 1 and 2 with the same meaning. A value outside these shows both
        // options off, a state that SaveAdmin refuses to store.
        switch (q.value(5).toInt()) {
        case 0:
            v.autoAnswer = false;
            v.voiceAnnounce = true;
            break;
        case 1:
            v.autoAnswer = true;
            v.voiceAnnounce = true;
            break;
        case 2:
            v.autoAnswer = true;
            v.voiceAnnounce = false;
            break;
        default:
            v.autoAnswer = false;
            v.voiceAnnounce = false;
            break;
        }
        v.emergRing = caps.HasEmergRing && q.value(6).toInt() != 0;
        if (caps.HasUtilCmds) {
            v.hfDirCtl = q.value(7).toString();
            // A null converts to 0, which is in range, so null is tested apart to get the default
            // 24, and 8 for the delay.
            const int s = q.value(8).toInt();
            v.hfSilence = (!q.value(8).isNull() && s >= 0 && s <= 99) ? s : 24;
            const int d = q.value(9).toInt();
            v.hfDelay = (!q.value(9).isNull() && d >= 0 && d <= 50) ? d : 8;
        }
    });
    if (!caps.IsEnhanced)
        Attempt({kModule, "FillBoxes"}, [&] {
            const int b = db.scalar(QStringLiteral("SELECT Byte2 FROM FILETYPE WHERE FileNo=2")).toInt();
            v.openLoop = ((b >> n) & 1) != 0;
        });
    if (caps.HuntStyle != 0)
        Attempt({kModule, "FillBoxes"}, [&] {
            const int b = db.scalar(QStringLiteral("SELECT Byte1 FROM FILETYPE WHERE FileNo=3")).toInt();
            const int h = (b >> (2 * n)) & 3;
            if (caps.HuntStyle == 1)
                v.huntChecked = h != 0;
            else
                v.huntGroup = h;
        });
    return v;
}

namespace
{

/// Writes every column but the code, then the FILETYPE bits. Throws on a
/// failed statement (the caller's store rolls back).
void SaveBasicInfo(int n, const AdminValues& v, const AdminCaps& caps, AdminSaveResult& out)
{
    const Db db = ConfigDb();
    QSqlQuery row = db.exec(QStringLiteral("SELECT HfDirCtl FROM ADMIN WHERE StationNo=?"), {n});
    // Checked first because an UPDATE that matches no row succeeds without storing anything.
    if (!row.next())
        throw DbError(0, QStringLiteral("ADMIN row %1 is missing").arg(n));
    const QVariant oldHf = row.value(0);

    QStringList sets;
    QVariantList binds;
    auto set = [&](const char* col, const QVariant& value) {
        sets << QStringLiteral("%1=?").arg(QLatin1String(col));
        binds << value;
    };
    set("aa_va", v.autoAnswer ? (v.voiceAnnounce ? 1 : 2) : 0);
    set("Priority", v.accessIndex + 1);
    // The box form means the other of admins 0 and 1: ticked, admin 0 stores 1 and admin 1 stores
    // 0. An admin's own number stands for none.
    if (caps.UseSecondaryCheckbox())
        set("cf_index", v.secondaryChecked ? (n == 1 ? 0 : 1) : n);
    else
        set("cf_index", v.secondaryIndex >= 0 ? v.secondaryIndex : n);
    if (caps.IsEnhanced) {
        const QString c = removeSpace(v.callerId.trimmed());
        out.callerIdShown = c;
        set("CallerID", c.isEmpty() ? NullText() : QVariant(c));
    } else {
        out.callerIdShown = v.callerId;
        set("CallerID", NullText());
    }
    if (caps.HasVoice)
        set("VoiceChipPhrase", v.phrase);
    if (caps.HasEmergRing)
        set("EB3", v.emergRing ? 1 : 0);
    if (caps.HasUtilCmds) {
        // Accepts digits up to 32767 and shows the number as stored, so "0120" becomes 120. For
        // other text, such as 40000 or a blank, the column is left alone and the old value shown.
        const QString t = v.hfDirCtl.trimmed();
        bool ok = false;
        const int value = t.toInt(&ok);
        if (!t.isEmpty() && AllDigits(t) && ok && value <= 32767) {
            set("HfDirCtl", value);
            out.hfShown = QString::number(value);
        } else {
            out.hfShown = oldHf.toString();
        }
        if (v.hfSilence >= 0)
            set("HfSilencePeriod", v.hfSilence);
        if (v.hfDelay >= 0)
            set("HfAudioDelay", v.hfDelay);
    }
    binds << n;
    db.exec(QStringLiteral("UPDATE ADMIN SET %1 WHERE StationNo=?").arg(sets.join(QStringLiteral(", "))), binds);

    const int byte2 = db.scalar(QStringLiteral("SELECT Byte2 FROM FILETYPE WHERE FileNo=2")).toInt();
    db.exec(QStringLiteral("UPDATE FILETYPE SET Byte2=? WHERE FileNo=2"),
            {OpenLoopByte(byte2, n, v.openLoop, caps.IsEnhanced)});
    const int byte1 = db.scalar(QStringLiteral("SELECT Byte1 FROM FILETYPE WHERE FileNo=3")).toInt();
    db.exec(QStringLiteral("UPDATE FILETYPE SET Byte1=? WHERE FileNo=3"),
            {HuntGroupByte(byte1, n, caps.HuntStyle, caps.NumAdmins, v.huntChecked, v.huntGroup)});
}

void SaveArchNum(int n, const QString& code, const QString& old)
{
    ConfigDb().exec(QStringLiteral("UPDATE ADMIN SET archno=? WHERE StationNo=?"), {code, n});
    UpdateSList(old, code);
}

} // namespace

AdminSaveResult SaveAdmin(int n, const AdminValues& v, const AdminCaps& caps, int sysType, IAdminSaveUi& ui)
{
    AdminSaveResult out;
    const QString code = RemoveLeadingZeros(v.archNo.toUpper());
    out.codeShown = code;
    out.callerIdShown = v.callerId;
    out.hfShown = v.hfDirCtl;
    if (code.isEmpty()) {
        out.refusal = AdminRefusal::Undefined;
        return out;
    }
    if (!(caps.IsEnhanced ? AllArchDigits(code) : AllDigits(code))) {
        out.refusal = AdminRefusal::InvalidChars;
        return out;
    }
    if (!v.autoAnswer && !v.voiceAnnounce) {
        out.refusal = AdminRefusal::BothOff;
        return out;
    }

    QString old;
    Attempt({kModule, "SaveTab"}, [&] {
        old = ConfigDb().scalar(QStringLiteral("SELECT archno FROM ADMIN WHERE StationNo=?"), {n}).toString().toUpper();
    });

    bool withCode = false;
    bool clearOthers = false;
    std::vector<ArchConflict> list;
    std::int16_t count = 0;
    if (code != old) {
        const std::int16_t r = FindConflicts(code, old, true, std::int16_t(sysType), list, count);
        if (r == 2) {
            ui.AdminClash(n, code.trimmed(), list, count);
            out.codeShown = old;
            out.refusal = AdminRefusal::AdminClash;
            return out;
        }
        if (r == 1) {
            out.stationClash = true;
            // Declining does not stop the save: the old code stays and the other settings are
            // still stored.
            if (ui.StationClash(n, code.trimmed(), list, count)) {
                withCode = true;
                clearOthers = true;
            } else {
                out.codeShown = old;
            }
        } else {
            withCode = true;
        }
    }

    // Clashing codes are removed before this one is written, and all steps share one store, so a
    // failure in a later step takes the earlier ones back as well.
    const bool ok = StoreEdits({kModule, "SaveTab"}, [&] {
        if (clearOthers)
            RemoveConflicts(list, count);
        if (withCode)
            SaveArchNum(n, code, old);
        SaveBasicInfo(n, v, caps, out);
    });
    if (!ok) {
        out.refusal = AdminRefusal::Failed;
        out.codeShown = code;
        out.stationClash = false;
        return out;
    }
    out.stored = true;
    // Set after the store has succeeded, so a refused or failed save does not mark the data
    // changed.
    Ctx().config.DataChanged = true;
    return out;
}

} // namespace qmb
