#pragma once
// A widget that is nothing but a horizontal box of other widgets.

#include <QHBoxLayout>
#include <QWidget>

class JVHBox : public QWidget
{
    Q_OBJECT
public:
    explicit JVHBox(QWidget *parent = nullptr);
    ~JVHBox() override;

    // Appends a widget with stretch 0 and no alignment.
    void addWidget(QWidget *widget);
    void setStretchFactor(QWidget *widget, int stretch);
    QHBoxLayout *boxLayout() const { return box; }

private:
    QHBoxLayout *box;
};
