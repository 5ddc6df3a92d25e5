#pragma once
// One page of a tab form: a grid in which the entry fields stand in column groups of four
// columns (gap, prompt, editor, description), the next free row of each group, and a
// right-click menu that edits the page's theme.

#include "core/widgets/jvGridLayout.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class Tab : public QWidget
{
    Q_OBJECT
public:
    // Column groups 0..MAXGROUPS-1 keep a row counter.
    static constexpr int MAXGROUPS = 25;

    Tab(QWidget *parent, const char *name = nullptr, Qt::WindowFlags flags = {});

    int pageTheme = 0;
    QPointer<jvGridLayout> pageGrid;
    std::array<int, MAXGROUPS> rowCounters{};
    int firstQuery = -1;

    static bool isGroup(int group) { return group >= 0 && group < MAXGROUPS; }
    // The row of a new field with query number qn in `group` (which must be a group): the first
    // field becomes the page's first query, and the group's next field goes one row below.
    int takeRow(int qn, int group);
    // Later fields of `group` start `rows` further down (a memo spanning several rows).
    void reserveRows(int group, int rows);

    // Puts a widget across all columns below the page's rows; `spec` is "*", a percentage or
    // null (see the list windows that use it).
    void addSpanningWidget(QWidget *widget, const QString &spec);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
