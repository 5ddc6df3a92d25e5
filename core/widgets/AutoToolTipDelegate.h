#pragma once
// Shows a cell's whole text as its tool tip when the column is too narrow for it.

#include <QStyledItemDelegate>

class AutoToolTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit AutoToolTipDelegate(QObject *parent = nullptr);

    // The tip for a cut-off cell text: always HTML-escaped, so that no text is taken for mark-up;
    // long texts are put in a block so that they wrap.
    static QString toolTipFor(const QString &text);

public slots:
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    // The base answer for cells without a text of their own; an unanswered event hides any tip.
    bool baseHelpEvent(QHelpEvent *event, QAbstractItemView *view,
                       const QStyleOptionViewItem &option, const QModelIndex &index);
};
