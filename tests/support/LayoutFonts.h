#pragma once
// The application fonts the layout runs judge the windows in, and the work
// area each run expects:
// - "DefaultFont": the one the platform gives (about 12 pixels high), on a
//   1366 x 768 screen;
// - "WideFont": one of the same height but wider, Liberation Mono (wider
//   than most sans-serif fonts in most texts, what a minimal machine's
//   sans-serif can fall back to) stretched to 120 %, on the same screen;
// - "ElevenPoint": the platform's font at 11 points (about 15 pixels high,
//   the interface font of common desktops), in the 1362 x 685 work area a
//   desktop's panel and a window's frame leave of a 1366 x 768 screen;
// - "WideElevenPoint": the wider font at 11 points, in the same work area
//   (the wider font's runs at scale 2 use it).
#include <QApplication>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qmb::test
{

inline const QString kDefaultFont = QStringLiteral("DefaultFont");
inline const QString kWideFont = QStringLiteral("WideFont");
inline const QString kElevenPoint = QStringLiteral("ElevenPoint");
inline const QString kWideElevenPoint = QStringLiteral("WideElevenPoint");
inline const QString kWideFamily = QStringLiteral("Liberation Mono");

inline QStringList LayoutFonts()
{
    return {kDefaultFont, kWideFont, kElevenPoint, kWideElevenPoint};
}

/// The work area (in the windows' own units) a run with the font is made on.
inline QSize LayoutRoom(const QString& font)
{
    return font == kElevenPoint || font == kWideElevenPoint ? QSize(1362, 685) : QSize(1366, 768);
}

/// Sets the application's font for a walk and puts the old one back after.
class AppFont
{
  public:
    explicit AppFont(const QString& which) : old_(QApplication::font())
    {
        QFont font = old_;
        if (which == kWideFont || which == kWideElevenPoint) {
            font.setFamilies({kWideFamily});
            font.setStretch(120);
            if (which == kWideElevenPoint)
                font.setPointSizeF(11);
        } else if (which == kElevenPoint) {
            font.setPointSizeF(11);
        } else {
            return;
        }
        QApplication::setFont(font);
    }
    ~AppFont() { QApplication::setFont(old_); }
    const QFont& old() const { return old_; }
    AppFont(const AppFont&) = delete;
    AppFont& operator=(const AppFont&) = delete;

  private:
    QFont old_;
};

} // namespace qmb::test
