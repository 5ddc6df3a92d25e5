#pragma once
// Keys as the window system brings them: each goes through the whole of Qt's chain for the
// window (shortcut overrides, an open popup, the focus widget and its parents), as a user's key
// does.

#include <QKeySequence>
#include <QString>
#include <QWindow>
#include <QtTest>

// Plain text is typed key by key; "{Name}" is one key as QKeySequence writes it ("Alt+Q",
// "Ctrl+Del", "Shift+Ins", "Return", "Esc"). False when a name is no single key.
inline bool JVpressKeys(QWindow *window, const QString &keys)
{
    for (int i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        if (c == QLatin1Char('{')) {
            const int close = keys.indexOf(QLatin1Char('}'), i + 1);
            if (close < 0)
                return false;
            const QKeySequence key = QKeySequence::fromString(keys.mid(i + 1, close - i - 1),
                                                              QKeySequence::PortableText);
            if (key.count() != 1)
                return false;
            QTest::keyClick(window, Qt::Key(key[0] & ~Qt::KeyboardModifierMask),
                            Qt::KeyboardModifiers(key[0] & Qt::KeyboardModifierMask));
            i = close;
        } else if (c.unicode() < 0x80 && c.isPrint()) {
            QTest::keyClick(window, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    return true;
}
