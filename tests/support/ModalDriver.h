#pragma once
// Drives modal windows from a test: each window is acted on as it comes up,
// found by its object name, while the code under test waits in exec().
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

class QWidget;

namespace qmb::test {

/// Acts on modal windows as they come up, in the order given, by object name.
/// A window nobody expected is closed (and fails the test) rather than
/// leaving the test hanging.
class ModalDriver {
public:
    void then(const QString& name, std::function<void(QWidget*)> act);
    void start();
    /// True when every window given has come up and been acted on.
    bool done() const { return steps_.empty(); }

private:
    struct Step {
        QString name;
        std::function<void(QWidget*)> act;
    };
    void tick();
    std::deque<Step> steps_;
    QTimer timer_;
    int idle_ = 0;
};

/// Clicks the window's button of that object name (a missing one fails the test).
void ClickButton(QWidget* window, const char* button);

/// Types the text into the widget, one key press per character carrying that
/// character, whatever it is (QTest::keyClicks passes Latin-1 only).
void TypeText(QWidget* widget, const QString& text);

} // namespace qmb::test
