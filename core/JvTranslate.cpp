#include "JvTranslate.h"

#include "JVglobals.h"

#include <QDir>

namespace {
JvTranslate *current = nullptr;
}

JvTranslate::JvTranslate(const QString &lang)
    : language(lang)
{
}

JvTranslate::~JvTranslate() = default;

QString JvTranslate::translate(const QString &text)
{
    return text;
}

QString JvTranslate::translateText(const QString &text)
{
    return current ? current->translate(text) : text;
}

QString JvTranslate::getAssetsDir() const
{
    return language == QLatin1String("English") ? QString()
                                                : QStringLiteral("language/%1.d").arg(language);
}

JvTranslate *JVglobals::translator()
{
    return current;
}

void JVglobals::setLanguage(const QString &language)
{
    delete current;
    current = new JvTranslate(language);
}

QString JVglobals::assetPath(const QString &name)
{
    const QString assets = current ? current->getAssetsDir() : QString();
    const QString base =
        QDir::cleanPath(QString::fromLocal8Bit(qgetenv("JOLVANE")) + QLatin1Char('/') + assets);
    return QDir::cleanPath(base + QLatin1Char('/') + name);
}
