#pragma once
// The page of a browser view. A page's own boxes (alert, confirm, prompt) and its file chooser
// open through the dialog module, like every other box of the program: their nested loops are
// counted, so nothing is freed under them, and they show the page's texts as plain text.

#include <QWebEnginePage>

class JVwebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    JVwebPage(QWebEngineProfile *profile, QObject *parent);

    // Public so that a test can ask as the page's own script does.
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    // A page whose browser was removed is cut off: its script opens no more boxes.
    bool cutOff() const;
};
