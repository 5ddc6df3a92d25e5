#include "JVtheme.h"

#include "JVglobals.h"
#include "ThemeDialog.h"

#include <QApplication>
#include <QPalette>

JVtheme *themeTable[THEME_COUNT] = {};

void JVglobals::initThemes()
{
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    for (int n = 0; n < THEME_COUNT; ++n) {
        // A second call resets the table in place rather than leak the first one.
        if (!themeTable[n])
            themeTable[n] = new JVtheme;
        JVtheme *theme = themeTable[n];
        theme->id = n;
        theme->background = palette.color(QPalette::Window);
        theme->foreground = palette.color(QPalette::WindowText);
        theme->base = palette.color(QPalette::Base);
        theme->text = palette.color(QPalette::Text);
        theme->textFont = font;
        theme->foreFont = font;
    }
    ThemeDialog::Restore();
}

void JVglobals::restoreThemes()
{
    ThemeDialog::Restore();
}

QString JVglobals::getStyleString(int themeNumber)
{
    if (themeNumber < 0 || themeNumber >= THEME_COUNT || !themeTable[themeNumber])
        return QString();
    const QColor bg = themeTable[themeNumber]->background;
    const QColor tx = themeTable[themeNumber]->text;
    QString body;
    if (bg.isValid()) {
        if (bg.name().compare(QLatin1String("#d4d0c8"), Qt::CaseInsensitive) != 0)
            body += QStringLiteral(" background: ") + bg.name() + QStringLiteral("; ");
        if (tx.name() != QLatin1String("#000000"))
            body += QStringLiteral(" color: ") + tx.name() + QStringLiteral("; ");
    }
    if (body.isEmpty())
        return QString();
    // The rule stands in the tab form's own sheet, so it needs no test of which theme the form
    // has. A state on the ancestor weighs as an attribute does (a user's rule of a class and a
    // state still loses to it) but Qt matches ancestors by class alone, where an attribute
    // would be read from every ancestor of every widget polished.
    const QString selector = QStringLiteral("TabForm:enabled");
    return QLatin1Char(' ') + selector + QStringLiteral(" QFrame , ") + selector +
           QStringLiteral(" QGroupBox, ") + selector + QStringLiteral(" QTabBar::tab:selected { ") +
           body + QStringLiteral(" } ");
}
