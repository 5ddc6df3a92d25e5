#pragma once
// What a user sees of a text that Qt shows by guessing its format (tool tips): the characters
// after any mark-up was applied, with an object replacement character for each picture.

#include <QString>
#include <QTextDocument>

namespace JVtest {

inline QString shownText(const QString &text)
{
    QTextDocument document;
    if (Qt::mightBeRichText(text))
        document.setHtml(text);
    else
        document.setPlainText(text);
    return document.toPlainText();
}

} // namespace JVtest
