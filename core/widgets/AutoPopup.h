#pragma once
// A popup menu that closes once the mouse moves away to its sides or far above it, and reports
// every triggered entry, also those of its submenus, with one signal.

#include <QMenu>

class AutoPopup : public QMenu
{
    Q_OBJECT
public:
    explicit AutoPopup(QWidget *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void activated();

private slots:
    void triggerActivation(QAction *action);
};
