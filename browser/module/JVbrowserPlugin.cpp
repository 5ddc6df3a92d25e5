/*
 * The plugin entry hands the program a new wkBrowser on each createBrowser call.
 */
#include "JVbrowserPlugin.h"

#include "wkBrowser.h"

JVbrowserWidget *JVbrowserPlugin::createBrowser(QWidget *parent, const QString &objectName,
                                                int skipWindowFlag)
{
    return new wkBrowser(QUrl(), parent, QString(), objectName, 0, skipWindowFlag);
}
