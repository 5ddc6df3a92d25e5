#pragma once
// One session's texts on the status line. The six labels of the line exist once for the program;
// the session that becomes the visible one puts its own texts into them.

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QStatusBar>
#include <QString>
#include <QStringList>
#include <array>

class jvStatusBar : public QObject
{
    Q_OBJECT
public:
    static constexpr int LABEL_COUNT = 6;

    // Shown, the texts go onto the line at once; otherwise they wait for refresh.
    jvStatusBar(QStatusBar *bar, const QString &text1, const QString &text2, const QString &text3,
                const QString &text4, const QString &sslText, const QString &hostPort,
                bool shown = true);

    // Replaces the four server texts and the two connection texts.
    void setTexts(const QString &text1, const QString &text2, const QString &text3,
                  const QString &text4, const QString &sslText, const QString &hostPort);
    QStringList texts() const;

    // Puts this session's texts into the six labels.
    void refresh();
    // Empties the six labels and the status bar's message.
    static void clearLabels();
    // The labels show a session's texts (put there by refresh, not cleared since).
    static bool showsTexts();
    // Reads the session settings again, as every status change does. Without a settings file
    // (none was ever written) the session goes on with the settings it has.
    static void rereadSettings();
    // The label at a position 1..6 of the line, null when there is none.
    static QLabel *label(int position);

private:
    void makeLabels(QStatusBar *bar, bool shown);
    // The text shown by the label at a position 1..6.
    QString textAt(int position) const;

    QString statusText1;
    QString statusText2;
    QString statusText3;
    QString statusText4;
    QString sslProtocolText;
    QString hostAndPort;
};
