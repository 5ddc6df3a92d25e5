#pragma once

#include <QColor>
#include <QFont>

// Placeholder until the theme table lands.
class JVtheme
{
public:
    int id = 0;
    QColor background, foreground, base, text;
    QFont font, smallFont;
};

constexpr int THEME_COUNT = 1000;
extern JVtheme *themeTable[THEME_COUNT];
