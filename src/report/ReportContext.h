#pragma once
// What a report is made from: the open configuration as the report sees it
// (identity, card set, capability answers fixed when the print window
// opened, the page-header values) and the user's choices in the print
// window, held in a plain object so the section writers run without windows.
#include "core/State.h"
#include "core/Version.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace qmb
{

inline constexpr int kReportCardBoxes = 15;

/// The open configuration and the report's context values.
struct ReportContext {
    int sysType = 0;
    Single version = 0.0f;
    QString fileSetRevision;
    std::array<QString, kNumSlots> slotLetters;
    bool ostrelInUse = false;
    std::array<QString, 13> toneNames;  ///< per tone code, as the open configuration names them
    std::array<QString, 50> inputNames; ///< per input function code
    int commBaudRate = 9600;            ///< the modem baud rate of the tool

    // Capability answers, fixed when the print window loads.
    bool showCardID = false;
    int numStnCards = 0;
    int numModules = 0;
    bool fixedModules = false;
    bool enhancedSys = false;

    // Page-header values, set at the start of every report.
    QString hdrSystemID = QStringLiteral("00000000");
    QString hdrDate;
    QString hdrTime;

    /// The decimal separator of fractions and the date and time separators.
    QLocale locale;
    /// The moment of printing.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    /// The open configuration of the program, with the capability answers filled.
    static ReportContext FromConfig(const ConfigState& config);
    /// Fills the capability answers from sysType and version.
    void FillCapabilities();
};

/// A check box of the print window.
struct ReportBox {
    QString caption;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    /// Counted by the report: enabled and ticked.
    bool on() const { return enabled && checked; }
};

/// One entry of the schedule list.
struct ReportScheduleItem {
    QString text;
    int number = 0; ///< the entry's item data
    bool selected = false;
};

/// The printer list's last entry, after the printers: the printed pages
/// saved as a PDF file, as print dialogs offer them.
inline const QString kPdfPrinterEntry = QStringLiteral("Print to File (PDF)");

/// The user's choices in the print window.
struct ReportSelection {
    QString currFilePath; ///< folder of the open configuration, "" for a new one
    std::array<ReportBox, kReportCardBoxes> cards;
    std::vector<ReportScheduleItem> schedules;
    ReportBox system{QStringLiteral("System Features")};
    ReportBox special{QStringLiteral("Special Lists")};
    ReportBox dialPlan{QStringLiteral("Dialing Plan")};
    ReportBox ostrel{QStringLiteral("Ostrel")};
    QString copiesText = QStringLiteral("1");
    bool toFile = false;
    QStringList printers;
    int printerIndex = -1; ///< the selected printer, -1 for none, printers.size() for the PDF entry

    /// The entries of the printer list: the printers, then the PDF entry.
    QStringList PrinterEntries() const { return printers + QStringList{kPdfPrinterEntry}; }
    /// True when the PDF entry is selected.
    bool PdfChosen() const { return printerIndex >= 0 && printerIndex == printers.size(); }

    /// The window's loading: card captions and states, the schedules with
    /// events, the option boxes and the printer list with the current printer
    /// selected (else the first entry: the PDF file where there is no printer).
    void Load(const ReportContext& ctx, const QStringList& printerNames, const QString& currentPrinter,
              bool specialListsMenuEnabled);
    /// Ticks everything available.
    void All();
    /// Clears every option, card and schedule.
    void None();
    /// The copies to print: 1 to 99; anything else gives 1.
    int Copies() const;
    /// The whole report: every card and schedule that All ticks, every option, one copy.
    static ReportSelection Everything(const ReportContext& ctx, const QString& folder);
};

/// The caption of the card box of slot (1 to 15) for the card letter.
QString CardBoxCaption(int slot, const QString& letter, bool showCardID);

} // namespace qmb
