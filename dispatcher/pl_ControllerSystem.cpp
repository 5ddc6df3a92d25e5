// "<SYS>" and "<FILEDIR>": local programs, further sessions, the session key, and questions about
// local directories and files, named by directory tags.

#include "pl_Controller.h"
#include "pl_ControllerCount.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/JVlogging.h"
#include "core/JVsettingsKeys.h"
#include "core/widgets/JVFileDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString SYS_TAG = commandTags[CMD_SYS];

// Which command asks decides what the fixed tags stand for.
enum class TagUse { Look, Stat, Save };

QString dataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// A tag that names one of the program's own settings reads as one never stored.
bool isOwnSetting(const QString &tag)
{
    if (!JVsettingsKeys::isOwn(tag))
        return false;
    qCWarning(jvLogDispatcher,
              "pl_Controller: directory tag %s names one of the program's own settings",
              qPrintable(tag));
    return true;
}

QString rememberedDirectory(const QString &tag)
{
    if (isOwnSetting(tag))
        return QStringLiteral("/");
    return QSettings().value(QLatin1Char('/') + tag, QStringLiteral("/")).toString();
}

void rememberDirectory(const QString &tag, const QString &directory)
{
    if (!isOwnSetting(tag))
        QSettings().setValue(QLatin1Char('/') + tag, directory);
}

QString tagDirectory(const QString &tag, TagUse use)
{
    if (tag == QLatin1String("EXEDIR"))
        return use == TagUse::Stat ? dataLocation() : QCoreApplication::applicationDirPath();
    if (tag == QLatin1String("WRKDIR"))
        return QDir::currentPath();
    if (tag == QLatin1String("DATADIR") && use != TagUse::Look)
        return dataLocation();
    return rememberedDirectory(tag);
}

bool isDirectory(const QString &path)
{
    return QFileInfo(path).isDir();
}

QString selectedAnswer(const QString &directory, const QString &names)
{
    return QStringLiteral("SELECTED|") + JVglobals::escapeText(directory) + QLatin1Char('|') +
           names;
}

} // namespace

// Programs of that other system: this one cannot run them, so they take the failure path.
bool pl_Controller::isWindowsOnlyProgram(const QString &program)
{
    for (const char *suffix : {".exe", ".bat", ".cmd", ".com"}) {
        if (program.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// ---- "<SYS>" ----

void pl_Controller::doSYS(const QStringList &args)
{
    const QString operation = field(args, 1);
    if (operation == QLatin1String("EXEC")) {
        if (args.size() > 2)
            execProgram(args);
    } else if (operation == QLatin1String("SESSION")) {
        if (args.size() > 2)
            requestSession(args);
    } else if (operation == QLatin1String("AUTHKEY")) {
        authKey = field(args, 2);
    }
}

void pl_Controller::execProgram(const QStringList &args)
{
    const QString program = JVglobals::unescapeText(field(args, 2));
    QStringList arguments;
    // Split first, so that an encoded "," stays inside its argument.
    for (const QString &part : field(args, 3).split(QLatin1Char(','), Qt::KeepEmptyParts))
        arguments << JVglobals::unescapeText(part);
    const QString directory = tagDirectory(field(args, 4), TagUse::Look);

    auto *process = new QProcess;
    localProcess = process;
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &pl_Controller::processExited);
    // Every started program frees its process object once it has ended, whoever asked for it.
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
            &QObject::deleteLater);
    // A program still running when the session ends keeps running and frees its process itself;
    // a process that never ran goes with the session.
    auto *keeper = new QObject(this);
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), keeper,
            &QObject::deleteLater);
    connect(keeper, &QObject::destroyed, process, [process] {
        if (process->state() == QProcess::NotRunning)
            process->deleteLater();
    });
    if (isDirectory(directory))
        process->setWorkingDirectory(directory);

    const bool started = !program.trimmed().isEmpty() && !isWindowsOnlyProgram(program) &&
                         JVlauncher::startProcess(process, program, arguments);
    if (!started) {
        delete keeper;
        QPointer<pl_Controller> self(this);
        JVdialogs::critical(mainWindow, QStringLiteral("doSYS proc start failure!"),
                            QStringLiteral("doSYS cannot start:") + program +
                                QStringLiteral(" in ") + directory +
                                QStringLiteral("\ndoSYS: Call your support representative."));
        if (self)
            respond(SYS_TAG, QStringLiteral("EXEC|NOSTART|0"));
        return;
    }
    showWaitBox(program,
                QStringLiteral("Waiting for application to complete.\n\nPlease standby..."));
}

// A box without buttons: the user cannot close it, it goes when a started program ends.
void pl_Controller::showWaitBox(const QString &title, const QString &text)
{
    removeWaitBox();
    auto *box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::NoButton,
                                sessionArea, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box->setTextFormat(Qt::PlainText);
    box->setModal(false);
    // A message box that never had a button gets an OK button when shown; one that had a button
    // and lost it again stays without, and without an escape button it ignores Escape and close.
    auto *placeholder = new QPushButton(box);
    box->addButton(placeholder, QMessageBox::AcceptRole);
    box->removeButton(placeholder);
    delete placeholder;
    waitBox = box;
    box->show();
}

void pl_Controller::removeWaitBox()
{
    if (!waitBox)
        return;
    waitBox->hide();
    JVdialogs::releaseWhenIdle(waitBox);
    waitBox = nullptr;
}

void pl_Controller::processExited()
{
    removeWaitBox();
    // An earlier program ended while the latest one still runs.
    if (localProcess && localProcess->state() != QProcess::NotRunning)
        showWaitBox(QStringLiteral("doSys"),
                    QStringLiteral("Application is still running!.\n\nPlease standby..."));
    respond(SYS_TAG, QStringLiteral("EXEC|TERMINATED|0"));
}

void pl_Controller::requestSession(const QStringList &args)
{
    const QString server = JVglobals::unescapeText(field(args, 2)).trimmed();
    const QString application = JVglobals::unescapeText(field(args, 3)).trimmed();
    QPointer<pl_Controller> self(this);
    if (server.isEmpty() || application.isEmpty()) {
        JVdialogs::critical(mainWindow, QStringLiteral("doSYS SESSION start failure!"),
                            QStringLiteral("Invalid doSYS SESSION server or app missing Call your "
                                           "support representative."));
        if (self)
            respond(SYS_TAG, QStringLiteral("SESSION|NOSTART|0"));
        return;
    }
    const int before = pl_ControllerCount::lastNumber();
    emit startSession(application, server);
    if (!self)
        return;
    // Started is what the server asked for being there: a session opened now, or the running
    // one of that application, shown again. Without a main window to ask, a new dispatcher
    // made for the request is the sign of a session.
    const bool there =
        sessionRuns ? sessionRuns(application) : pl_ControllerCount::lastNumber() != before;
    respond(SYS_TAG,
            there ? QStringLiteral("SESSION|STARTED|0") : QStringLiteral("SESSION|NOSTART|0"));
}

// ---- "<FILEDIR>" ----

void pl_Controller::doFILEDIR(const QStringList &args)
{
    const QString tag = field(args, 0);
    const QString operation = field(args, 1);
    const QString dirTag = field(args, 2);
    if (operation == QLatin1String("ISDIRPATH")) {
        // The server's path goes back as it came.
        const QString path = field(args, 2);
        respond(tag, QStringLiteral("ISDIRPATH|") + path +
                         (isDirectory(JVglobals::unescapeText(path)) ? QLatin1String("|true")
                                                                     : QLatin1String("|false")));
    } else if (operation == QLatin1String("ISDIRTAG")) {
        const QString directory = tagDirectory(dirTag, TagUse::Look);
        respond(tag,
                QStringLiteral("ISDIRTAG|") + dirTag + QLatin1Char('|') +
                    JVglobals::escapeText(directory) +
                    (isDirectory(directory) ? QLatin1String("|true") : QLatin1String("|false")));
    } else if (operation == QLatin1String("STATFILE")) {
        const QString name = field(args, 3);
        const QString plainName = JVglobals::unescapeText(name);
        const QString directory = tagDirectory(dirTag, TagUse::Stat);
        QString size;
        QString date;
        if (isDirectory(directory)) {
            size = QStringLiteral("0");
            // Only a plain name: the file must lie in the tag's directory.
            const QFileInfo file(directory + QLatin1Char('/') + plainName);
            if (JVglobals::isPlainFileName(plainName) && file.exists()) {
                size = QString::number(file.size());
                date = file.lastModified().toString(QStringLiteral("MMddyyyy"));
            }
        }
        respond(tag, QStringLiteral("STATFILE|") + dirTag + QLatin1Char('|') +
                         JVglobals::escapeText(directory) + QLatin1Char('|') + size +
                         QLatin1Char('|') + date + QLatin1Char('|') + name);
    } else if (operation == QLatin1String("SHOWDIR")) {
        showDirectory(args);
    } else if (operation == QLatin1String("SAVEAS")) {
        saveAs(args);
    }
}

void pl_Controller::showDirectory(const QStringList &args)
{
    const QString tag = field(args, 0);
    const QString dirTag = field(args, 2);
    QString filter;
    if (args.size() > 6) {
        const QString given = field(args, 5);
        if (!given.trimmed().isEmpty() && given != QLatin1String("(null)"))
            filter = JVglobals::unescapeText(given);
    }
    QString directory = tagDirectory(dirTag, TagUse::Look);
    if (!isDirectory(directory))
        directory = QDir::rootPath();
    const int mostFiles = args.size() > 3 ? fieldNumber(args, 4) : 0;
    const QString title = field(args, 3);

    QPointer<pl_Controller> self(this);
    // Too many files: the dialog opens again where the user was, until the choice fits.
    for (;;) {
        QPointer<JVFileDialog> dialog = new JVFileDialog(sessionArea);
        dialog->setObjectName(QLatin1Char('/') + dirTag);
        dialog->setDirectoryUrl(QUrl::fromLocalFile(directory));
        dialog->setDirectory(directory);
        if (!filter.isEmpty())
            dialog->setNameFilter(filter);
        if (title.size() > 1)
            dialog->setWindowTitle(JVglobals::unescapeText(title));
        if (mostFiles >= 2)
            dialog->setFileMode(QFileDialog::ExistingFiles);

        const int result = JVdialogs::exec(dialog);
        QStringList files;
        if (dialog) {
            files = dialog->selectedFiles();
            directory = dialog->directory().absolutePath();
            dialog->hide();
            JVdialogs::releaseWhenIdle(dialog);
        }
        if (!self)
            return;
        if (result != QDialog::Accepted || files.isEmpty()) {
            respond(tag, QStringLiteral("CANCEL"));
            return;
        }
        if (mostFiles >= 2 && files.size() > mostFiles) {
            JVdialogs::critical(mainWindow, QStringLiteral("Critical!"),
                                QStringLiteral("Too many files selected!  You are permitted to "
                                               "select up to ") +
                                    field(args, 4) + QStringLiteral(" files.\n Please reselect."));
            if (!self)
                return;
            continue;
        }
        if (mostFiles < 2)
            files = files.mid(0, 1);
        QStringList names;
        QString lastDirectory;
        for (const QString &file : qAsConst(files)) {
            const QFileInfo info(file);
            lastDirectory = info.absolutePath();
            rememberDirectory(dirTag, lastDirectory);
            names << JVglobals::escapeText(info.fileName());
        }
        respond(tag, selectedAnswer(lastDirectory, names.join(QLatin1Char('~'))));
        return;
    }
}

void pl_Controller::saveAs(const QStringList &args)
{
    const QString tag = field(args, 0);
    const QString dirTag = field(args, 2);
    const QString proposal = JVglobals::unescapeText(field(args, 3));
    // A missing or blank caption reads " ", which would leave the dialog without a title.
    const QString given = JVglobals::unescapeText(field(args, 4));
    const QString caption = given.trimmed().isEmpty() ? QStringLiteral("Save File As") : given;
    const QString directory = tagDirectory(dirTag, TagUse::Save);

    QPointer<pl_Controller> self(this);
    const QString chosen = JVdialogs::getSaveFileName(
        sessionArea, caption, directory + QLatin1Char('/') + proposal, QString());
    if (!self)
        return;
    if (chosen.isEmpty()) {
        respond(tag, QStringLiteral("CANCEL"));
        return;
    }
    const QFileInfo info(chosen);
    rememberDirectory(dirTag, info.absolutePath());
    respond(tag, selectedAnswer(info.absolutePath(), JVglobals::escapeText(info.fileName())));
}
