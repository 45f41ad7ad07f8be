// An editor in a child window grows when its controls come to need more
// room, as when a list shows a taller panel.
#include "shell/ui/EditorWindow.h"
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace qmb
{
namespace
{

class PanelEditor : public EditorWindow
{
  public:
    bool SaveData() override { return true; }
};

TEST(EditorWindow, AChildWindowGrowsWhenAPanelItShowsNeedsMoreRoom)
{
    QMdiArea area;
    area.resize(900, 700);
    auto* editor = new PanelEditor;
    editor->setObjectName(QStringLiteral("frmPanels"));
    auto* layout = new QVBoxLayout(editor);
    layout->addWidget(new QLabel(QStringLiteral("Always there")));
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("panel"));
    auto* rows = new QVBoxLayout(panel);
    for (int i = 0; i < 8; ++i) {
        auto* row = new QLabel(QStringLiteral("A row the panel shows"));
        row->setObjectName(QStringLiteral("lblRow%1").arg(i));
        rows->addWidget(row);
    }
    panel->hide();
    layout->addWidget(panel);
    QMdiSubWindow* frame = area.addSubWindow(editor);
    area.show();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    const QSize opened = frame->size();

    panel->show();
    // The frame grows once the window has handled the panel's layout request:
    // wait for that, with a bound far beyond what a loaded machine takes.
    for (int i = 0; i < 1000 && frame->height() <= opened.height(); ++i)
        QTest::qWait(10);
    EXPECT_GT(frame->height(), opened.height());
    EXPECT_EQ(test::LayoutFaults(frame, QSize(1366, 768)).join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace
} // namespace qmb
