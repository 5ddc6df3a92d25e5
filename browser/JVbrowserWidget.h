#pragma once
// What the rest of the program sees of an embedded browser. The browser itself lives in a module
// that is loaded at the first browser, so that the web engine costs nothing before; this header
// names no web engine type.

#include "core/widgets/FocusWayOut.h"

#include <QString>
#include <QUrl>
#include <QWidget>

class JVbrowserWidget : public QWidget, public FocusStop
{
    Q_OBJECT
public:
    explicit JVbrowserWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~JVbrowserWidget() override;

    // The number of this browser, counted over the program's run (first browser 1).
    virtual int id() const = 0;
    virtual void navigate(const QUrl &url, const QString &title, bool showWhenLoaded) = 0;
    virtual void applySavedZoom() = 0;
    virtual void setAuthUser(const QString &user) = 0;
    virtual void setAuthRetryPassword(const QString &password) = 0;
    virtual void setAuthPassword(const QString &password) = 0;
    // The session's host: only its https pages are answered with the session's credentials.
    virtual void setSessionHost(const QString &host) = 0;

    // The user account level the server reported: 9 and above may view a page's source.
    static int accountLevel;

signals:
    // The browser starts or stops waiting for a page.
    void busyStatus(bool busy);
    // A download the browser took over has ended, completed or not.
    void downloadEnded();
};

// The one object the browser module exports: it makes browsers.
class JVbrowserModule
{
public:
    virtual ~JVbrowserModule() = default;
    virtual JVbrowserWidget *createBrowser(QWidget *parent, const QString &objectName,
                                           int skipWindowFlag) = 0;
};

#define JVbrowserModule_iid "com.jolvane.JVbrowserModule/1.0"
Q_DECLARE_INTERFACE(JVbrowserModule, JVbrowserModule_iid)
