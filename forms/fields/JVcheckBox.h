#pragma once
// One box of a check-box field; while NOEDIT it ignores the mouse.

#include <QCheckBox>

class JVcheckBox : public QCheckBox
{
    Q_OBJECT
public:
    JVcheckBox(const QString &text, QWidget *parent);

    void setNOEDIT(bool on) { noEdit = on; }
    bool isNOEDIT() const { return noEdit; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool noEdit = false;
};
