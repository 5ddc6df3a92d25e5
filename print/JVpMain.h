#pragma once
// The print viewer: a window with a tool bar and a scroll area around the page widget, for one
// print description file the server sent.

#include <QMainWindow>
#include <QPointer>
#include <QString>

class QLabel;
class QScrollArea;
class QToolBar;
class JVprint;

class JVpMain : public QMainWindow
{
    Q_OBJECT
public:
    JVpMain(QWidget *parent, const QString &descriptionFile, const QString &responseKey);
    ~JVpMain() override;

    void restoreWindow();
    // Shows another description file in this viewer, answering with its own key.
    void openFile(const QString &descriptionFile, const QString &responseKey);

    QPointer<QScrollArea> scrollArea;
    int screenWidth = 0;
    int screenHeight = 0;
    JVprint *printView = nullptr;
    QString responseKey;
    QToolBar *toolBar = nullptr;
    QLabel *pageLabel = nullptr;

signals:
    void printed(const QString &jvpResponse);

public slots:
    void zoomSlot(int width, int height);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
