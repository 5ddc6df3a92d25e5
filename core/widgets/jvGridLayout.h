#pragma once
// A grid whose rows and columns share the space evenly.

#include <QGridLayout>

class jvGridLayout : public QGridLayout
{
    Q_OBJECT
public:
    // A negative spacing takes the margin when that is above 0, else 1. With rows and columns
    // given, every row and column gets stretch 1 and a minimum size of 1.
    jvGridLayout(QWidget *parent, int rows, int columns, int margin = 0, int spacing = -1,
                 const char *name = nullptr);
    ~jvGridLayout() override;

    // The spacing the constructor settles on for the given margin and spacing.
    static int effectiveSpacing(int margin, int spacing);
};
