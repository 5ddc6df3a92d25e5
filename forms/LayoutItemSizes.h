#pragma once
// The sizes a layout gives a widget's item (as Qt's own widget item reckons them, with no
// alignment, whether the widget is shown or not): for cells and frames that place a widget
// themselves, exactly where a layout would.

#include <QSizePolicy>
#include <QWidget>

namespace LayoutItemSizes {

inline QSize sizeHint(const QWidget *w)
{
    QSize s = w->sizeHint()
                  .expandedTo(w->minimumSizeHint())
                  .boundedTo(w->maximumSize())
                  .expandedTo(w->minimumSize());
    if (w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
        s.setWidth(0);
    if (w->sizePolicy().verticalPolicy() == QSizePolicy::Ignored)
        s.setHeight(0);
    return s;
}

inline QSize minimumSize(const QWidget *w)
{
    const QSizePolicy policy = w->sizePolicy();
    const QSize hint = w->sizeHint();
    const QSize minimumHint = w->minimumSizeHint();
    QSize s(0, 0);
    if (policy.horizontalPolicy() != QSizePolicy::Ignored)
        s.setWidth(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag
                       ? minimumHint.width()
                       : qMax(hint.width(), minimumHint.width()));
    if (policy.verticalPolicy() != QSizePolicy::Ignored)
        s.setHeight(policy.verticalPolicy() & QSizePolicy::ShrinkFlag
                        ? minimumHint.height()
                        : qMax(hint.height(), minimumHint.height()));
    s = s.boundedTo(w->maximumSize());
    if (w->minimumSize().width() > 0)
        s.setWidth(w->minimumSize().width());
    if (w->minimumSize().height() > 0)
        s.setHeight(w->minimumSize().height());
    return s.expandedTo(QSize(0, 0));
}

inline QSize maximumSize(const QWidget *w)
{
    const QSizePolicy policy = w->sizePolicy();
    const QSize hint = w->sizeHint().expandedTo(w->minimumSizeHint()).expandedTo(w->minimumSize());
    QSize s = w->maximumSize();
    if (s.width() == QWIDGETSIZE_MAX && !(policy.horizontalPolicy() & QSizePolicy::GrowFlag))
        s.setWidth(hint.width());
    if (s.height() == QWIDGETSIZE_MAX && !(policy.verticalPolicy() & QSizePolicy::GrowFlag))
        s.setHeight(hint.height());
    return s;
}

} // namespace LayoutItemSizes
