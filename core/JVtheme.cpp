#include "JVtheme.h"

#include "JVglobals.h"

JVtheme *themeTable[THEME_COUNT] = {};

void JVglobals::initThemes() {}

void JVglobals::restoreThemes() {}

QString JVglobals::getStyleString(int)
{
    return QString();
}
