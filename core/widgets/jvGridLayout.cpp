/*
 * Sets up a QGridLayout with the same margin on every side and one spacing for both directions.
 * Rows and columns can be pre-sized with equal stretch. The layout never shrinks below its
 * contents' minimum size.
 */
#include "jvGridLayout.h"

jvGridLayout::jvGridLayout(QWidget *parent, int rows, int columns, int margin, int spacing,
                           const char *name)
    : QGridLayout(parent)
{
    setObjectName(QString::fromLatin1(name));
    setContentsMargins(margin, margin, margin, margin);
    const int gap = effectiveSpacing(margin, spacing);
    setHorizontalSpacing(gap);
    setVerticalSpacing(gap);
    // Columns are prepared only when rows is at least 1, so rows 0 with columns 3 sets none.
    if (rows >= 1) {
        for (int r = 0; r < rows; ++r) {
            setRowMinimumHeight(r, 1);
            setRowStretch(r, 1);
        }
        for (int c = 0; c < columns; ++c) {
            setColumnMinimumWidth(c, 1);
            setColumnStretch(c, 1);
        }
    }
    setSizeConstraint(QLayout::SetMinimumSize);
}

jvGridLayout::~jvGridLayout() = default;

int jvGridLayout::effectiveSpacing(int margin, int spacing)
{
    if (spacing >= 0)
        return spacing;
    // margin 0 with spacing -1 gives 1; margin 5 with spacing -1 gives 5.
    return margin > 0 ? margin : 1;
}
