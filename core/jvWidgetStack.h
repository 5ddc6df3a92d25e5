#pragma once
// The stack of session pages. Each live session's page is kept in the slot of its session number,
// so the main window finds a session's page by number however the stack orders its widgets.

#include <QPointer>
#include <QStackedWidget>
#include <array>

class jvWidgetStack : public QStackedWidget
{
    Q_OBJECT
public:
    static constexpr int PAGE_SLOTS = 100;

    explicit jvWidgetStack(QWidget *parent = nullptr);
    ~jvWidgetStack() override;

    // The page in slot id, or null (also for an id outside the slots).
    QWidget *page(int id) const;
    // Puts w into slot id and onto the stack; refused (with a diagnostic) outside 0..99.
    bool setPage(int id, QWidget *w);

signals:
    // Emitted by the main window with the session number minus 1.
    void sessionBegin(int sessionIndex);
    void sessionEnded(int sessionIndex);

public slots:
    void removeWidget(QWidget *w, int id);

private:
    std::array<QPointer<QWidget>, PAGE_SLOTS> pages;
};
