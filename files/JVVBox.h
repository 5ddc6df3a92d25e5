#pragma once
// A widget that is nothing but a vertical box of other widgets.

#include <QVBoxLayout>
#include <QWidget>

class JVVBox : public QWidget
{
    Q_OBJECT
public:
    explicit JVVBox(QWidget *parent = nullptr);
    ~JVVBox() override;

    // Appends a widget with stretch 0 and no alignment.
    void addWidget(QWidget *widget);
    void setStretchFactor(QWidget *widget, int stretch);
    QVBoxLayout *boxLayout() const { return box; }

private:
    QVBoxLayout *box;
};
