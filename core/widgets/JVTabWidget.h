#pragma once
// The tab forms' tab widget: its tab bar hides itself while there is a single tab.

#include <QColor>
#include <QTabWidget>

class JVTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit JVTabWidget(QWidget *parent = nullptr);
    ~JVTabWidget() override;

    // Silences the tab bar (and so the widget's currentChanged) while the pages are rebuilt.
    void blockTabSignals(bool block);
    void setTabTextColor(int index, const QColor &color);
};
