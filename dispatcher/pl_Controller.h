#pragma once
// One interpreter per session: cuts the text the session's connection delivers into command
// lines, runs the handler of each line's tag with the line's fields, and meets the main window
// through a handful of signals.

#include "core/jvNetwork.h"
#include "core/jvprotocol.h"
#include "dispatcher/pl_Framer.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <deque>
#include <functional>

class FileMove;
class Form;
class TabForm;
class QColor;
class QGridLayout;
class QLabel;
class QMessageBox;
class LBAR;
class QProcess;
class QProgressDialog;
class dropMenu;
class jvStatusBar;

// Where the main window puts the launch bar and the drop menu that the server's "<LBAR>" lines
// build. The main window also links their launches to its new sessions itself: a click on the bar
// must open a session even after the session that built it has ended. Without a main window none
// is set: no launch bar is built, and a drop menu hangs nowhere.
struct pl_LaunchPlaces
{
    // Makes the launch bar in the main window, in the session area's row when `left`, above it
    // otherwise, and holds it as the sessions' bar; null when the window has no place for it.
    std::function<LBAR *(bool left, const QString &orientation, const QColor &colour)>
        placeLaunchBar;
    // Hangs the drop menu on the main window's Menu button and holds it as the sessions' menu.
    std::function<void(dropMenu *menu)> placeDropMenu;
    // The main window lets go of this bar or menu when it is the one it holds.
    std::function<void(QObject *launchWidget)> unplaceLaunchWidget;
    // The sessions' launch bar the main window holds, or null. It must answer while the main
    // window itself is being destroyed: the dispatchers go with it.
    std::function<QWidget *()> placedLaunchBar;
};

// What the main window hands a session's dispatcher when it attaches it: the windows the session
// works in and its switches. Windows are held by their Qt base so that the dispatcher needs none
// of their headers.
struct pl_SessionSetup
{
    QWidget *mainWindow = nullptr;
    // The session's page in the stack, with its 100 x 100 grid.
    QWidget *sessionArea = nullptr;
    QWidget *sessionStack = nullptr;
    QWidget *sessionToolbar = nullptr;
    QWidget *sessionButton = nullptr;
    int sessionIndex = 0;
    // The launch-bar button that started the session, -1 for none.
    int lbarIndex = -1;
    bool menuBarOff = false;
    bool helpOn = true;
    pl_LaunchPlaces launchPlaces;
    // True while a session of this start application runs in the main window: what a server's
    // request for a further session asked for is there. Unset without a main window.
    std::function<bool(const QString &startApplication)> sessionRuns;
};

class pl_Controller : public QObject
{
    Q_OBJECT
    // Tests reach the session's state through the session fixture's accessors.
    friend class JVsessionFixture;

public:
    using CommandHandler = std::function<void(const QStringList &args)>;

    // The items one lookup list keeps; the popup shows 999 of them.
    static constexpr int LOOKUP_LIST_ITEMS = 100000;
    // Boxes, dialogs and menus open inside one another at most while server text is framed;
    // past it framing waits until one closes.
    static constexpr int MAX_BOX_DEPTH = 32;
    static constexpr int BROWSER_SLOTS = 100;
    // The setting naming the local program that opens "qsx" downloads.
    static const QString companionProgramKey;

    pl_Controller(QObject *parent, jvNetwork *connection, const QString &userName,
                  const QString &startApplication);
    ~pl_Controller() override;

    // ---- attachment by the main window ----
    // The one place the session's windows and switches are handed over.
    void attachSession(const pl_SessionSetup &setup);
    // What attachSession was handed, with the windows that are still there.
    pl_SessionSetup sessionSetup() const;
    int sessionNumber() const { return sessionIndex; }
    void setCurrentButton(QObject *button);
    void activateSession();

    // True when the first "|"-part of `line` is one of the command tags and, with requireEnd,
    // its last part is that tag's closing tag. No trimming.
    static bool isCommand(const QString &line, bool requireEnd);

    // Minutes since the epoch by the program clock.
    static qint64 currentMinute();

    // The kind of window a number names (a WindowKind); from WINDOW_NUMBER_END on a fatal error
    // and -1.
    static int WinType(int number);

    // The "<FORM>" START answer: what this client is, who uses it and where it is connected.
    QString startedAnswer() const;

    // Received text that is not yet cut into command lines.
    QString pendingText() const;

    // Replaces the handler run for one command number (test and benchmark drivers).
    void setCommandHandler(int index, CommandHandler handler);
    CommandHandler commandHandler(int index) const;

    // Lowers the caps on held text and on the fields of one command (tests).
    void setInputLimits(int heldChars, int fields);

    // Sends one answer to the server on this session's connection.
    void respond(const QString &tag, const QString &text);
    // The session is going: from now on no answer of it, nor of any of its windows, is sent.
    void cutAnswers();

    // What the session's browsers answer a server's second question with.
    QString keyCredential() const { return QStringLiteral("_AK_") + authKey; }

    // The session has ended for this controller: no further text is dispatched.
    bool isStopped() const { return sessionEnded; }

    // The lookup list of number n as the server sent it so far, or null when there is none
    // (never created, removed, or n outside the table). Shared by all sessions.
    static const QStringList *lookupList(int n);

signals:
    void updateProgress(int);
    void gotList(ulong queryId, int qNumber, int listnumber, QStringList *choicelist,
                 bool Show = false);
    void sessionStarted(int sessionID);
    void sessionStopped(int sessionID, const QString &message);
    void serverREDIRECT(const QString &serverAddress, int sessionidx);
    void startSession(const QString &app, const QString &server);
    void validationMessageArrived();
    void jvDisconnect(jvNetwork *tn, int sessionid);
    void applicationTimedOut(int pingCount, int sessionIndex);
    void expireCheck();
    // Every answer of this session; connected to the connection's ClientResponse(tag, text).
    void answerReady(const QString &tag, const QString &text);

public slots:
    // The one road of every window's answer: one from a window that was released, or from
    // inside one, is dropped.
    void windowAnswer(const QString &tag, const QString &text);
    void processText(const QString &text);
    void startServerApplication();
    void stopSession(const QString &message);
    void statusline(const QStringList &args);
    void pbarCancel();
    void rusure(const QStringList &args);
    void focus(const QStringList &args);
    void delwin(const QStringList &args);
    void deleteForm(int Win);
    void ApplyLayout(const QStringList &args);
    void hideCurtain();
    void QuitPressed(int winid);
    void sendResponse(const QString &response);
    // Opens what a "[EXEC]" download brought: `result` is the transfer's result text and
    // `writtenFile` the file the transfer wrote.
    void execFile(const QString &result, const QString &writtenFile);
    // Starts the installer an "<UPGRADE>" download brought, once it arrived whole: `result` is
    // the transfer's result text, `writtenFile` the file it wrote, `announcedSize` the size the
    // server announced.
    void gotUpgrade(const QString &result, const QString &writtenFile, qint64 announcedSize);
    void setBusy(bool busyStatus);
    void processExited();
    void expireCheckSlot();
    void userIsActive();
    // "<TF>" ADD: one entry field on a page of a tab form.
    void ADDTabQuery(const QStringList &args);
    // A field or grid cell asks for lookup list `listnum`: handed over at once through gotList
    // when it is here, else asked of the server once.
    void checkList(ulong querId, int qNumber, int listnum);
    // An editor of this session's windows tells what it refused (an empty text takes that
    // back): the status line shows it while it stands.
    void showEntryNotice(QWidget *editor, const QString &text);

private:
    // The main window shows this session's page (true, too, for a session without a stack of
    // sessions): the status line, the launch bar's marks and the keyboard are the shown
    // session's; one in the background only keeps its own until it is shown.
    bool isShownSession() const;
    // The stack shows another page: this session goes to the background or comes back.
    void followShownSession();
    // What the session keeps for when it is shown: its status texts, its progress dialog and
    // its launch-bar button.
    void showOwnParts();
    // A focus the server gives shows as one the keyboard gave.
    void showFocusAsKeyboard();
    void frameHeldText();
    bool runPass();
    bool passMustStop() const;
    bool waitForBoxes();
    void resumeFraming();
    bool reportCrash(const QString &line);
    void refuseOversizedInput(const QString &text);
    void dispatch(int index, const QString &line);
    // The minute a pass stamps its lines with: read once, and again after a nested loop.
    qint64 passMinute();

    // Handlers by command number.
    void doOPERATE(const QStringList &args);
    void doFORM(const QStringList &args);
    void doLView(const QStringList &args);
    void doTABFORM(const QStringList &args);
    void doLOOKUP(const QStringList &args);
    void doDBFIND(const QStringList &args);
    void doMENU(const QStringList &args);
    void doMEMO(const QStringList &args);
    void doLBAR(const QStringList &args);
    void doDropMenu(const QStringList &args);
    void doLaunchBar(const QStringList &args);
    void doSBAR(const QStringList &args);
    void doGEDIT(const QStringList &args);
    void doFILEPIK(const QStringList &args);
    void doFileMove(const QStringList &args);
    void doFILEVIEW(const QStringList &args);
    void doPBAR(const QStringList &args);
    void doSQUERY(const QStringList &args);
    void doBROWSE(const QStringList &args);
    void doFILEDIR(const QStringList &args);
    void doSYS(const QStringList &args);
    void doJVSERVER(const QStringList &args);
    void doUPGRADE(const QStringList &args);
    void doREDIRECT(const QStringList &args);

    // "<FORM>" pieces.
    void doStart(const QStringList &args);
    void doSection(const QStringList &args, bool add);
    void doCurtain(const QStringList &args);
    void formAction(const QStringList &args);
    // The wait cursor follows busyCount; a LAYOUT holds one count until the screen is built.
    void applyBusyCursor();
    void takeLayoutHold();
    void releaseLayoutHold();

    // Windows of this session.
    QGridLayout *sessionGrid() const;
    // The part of the session page that these cells of its 100 x 100 grid cover.
    QRect cellRect(int row, int column, int rowSpan, int columnSpan) const;
    void connectForm(Form *form);
    // False (and the form on its way out) when the form got no number; otherwise the form is
    // recorded as this session's.
    bool roomForAForm();
    bool keepRegistered(Form *form);
    // Hides a window, cuts it off and frees it once its events ran; false when there is none.
    bool removeWindow(int number);
    void removeTabForm(TabForm *tabForm);
    // Cuts a removed window and everything in it off from this session and frees it `afterMs`
    // later, or once no nested loop runs any more.
    void releaseWindow(QWidget *window, int afterMs = 0);
    void createMenu(const QStringList &args);
    void createTabForm(const QStringList &args);
    void createGridEditor(const QStringList &args);
    void createListWindow(const QStringList &args);

    // Starts a program from an argument list in a working directory, never through a shell; its
    // process object goes when it ends. False when it did not start.
    static bool startProgram(const QString &program, const QStringList &arguments,
                             const QString &workingDirectory);
    static bool isWindowsOnlyProgram(const QString &program);

    // A transfer this session ordered: it ends with the session and shows its dialog while the
    // session is shown.
    void keepTransfer(FileMove *move);

    // "<SYS>" and "<FILEDIR>" pieces.
    void execProgram(const QStringList &args);
    void requestSession(const QStringList &args);
    void showWaitBox(const QString &title, const QString &text);
    void removeWaitBox();
    void showDirectory(const QStringList &args);
    void saveAs(const QStringList &args);

    // ---- handed over by attachSession ----
    QPointer<QWidget> mainWindow;
    QPointer<QWidget> sessionArea;
    QPointer<QWidget> sessionStack;
    QPointer<QWidget> sessionToolbar;
    QPointer<QWidget> sessionButton;
    int sessionIndex = 0;
    int lbarIndex = -1;
    bool menuBarOff = false;
    bool helpOn = true;
    pl_LaunchPlaces launchPlaces;
    std::function<bool(const QString &startApplication)> sessionRuns;

    // ---- per-session data ----
    QString authKey;
    bool sessionActive = true;
    int firstFormNumber = -1;
    QPointer<QObject> currentButton;
    QPointer<LBAR> launchBar;
    QPointer<dropMenu> dropMenuPtr;
    // The session button's text before the server's "<SBAR>" BUTTON replaced it.
    QString savedButtonText;
    QPointer<QProgressDialog> progressDialog;
    // The progress dialog shows again when the session comes back from the background.
    bool progressReturns = false;
    // The session's page is the stack's current one, as last seen.
    bool onScreen = true;
    QMetaObject::Connection stackWatch;
    // The transfers this session ordered that are still going.
    QList<QPointer<FileMove>> transfers;
    bool lbarOwner = false;
    QString settingsUserName;
    QPointer<jvNetwork> connection;
    QPointer<jvStatusBar> statusBarTexts;
    int busyCount = 0;
    bool layoutPending = false;
    // The session's status texts (fields 4..7 of the last START or STATLINE), as the server sent
    // them; the status line shows them while this session is the visible one.
    QStringList statusTexts;
    // The refusal the status line tells now, and the editor it is about.
    QString entryNotice;
    QPointer<QWidget> entryNoticeEditor;
    // The message the notice stands over, shown again when the notice goes.
    QString messageBeforeNotice;
    // The curtain that hides a form while the server rebuilds it, and the form it covers.
    QPointer<QLabel> curtainLabel;
    QPointer<QWidget> curtainForm;
    int controllerNumber = 0;
    std::array<QPointer<QWidget>, BROWSER_SLOTS> browsers;
    // The program the server started last, and the box that waits for a started program to end.
    QPointer<QProcess> localProcess;
    QPointer<QMessageBox> waitBox;

    std::array<CommandHandler, CMD_COUNT> handlers;

    // The stream of received text; a nested pass goes on where it stands.
    pl_Framer framer{commandTags};
    // The fields of the line each pass runs, one list per nesting of passes, written over by the
    // next line of that pass.
    std::deque<QStringList> passFields;
    int passDepth = 0;
    // The current pass's minute, and the count of nested loops' starts and ends when it was read.
    qint64 minuteOfPass = 0;
    quint64 minuteLoops = 0;
    bool minuteRead = false;

    bool framingWaits = false;
    bool answersCut = false;
    bool sessionEnded = false;
    bool inactiveReported = false;
};
