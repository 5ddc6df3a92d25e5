#pragma once
// The text editor of a memo window.

#include "forms/fields/Latin1TextEdit.h"

class JVeditor : public Latin1TextEdit
{
    Q_OBJECT
public:
    explicit JVeditor(QWidget *parent = nullptr);
};
