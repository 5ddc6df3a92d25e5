#pragma once
// The login screen's frame: draws its picture along the bottom edge, stretched to its width.

#include <QFrame>
#include <QPixmap>

class jvMainFrame : public QFrame
{
    Q_OBJECT
public:
    explicit jvMainFrame(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~jvMainFrame() override;

    QPixmap picture;

protected:
    void paintEvent(QPaintEvent *event) override;
};
