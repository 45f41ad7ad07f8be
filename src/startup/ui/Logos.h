#pragma once
// The four logo pictures of the start windows and the one a build shows. The
// build draws them into the program's shared files (WriteLogoPictures); a
// window reads its file, and draws the picture itself when the file is unfit.
class QLabel;
class QString;
class QWidget;

namespace qmb {

struct LogoSet {
    QLabel* imgQuorel = nullptr;
    QLabel* imgTessaly = nullptr;
    QLabel* imgORV = nullptr;
    QLabel* imgThreadle = nullptr;
    /// Makes the four pictures, hidden, on the parent.
    void create(QWidget* parent);
    /// The picture of a build's system type (types 1 and 5: the maker's logo).
    QLabel* forType(int sysType) const;
    void hideAll();
};

/// True when a build of that type shows its picture on white.
bool LogoOnWhite(int sysType);

/// Draws every picture into the file a window reads it from, in the folder
/// (the build's shared files). False, and why, when one cannot be written.
bool WriteLogoPictures(const QString& folder, QString* why);

} // namespace qmb
