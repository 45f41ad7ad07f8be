#pragma once
// Failures met while the program only looks ahead (the configuration window
// fills and measures each card's screen before it shows) are not reported:
// the same steps run again when the user chooses the screen, and report
// there.
namespace qmb {

/// While one lives, ReportError logs nothing and tells no observer.
class QuietReports
{
  public:
    QuietReports();
    ~QuietReports();
    QuietReports(const QuietReports&) = delete;
    QuietReports& operator=(const QuietReports&) = delete;
};

} // namespace qmb
