#include "JVTabWidget.h"

#include <QTabBar>

JVTabWidget::JVTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
    setTabBarAutoHide(true);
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
