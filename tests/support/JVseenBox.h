#pragma once
// Real message boxes in tests: once the next box is up, what it showed is recorded and the box is
// closed, so that a test can run the box module's real windows without blocking.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QtTest>

// What a real message box showed, and what was done to close it.
struct SeenBox
{
    bool shown = false;
    QString title;
    QString text;
    int icon = 0;
    QStringList buttons;
    QString defaultButton;
    // How its text label shows the text, and whether the label opens links.
    Qt::TextFormat textFormat = Qt::AutoText;
    bool opensLinks = true;
    Qt::TextInteractionFlags textInteraction;
};

inline QString buttonText(QAbstractButton *button)
{
    return button ? button->text().remove(QLatin1Char('&')) : QString();
}

// Once a real message box is up, records it and closes it with `action`: a key ("Escape",
// "Return") or the text of a button to click.
inline void answerNextBox(SeenBox *seen, const QString &action)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, seen, action] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = int(box->icon());
        for (QAbstractButton *b : box->buttons())
            seen->buttons << buttonText(b);
        seen->buttons.sort();
        seen->defaultButton = buttonText(box->defaultButton());
        seen->textFormat = box->textFormat();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen->opensLinks = label->openExternalLinks();
            seen->textInteraction = label->textInteractionFlags();
        }
        if (action == QLatin1String("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (action == QLatin1String("Return")) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            for (QAbstractButton *b : box->buttons()) {
                if (buttonText(b) == action)
                    b->click();
            }
        }
        // Whatever happened, the box must not stay up.
        if (QApplication::activeModalWidget() == box)
            box->reject();
    });
    timer->start();
}
