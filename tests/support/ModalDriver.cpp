/*
 * A 5 ms timer, kept running by the event loop of a modal exec(), hands the active modal window to
 * the front step once the object names match. start() must therefore come before the code that
 * blocks.
 */
#include "support/ModalDriver.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace qmb::test {

void ModalDriver::then(const QString& name, std::function<void(QWidget*)> act)
{
    steps_.push_back({name, std::move(act)});
}

void ModalDriver::start()
{
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start();
}

void ModalDriver::tick()
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || w->property("driven").toBool()) {
        idle_ = 0;
        return;
    }
    if (steps_.empty() || w->objectName() != steps_.front().name) {
        // Another window may stand for 400 ticks in a row, about 2 s; the next one closes it.
        if (++idle_ > 400) {
            ADD_FAILURE() << "unexpected modal window " << w->objectName().toStdString();
            w->close();
        }
        return;
    }
    idle_ = 0;
    // Marked and popped before act runs, so a window that stays open takes no second step.
    w->setProperty("driven", true);
    auto step = std::move(steps_.front());
    steps_.pop_front();
    step.act(w);
}

void ClickButton(QWidget* window, const char* button)
{
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace qmb::test
