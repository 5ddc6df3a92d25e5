/*
 * Keeps a table of 100 guarded pointers beside the stack's own widget list: setPage fills a slot,
 * page reads it and removeWidget clears it, and a deleted page reads as null.
 */
#include "jvWidgetStack.h"
#include "JVlogging.h"

#include <QtGlobal>

namespace {
bool validSlot(int id)
{
    return id >= 0 && id < jvWidgetStack::PAGE_SLOTS;
}
} // namespace

jvWidgetStack::jvWidgetStack(QWidget *parent)
    : QStackedWidget(parent)
{
}

jvWidgetStack::~jvWidgetStack() = default;

QWidget *jvWidgetStack::page(int id) const
{
    return validSlot(id) ? pages[size_t(id)].data() : nullptr;
}

bool jvWidgetStack::setPage(int id, QWidget *w)
{
    if (!validSlot(id)) {
        qCWarning(jvLogCore, "jvWidgetStack::setPage invalid page slot=%d", id);
        return false;
    }
    pages[size_t(id)] = w;
    // A widget already on the stack is not added again when it is put into another slot.
    if (w && indexOf(w) < 0)
        addWidget(w);
    return true;
}

void jvWidgetStack::removeWidget(QWidget *w, int id)
{
    if (w)
        QStackedWidget::removeWidget(w);
    if (!validSlot(id)) {
        qCWarning(jvLogCore, "jvWidgetStack::removeWidget invalid page slot=%d", id);
        return;
    }
    pages[size_t(id)] = nullptr;
}
