#include "AutoToolTipDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace {
// Escaped texts from this length on are wrapped in a block so the tip breaks into lines.
const int wrapLength = 60;
} // namespace

AutoToolTipDelegate::AutoToolTipDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QString AutoToolTipDelegate::toolTipFor(const QString &text)
{
    const QString escaped = text.toHtmlEscaped();
    if (escaped.isEmpty())
        return QString();
    // Both forms read as rich text, so the escaped characters show as themselves; the short one
    // keeps its blanks and stays on one line as a plain tip would.
    if (escaped.size() < wrapLength)
        return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(escaped);
    return QStringLiteral("<div>%1</div>").arg(escaped);
}

bool AutoToolTipDelegate::baseHelpEvent(QHelpEvent *event, QAbstractItemView *view,
                                        const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (!QStyledItemDelegate::helpEvent(event, view, option, index))
        QToolTip::hideText();
    return true;
}

bool AutoToolTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !view)
        return false;
    if (event->type() != QEvent::ToolTip ||
        view->visualRect(index).width() >= sizeHint(option, index).width())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QVariant display = index.data(Qt::DisplayRole);
    if (!display.canConvert<QString>())
        return baseHelpEvent(event, view, option, index);
    const QString tip = toolTipFor(display.toString());
    if (tip.isEmpty())
        return baseHelpEvent(event, view, option, index);
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
