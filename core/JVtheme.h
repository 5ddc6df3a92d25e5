#pragma once
// One colour theme of the server's windows, and the program-wide table of all 1000 themes.

#include <QColor>
#include <QFont>
#include <QObject>

class JVtheme : public QObject
{
    Q_OBJECT
public:
    JVtheme() = default;

    int id = 0;
    QColor background; // palette role Window
    QColor foreground; // palette role WindowText
    QColor base;       // palette role Base
    QColor text;       // palette role Text
    QFont textFont;
    QFont foreFont;
};

constexpr int THEME_COUNT = 1000;
// Indexed by theme number 0..999; filled by JVglobals::initThemes and kept for the process's life.
extern JVtheme *themeTable[THEME_COUNT];
