#pragma once
// Translation of visible texts through a language file of "source|translation" lines. Texts not
// yet in the file are appended to it as they are met, so running the program in a language
// collects every text that needs a translation. Only texts of up to 200 characters are learned,
// and learning stops once the file would pass 1 MB.

#include <QMap>
#include <QString>

class JvTranslate
{
public:
    explicit JvTranslate(const QString &language);
    virtual ~JvTranslate();

    // Reads "language/<name>" into the dictionary (creating it empty when absent).
    void load();
    // "language/<name>.d", or "" for English.
    QString getAssetsDir() const;
    // The text to show: decorations (leading blanks; trailing blanks, brackets and digits) kept
    // around the translated core.
    QString translate(const QString &text);

    // The call for every visible text: through the current translator, or the text unchanged
    // while none has been set.
    static QString translateText(const QString &text);

    QString languageName() const { return language; }
    // "language/<name>" relative to the working directory; empty when the name is not a plain
    // file name, in which case no file is read or written.
    QString languageFile() const;

private:
    void learn(const QString &core);

    QString language;
    QMap<QString, QString> dictionary;
    bool appendFailureLogged = false;
    // The file's size at load plus every entry learned since; learning stops at the bound.
    qint64 learnedBytes = 0;
    bool learningStopped = false;
};
