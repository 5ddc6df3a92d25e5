#include "Tab.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/ThemeDialog.h"

#include <QMenu>
#include <QMouseEvent>

Tab::Tab(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QString::fromLatin1(name));
    setFont(JVglobals::getFont(NormalFont));
}

int Tab::takeRow(int qn, int group)
{
    if (firstQuery < 0)
        firstQuery = qn;
    // Always one row on: a field that puts nothing into its row must not give the next field
    // a row that is already taken.
    return rowCounters[group]++;
}

void Tab::reserveRows(int group, int rows)
{
    if (isGroup(group) && rows > 0)
        rowCounters[group] += rows;
}

void Tab::addSpanningWidget(QWidget *widget, const QString &spec)
{
    if (!pageGrid || !widget)
        return;
    const int r = pageGrid->rowCount();
    const int c = pageGrid->columnCount();
    int start = r;
    int end = r + int(r / 3.0 + 0.5);
    if (spec == QLatin1String("*")) {
        start = 0;
        end = 9;
    } else if (!spec.isNull() && !spec.contains(QLatin1Char(','))) {
        const int d = numberFrom(spec);
        if (d >= 1 && d <= 99)
            end = r + (r * d) / (100 - d);
    }
    for (int row = start; row < end; ++row)
        pageGrid->setRowStretch(row, 1);
    pageGrid->addWidget(widget, start, 0, end - start + 1, c);
    pageGrid->setRowStretch(0, 0);
}

void Tab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        QPointer<Tab> self(this);
        const int theme = pageTheme;
        QPointer<QMenu> menu = new QMenu(this);
        QAction *edit = menu->addAction(tr("Theme Edit"));
        QAction *chosen = JVdialogs::popup(menu, event->globalPos());
        const bool editChosen = chosen && chosen == edit;
        delete menu.data();
        // The page may have gone, or been removed, while its menu was open.
        if (JVdialogs::isReleased(self))
            return;
        if (editChosen) {
            ThemeDialog::run(this, QStringLiteral("Theme Settings"), theme);
            if (!self)
                return;
        }
    }
    QWidget::mousePressEvent(event);
}

void Tab::focusInEvent(QFocusEvent *event)
{
    qCDebug(jvLogForms, "Tab::focusInEvent");
    QWidget::focusInEvent(event);
}
