#pragma once
// The yes/no field: "Yes" and "No" radio buttons; Y and N choose, Space clears.

#include "ChoiceGroup.h"

#include <QHBoxLayout>
#include <QRadioButton>

class YesNo : public ChoiceGroup
{
    Q_OBJECT
public:
    YesNo(QWidget *page, TQuery *owner);

    QRadioButton *yesButton() const { return yes; }

public slots:
    void setValue(const QString &text) override;
    QString value() const override;

protected:
    void spacePressed() override;
    void choiceKey(QKeyEvent *event) override;
    void showFocusLook() override;
    void showPageLook() override;

private:
    void uncheckBoth();

    QPointer<QRadioButton> yes;
    QPointer<QRadioButton> no;
    QPointer<QHBoxLayout> layout;
};
