#pragma once
// The text editor of a memo window.

#include <QTextEdit>

class JVeditor : public QTextEdit
{
    Q_OBJECT
public:
    explicit JVeditor(QWidget *parent = nullptr);
};
