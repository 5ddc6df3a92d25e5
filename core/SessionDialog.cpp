/*
 * Builds the modal session settings dialog, fills it from SessionData and writes it back. The
 * title sets the layout: one containing "Advanced" shows the server, user, application,
 * multi-server and language rows. Any other title hides those rows and disables all of them except
 * language. Return and Enter in the input widgets act as Tab through the event filter, and no
 * button is a default, so only a click saves or cancels. Without loadSettings the edits start
 * empty and saveSettings writes them as they are. saveSettings restarts the program only when Save
 * succeeded.
 */
#include "SessionDialog.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "JVlogging.h"
#include "SessionData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *makeLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *makeEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox *makeCheck(const QString &text, const QString &name, bool checked, QWidget *parent)
{
    auto *check = new QCheckBox(text, parent);
    check->setObjectName(name);
    check->setChecked(checked);
    return check;
}

QPushButton *makeButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // No button may take Return: it must never close the dialog or open the font picker by
    // accident while the user types or ticks a box.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// A label or button, then its field, with the stretch pushing both to the left.
QHBoxLayout *textRow(QWidget *first, QWidget *second)
{
    auto *row = new QHBoxLayout;
    row->addWidget(first);
    row->addWidget(second);
    row->addStretch(10);
    return row;
}

// No stretch here: the check boxes share the row's width.
QHBoxLayout *checkRow(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets)
        row->addWidget(w);
    return row;
}

void hideAndDisable(QWidget *widget)
{
    widget->hide();
    widget->setEnabled(false);
}
} // namespace

SessionDialog::SessionDialog(QWidget *parent, const QString &title)
    : QDialog(parent)
    , sessionData(new SessionData(this))
{
    setWindowTitle(title);
    setModal(true);
    // Points at the member record; loadSettings replaces it with load's return, which is that same
    // record.
    record = &sessionData->record;
    // A case-sensitive match anywhere in the title.
    const bool full = title.contains(QLatin1String("Advanced"));

    // Created in row order, which is also the order Tab (and Return) walks.
    addressLabel =
        makeLabel(QStringLiteral("Server Address"), QStringLiteral("addressLabel"), this);
    // Sizes follow the initial size of a new child label and a new line edit.
    const int labelWidth = addressLabel->width() * 3 / 2;
    addressEdit = makeEdit(QStringLiteral("addressEdit"), this);
    const int editWidth = addressEdit->width() * 2;
    portLabel = makeLabel(QStringLiteral("Server Port"), QStringLiteral("portLabel"), this);
    portEdit = makeEdit(QStringLiteral("portEdit"), this);
    userLabel = makeLabel(QStringLiteral("User Name"), QStringLiteral("userLabel"), this);
    userEdit = makeEdit(QStringLiteral("userEdit"), this);
    applicationLabel =
        makeLabel(QStringLiteral("Application"), QStringLiteral("applicationLabel"), this);
    applicationEdit = makeEdit(QStringLiteral("applicationEdit"), this);

    rememberUserCheck = makeCheck(QStringLiteral("Remember User Name?"),
                                  QStringLiteral("rememberUserCheck"), true, this);
    inactivityCheck = makeCheck(QStringLiteral("Enable Inactivity Warning?"),
                                QStringLiteral("inactivityCheck"), false, this);
    pingCheck = makeCheck(QStringLiteral("Show Ping Information?"), QStringLiteral("pingCheck"),
                          false, this);
    multiServerCheck = makeCheck(QStringLiteral("Multi-server selections?"),
                                 QStringLiteral("multiServerCheck"), false, this);
    classicCheck =
        makeCheck(QStringLiteral("Classic Style"), QStringLiteral("classicCheck"), false, this);
    styleSheetsCheck = makeCheck(QStringLiteral("Use CSS StyleSheets?"),
                                 QStringLiteral("styleSheetsCheck"), true, this);
    themesCheck =
        makeCheck(QStringLiteral("Use Themes?"), QStringLiteral("themesCheck"), true, this);
    // Enabled from useStyleSheets as it stands at construction; later changes to that member do
    // not redo this.
    themesCheck->setEnabled(useStyleSheets);

    languageLabel = makeLabel(QStringLiteral("Language"), QStringLiteral("languageLabel"), this);
    languageCombo = new QComboBox(this);
    languageCombo->setObjectName(QStringLiteral("languageCombo"));
    languageCombo->addItems({QStringLiteral("English"), QStringLiteral("Spanish")});

    fontButton = makeButton(QStringLiteral("Font"), QStringLiteral("fontButton"), this);
    fontEdit = makeEdit(QStringLiteral("fontEdit"), this);
    saveButton = makeButton(QStringLiteral("Save"), QStringLiteral("saveButton"), this);
    cancelButton = makeButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), this);

    // The labels and the font button share one width and the inputs another, so the columns line
    // up across rows.
    for (QWidget *w : std::initializer_list<QWidget *>{addressLabel, portLabel, userLabel,
                                                       applicationLabel, languageLabel, fontButton})
        w->setFixedWidth(labelWidth);
    for (QWidget *w : std::initializer_list<QWidget *>{addressEdit, portEdit, userEdit,
                                                       applicationEdit, languageCombo, fontEdit})
        w->setFixedWidth(editWidth);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(saveButton);
    buttonRow->addWidget(cancelButton);
    buttonRow->addStretch();

    const QList<QHBoxLayout *> rows = {
        textRow(addressLabel, addressEdit),
        textRow(portLabel, portEdit),
        textRow(userLabel, userEdit),
        textRow(applicationLabel, applicationEdit),
        checkRow({rememberUserCheck, inactivityCheck, pingCheck}),
        checkRow({multiServerCheck, classicCheck, styleSheetsCheck, themesCheck}),
        textRow(languageLabel, languageCombo),
        textRow(fontButton, fontEdit),
        buttonRow,
    };
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(10, 10, 10, 10);
    // Ten pixels between rows, and each row gets stretch factor 5, so spare height is spread
    // evenly.
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            box->addSpacing(10);
        box->addLayout(rows.at(i), 5);
    }

    // These three are hidden in both layouts; the stylesheet box is still set through the Classic
    // check and read when saving.
    pingCheck->hide();
    styleSheetsCheck->hide();
    themesCheck->hide();
    // Language is only hidden, not disabled, so its current text is still saved and applied.
    if (!full) {
        for (QWidget *w : std::initializer_list<QWidget *>{
                 addressLabel, addressEdit, portLabel, portEdit, userLabel, userEdit,
                 applicationLabel, applicationEdit, multiServerCheck, pingCheck})
            hideAndDisable(w);
        languageLabel->hide();
        languageCombo->hide();
    }

    // Only the input widgets are filtered; the labels and the Save and Cancel buttons are left as
    // they are.
    for (QWidget *w : std::initializer_list<QWidget *>{
             addressEdit, portEdit, userEdit, applicationEdit, languageCombo, fontButton, fontEdit,
             rememberUserCheck, inactivityCheck, pingCheck, multiServerCheck, classicCheck,
             styleSheetsCheck, themesCheck})
        w->installEventFilter(this);

    connect(saveButton, &QPushButton::clicked, this, &SessionDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &SessionDialog::reject);
    connect(fontButton, &QPushButton::clicked, this, &SessionDialog::SelectFont);
    // Ticking Classic Style clears the hidden stylesheet box, and unticking it sets the box again.
    connect(classicCheck, &QCheckBox::stateChanged, this, &SessionDialog::slotUseStyleSheets);
    connect(pingCheck, &QCheckBox::clicked, this, &SessionDialog::slot_displayPingInfo);

    addressEdit->setFocus();
}

QString SessionDialog::fontDescription(const QFont &font)
{
    // Weights above 57 read as Bold: Medium (57) counts as Normal, DemiBold (63) and Bold (75) as
    // Bold; for example, family Sans at 10 points, weight 75, gives "Sans, 10, Bold".
    return font.family() + QStringLiteral(", ") + QString::number(font.pointSize()) +
           (font.weight() > 57 ? QStringLiteral(", Bold") : QStringLiteral(", Normal"));
}

void SessionDialog::loadSettings(QFile &file)
{
    // The file is read twice: Restore applies the font and the globals, then load applies the
    // remember-user rule and returns the same record.
    sessionData->Restore(file);
    record = sessionData->load(file);

    addressEdit->setText(record->serverAddress());
    portEdit->setText(QString::number(record->serverPort()));
    applicationEdit->setText(record->startApplication());

    dialogFont = record->storedFont();
    fontEdit->setText(fontDescription(dialogFont));
    JVglobals::setFonts(0, dialogFont);

    rememberUserCheck->setChecked(sessionData->userNameSave);
    // The user name shows only when it is remembered; otherwise load has already emptied it.
    if (rememberUserCheck->isChecked())
        userEdit->setText(record->userName());

    multiServerCheck->setChecked(sessionData->multiServer);
    pingCheck->setChecked(sessionData->displayPingInfo);

    // A stored language not in the list falls back to English at index 0.
    const int languageIndex = languageCombo->findText(sessionData->language);
    languageCombo->setCurrentIndex(languageIndex >= 0 ? languageIndex : 0);

    styleSheetsCheck->setChecked(sessionData->cssStylesheets);
    classicCheck->setChecked(!sessionData->cssStylesheets);
    useStyleSheets = sessionData->cssStylesheets;

    // Themes are always switched on when loading, whatever was stored.
    sessionData->useThemes = true;
    themesCheck->setChecked(true);
    ::useThemes = true;

    inactivityCheck->setChecked(sessionData->inactivityWarning);
    ::inactivityWarning = sessionData->inactivityWarning;
}

bool SessionDialog::saveSettings(QFile &file)
{
    // Nothing of the old record survives, the default directory included.
    record->clear();
    record->setServerAddress(addressEdit->text());
    record->setUserName(userEdit->text());
    record->setStartApplication(applicationEdit->text());
    // Not a number, or none that fits 16 bits, reads as 0.
    record->setServerPort(portEdit->text().toUShort());
    // The font picked in the dialog, or the stored one when none was picked.
    record->setFont(dialogFont);

    sessionData->userNameSave = rememberUserCheck->isChecked();
    sessionData->multiServer = multiServerCheck->isChecked();
    sessionData->displayPingInfo = pingCheck->isChecked();
    sessionData->cssStylesheets = styleSheetsCheck->isChecked();
    sessionData->useThemes = themesCheck->isChecked();
    sessionData->inactivityWarning = inactivityCheck->isChecked();
    sessionData->language = languageCombo->currentText();
    // Taken from the hidden stylesheet box, which the Classic check drives.
    useStyleSheets = styleSheetsCheck->isChecked();
    ::useThemes = themesCheck->isChecked();
    ::inactivityWarning = inactivityCheck->isChecked();

    // Called before Save, whatever the save's result.
    JVglobals::setLanguage(languageCombo->currentText());

    // A restart after a failed write would silently drop what the user just chose; Save has
    // already told the user, and the running program keeps the new values.
    if (!sessionData->Save(file)) {
        qCWarning(jvLogCore, "SessionDialog::saveSettings settings not saved, no restart");
        return false;
    }
    JVglobals::restartApplication();
    return true;
}

bool SessionDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The event is replaced in place and keeps its modifiers, so Shift+Return becomes
        // Shift+Tab and moves focus backwards.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            *key = QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, key->modifiers());
    }
    Q_UNUSED(watched)
    return false;
}

void SessionDialog::SelectFont()
{
    bool ok = false;
    // The font dialog runs its own event loop; the guard keeps the code from touching a dialog
    // deleted meanwhile.
    const QPointer<SessionDialog> self(this);
    const QFont chosen = JVdialogs::getFont(&ok, dialogFont, this, QString());
    if (!self || !ok)
        return;
    dialogFont = chosen;
    // Applied to the program at once as a preview; only saveSettings stores it.
    JVglobals::setFonts(0, dialogFont);
    fontEdit->setText(fontDescription(dialogFont));
}

void SessionDialog::slot_displayPingInfo()
{
    // Logs only; saveSettings reads the ping switch from the box.
    qCDebug(jvLogCore, "SessionDialog::slot_displayPingInfo checked=%d",
            pingCheck && pingCheck->isChecked());
}

void SessionDialog::slotUseStyleSheets(int classicStyleState)
{
    // Only Qt::Checked means classic style, which turns stylesheets off.
    styleSheetsCheck->setChecked(classicStyleState != Qt::Checked);
}

void SessionDialog::slotInactivityWarning(int enableWarning)
{
    // Logs the state only; saveSettings reads the switch from the box.
    qCDebug(jvLogCore, "SessionDialog::slotInactivityWarning state=%d", enableWarning);
}
