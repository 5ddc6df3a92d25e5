#pragma once
// A push button of the time picker that reports its own text, in lower case, when clicked.

#include <QPushButton>
#include <QString>

class tButton : public QPushButton
{
    Q_OBJECT
public:
    explicit tButton(const QString &text, QWidget *parent = nullptr);

signals:
    void toDspTime(QString txt);

public slots:
    void gotClicked();
};
