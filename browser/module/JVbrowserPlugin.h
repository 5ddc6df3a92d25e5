#pragma once
// The browser module's entry: the program loads it at its first browser.

#include "browser/JVbrowserWidget.h"

#include <QObject>

class JVbrowserPlugin : public QObject, public JVbrowserModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID JVbrowserModule_iid)
    Q_INTERFACES(JVbrowserModule)
public:
    JVbrowserWidget *createBrowser(QWidget *parent, const QString &objectName,
                                   int skipWindowFlag) override;
};
