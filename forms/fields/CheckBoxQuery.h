#pragma once
// The check-box field: one box per choice; its value is the values of the checked boxes in list
// order. A letter toggles the boxes whose value starts with it; Space sets or clears them all.

#include "ChoiceGroup.h"
#include "JVcheckBox.h"

#include <QHBoxLayout>

class CheckBoxQuery : public ChoiceGroup
{
    Q_OBJECT
public:
    CheckBoxQuery(const QStringList &choices, QWidget *page, TQuery *owner);

    int count() const { return int(values.size()); }
    JVcheckBox *box(int index) const;
    bool isNOEDIT() const { return noEdit; }

    // The two program-wide Space flags (auto-repeat and fresh press); tests start over.
    static bool repeatFlag;
    static bool pressFlag;
    static void resetProgramWide() { repeatFlag = pressFlag = false; }

public slots:
    void setValue(const QString &text) override;
    QString value() const override;
    void setNOEDIT(bool ne);

protected:
    void spacePressed() override;
    void choiceKey(QKeyEvent *event) override;

private:
    void setAll(bool &flag);
    void applyNOEDIT();

    QList<QPointer<JVcheckBox>> boxes;
    QStringList values;
    QPointer<QHBoxLayout> layout;
    bool noEdit = false;
};
