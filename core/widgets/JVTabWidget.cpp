#include "JVTabWidget.h"

#include "FocusMark.h"

#include <QTabBar>

JVTabWidget::JVTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
    setTabBarAutoHide(true);
    // The style frames the current tab faintly, or not at all under a style sheet.
    QTabBar *bar = tabBar();
    FocusMark::keepShown(bar, [bar] { return bar->tabRect(bar->currentIndex()); });
}

JVTabWidget::~JVTabWidget() = default;

void JVTabWidget::blockTabSignals(bool block)
{
    tabBar()->blockSignals(block);
}

void JVTabWidget::setTabTextColor(int index, const QColor &color)
{
    tabBar()->setTabTextColor(index, color);
}
