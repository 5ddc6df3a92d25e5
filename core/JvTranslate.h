#pragma once

#include <QMap>
#include <QString>

// Placeholder until the translator lands: texts pass unchanged.
class JvTranslate
{
public:
    explicit JvTranslate(const QString &language);
    virtual ~JvTranslate();

    QString translate(const QString &text);
    // Through the current translator; the text itself while there is none.
    static QString translateText(const QString &text);
    QString getAssetsDir() const;

private:
    QString language;
};
