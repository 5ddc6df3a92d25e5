#pragma once
// The radio field: one button per choice, at most one checked; letters choose by the first
// character of a choice's value, Space clears, each change of choice is reported at once.

#include "ChoiceGroup.h"

#include <QHBoxLayout>
#include <QRadioButton>

class RadioQuery : public ChoiceGroup
{
    Q_OBJECT
public:
    RadioQuery(const QStringList &choices, QWidget *page, TQuery *owner);

    int count() const { return int(values.size()); }
    QRadioButton *button(int index) const;
    bool isNOEDIT() const { return noEdit; }

public slots:
    void setValue(const QString &text) override;
    QString value() const override;
    void setNOEDIT(bool ne);
    void somethingClicked();

protected:
    void spacePressed() override;
    void choiceKey(QKeyEvent *event) override;

private:
    void uncheck(QRadioButton *button);
    void applyNOEDIT();
    // "605" with the new value; the stored value follows once the report went out.
    void reportChoice(const QString &value);

    QList<QPointer<QRadioButton>> radios;
    QStringList values;
    QPointer<QHBoxLayout> layout;
    bool noEdit = false;
};
