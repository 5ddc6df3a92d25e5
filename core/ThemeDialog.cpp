/*
 * Builds the modal theme editor and reads and writes the theme colour file. The constructor copies
 * every themeTable entry into the dialog's own themes array; an empty slot gets the application
 * palette and font instead. The colour and font buttons edit that copy for the theme number typed
 * in the edit, which typedThemeNumber checks on every click. Save streams four colours per theme,
 * in the order background, base, text, foreground. Only after the file is written does Save copy
 * those colours back into themeTable. Restore reads the same layout, one four-colour record per
 * theme, straight into themeTable.
 */
#include "ThemeDialog.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "JVlogging.h"

#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// The file's colours are QColor in the stream encoding of Qt 5.13, whatever Qt reads them.
constexpr QDataStream::Version themeStreamVersion = QDataStream::Qt_5_13;

// One colour of the file. Qt keeps the stored spec byte unchecked, so a damaged byte is looked at
// before Qt reads it: a spec that is no colour skips the colour's bytes and reads as unusable.
bool readUsableColor(QDataStream &in, QColor *color)
{
    constexpr int colorBytes = 11; // spec, alpha, three components and a pad
    char spec = 0;
    // peek does not consume the byte, so a good spec is left for QColor's operator>> to read in
    // full. If peek finds no byte at the end of the file, the read still happens and the stream
    // status reports the short read.
    if (in.device()->peek(&spec, 1) == 1 &&
        (spec < char(QColor::Rgb) || spec > char(QColor::ExtendedRgb))) {
        in.skipRawData(colorBytes);
        return false;
    }
    in >> *color;
    return true;
}

void copyTheme(JVtheme &to, const JVtheme &from)
{
    to.id = from.id;
    to.background = from.background;
    to.foreground = from.foreground;
    to.base = from.base;
    to.text = from.text;
    to.textFont = from.textFont;
    to.foreFont = from.foreFont;
}

QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setSpacing(spacing);
    return layout;
}
} // namespace

QString ThemeDialog::themeFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/themesV2.dat");
}

ThemeDialog::ThemeDialog(QWidget *parent, const QString &title, int themeNumber)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);

    const QPalette palette = QApplication::palette();
    for (int n = 0; n < THEME_COUNT; ++n) {
        // Each slot gets its own JVtheme, so editing never touches themeTable before Save.
        themes[n] = std::make_unique<JVtheme>();
        if (themeTable[n]) {
            copyTheme(*themes[n], *themeTable[n]);
        } else {
            themes[n]->id = n;
            themes[n]->background = palette.color(QPalette::Window);
            themes[n]->foreground = palette.color(QPalette::WindowText);
            themes[n]->base = palette.color(QPalette::Base);
            themes[n]->text = palette.color(QPalette::Text);
            themes[n]->textFont = QApplication::font();
            themes[n]->foreFont = QApplication::font();
        }
    }

    themeNumberEdit = new QLineEdit(QString::number(themeNumber), this);
    themeNumberEdit->setObjectName(QStringLiteral("themeNumber"));
    bgButton = new QPushButton(QStringLiteral("Background Color"), this);
    bgButton->setObjectName(QStringLiteral("backgroundButton"));
    baseButton = new QPushButton(QStringLiteral("Base Color"), this);
    baseButton->setObjectName(QStringLiteral("baseButton"));
    textButton = new QPushButton(QStringLiteral("Text Color"), this);
    textButton->setObjectName(QStringLiteral("textButton"));
    foreButton = new QPushButton(QStringLiteral("Foreground Color"), this);
    foreButton->setObjectName(QStringLiteral("foregroundButton"));
    const QStringList sizes = {QStringLiteral("Default"), QStringLiteral("Tiny"),
                               QStringLiteral("Small"),   QStringLiteral("Medium"),
                               QStringLiteral("Large"),   QStringLiteral("Huge")};
    textFontSizeCombo = new QComboBox(this);
    textFontSizeCombo->setObjectName(QStringLiteral("textFontSize"));
    textFontSizeCombo->addItems(sizes);
    foreFontSizeCombo = new QComboBox(this);
    foreFontSizeCombo->setObjectName(QStringLiteral("foreFontSize"));
    foreFontSizeCombo->addItems(sizes);
    saveButton = new QPushButton(QStringLiteral("Save"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    // Sizing to the combo's hint gives the number edit and both combos one common width; Save is
    // then made as wide as Cancel.
    const int fieldWidth = foreFontSizeCombo->sizeHint().width();
    themeNumberEdit->setFixedWidth(fieldWidth);
    textFontSizeCombo->setFixedWidth(fieldWidth);
    foreFontSizeCombo->setFixedWidth(fieldWidth);
    saveButton->setFixedWidth(cancelButton->sizeHint().width());

    auto *numberRow = row(25);
    numberRow->addWidget(new QLabel(QStringLiteral("Theme Number"), this));
    numberRow->addWidget(themeNumberEdit);
    auto *textSizeRow = row(3);
    textSizeRow->addWidget(new QLabel(QStringLiteral("Text Font Size"), this));
    textSizeRow->addWidget(textFontSizeCombo);
    auto *foreSizeRow = row(3);
    foreSizeRow->addWidget(new QLabel(QStringLiteral("Foreground Font Size"), this));
    foreSizeRow->addWidget(foreFontSizeCombo);
    auto *bottomRow = row(0);
    bottomRow->addWidget(saveButton);
    bottomRow->addSpacing(50);
    bottomRow->addWidget(cancelButton);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(10, 10, 10, 10);
    // This empty row and the bottom row each take stretch 5, while every gap from separate takes
    // 10, so spare height goes mostly between the groups.
    box->addLayout(row(0), 5);
    // Each gap is a stretch plus a fixed 10 pixels, so rows stay apart even when the dialog has no
    // spare height.
    const auto separate = [box] {
        box->addStretch(10);
        box->addSpacing(10);
    };
    box->addLayout(numberRow);
    for (QPushButton *button : {bgButton, baseButton, textButton, foreButton}) {
        separate();
        box->addWidget(button);
    }
    separate();
    box->addLayout(textSizeRow);
    separate();
    box->addLayout(foreSizeRow);
    separate();
    box->addLayout(bottomRow, 5);

    connect(saveButton, &QPushButton::clicked, this, &ThemeDialog::Save);
    connect(cancelButton, &QPushButton::clicked, this, &ThemeDialog::reject);
    connect(bgButton, &QPushButton::clicked, this, &ThemeDialog::SelectBgColor);
    connect(baseButton, &QPushButton::clicked, this, &ThemeDialog::SelectBaseColor);
    connect(textButton, &QPushButton::clicked, this, &ThemeDialog::SelectTextColor);
    connect(foreButton, &QPushButton::clicked, this, &ThemeDialog::SelectForeColor);
    // activated fires only on a user choice, and also when the same item is chosen again.
    connect(textFontSizeCombo, qOverload<int>(&QComboBox::activated), this,
            &ThemeDialog::SelectTextFontSize);
    connect(foreFontSizeCombo, qOverload<int>(&QComboBox::activated), this,
            &ThemeDialog::SelectForeFontSize);

    // The theme number gets the focus first because every button acts on the number typed there.
    themeNumberEdit->setFocus();
}

ThemeDialog::~ThemeDialog() = default;

int ThemeDialog::run(QWidget *parent, const QString &title, int themeNumber)
{
    // The QPointer becomes null if the dialog is destroyed during exec, and deleting a null
    // pointer does nothing.
    QPointer<ThemeDialog> dialog = new ThemeDialog(parent, title, themeNumber);
    const int result = JVdialogs::exec(dialog);
    // The parent may have gone while the dialog ran; it then took the dialog with it.
    delete dialog.data();
    return result;
}

void ThemeDialog::Restore()
{
    QFile file(themeFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream in(&file);
    in.setVersion(themeStreamVersion);
    int damaged = 0;
    int n = 0;
    // n is declared outside the loop, so after a break it holds the number of records read in
    // full, damaged or not.
    for (; n < THEME_COUNT; ++n) {
        QColor background, base, text, foreground;
        bool usable = true;
        for (QColor *color : {&background, &base, &text, &foreground})
            usable = readUsableColor(in, color) && usable;
        // The status is checked once all four reads are done, so a file that ends mid-record stops
        // here and leaves that theme untouched.
        if (in.status() != QDataStream::Ok)
            break;
        // A record is taken whole or not at all: half a record or a broken colour would paint
        // unreadable windows.
        if (!usable) {
            ++damaged;
            continue;
        }
        // A null slot of themeTable is read past but not filled.
        if (JVtheme *theme = themeTable[n]) {
            theme->background = background;
            theme->base = base;
            theme->text = text;
            theme->foreground = foreground;
        }
    }
    // Example: a file of 10 whole records, one with a bad spec, ends with n = 10 and damaged = 1
    // and logs both counts. A complete file with no damage logs nothing.
    if (n < THEME_COUNT || damaged > 0)
        qCWarning(jvLogCore,
                  "ThemeDialog::Restore %s: %d records read in full, %d of them damaged; the "
                  "other themes keep their colours",
                  qPrintable(QDir::toNativeSeparators(file.fileName())), n, damaged);
}

void ThemeDialog::Save()
{
    const QString path = themeFilePath();
    QByteArray bytes;
    // The whole file is built in memory and handed to saveFile in one call. If that call fails,
    // themeTable is left unchanged.
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(themeStreamVersion);
    for (const auto &theme : themes)
        stream << theme->background << theme->base << theme->text << theme->foreground;
    QString reason;
    if (!JVglobals::saveFile(path, bytes, &reason)) {
        qCWarning(jvLogCore, "ThemeDialog::Save cannot write %s: %s", qPrintable(path),
                  qPrintable(reason));
        JVdialogs::warning(this, QStringLiteral("Theme Save Issue"),
                           QStringLiteral("The themes could not be saved to ") +
                               QDir::toNativeSeparators(path) + QStringLiteral(":\n") + reason);
        return;
    }
    // Only after a successful write, and only the four colours, go back into themeTable; null
    // slots are skipped.
    for (int n = 0; n < THEME_COUNT; ++n) {
        if (JVtheme *theme = themeTable[n]) {
            theme->background = themes[n]->background;
            theme->base = themes[n]->base;
            theme->text = themes[n]->text;
            theme->foreground = themes[n]->foreground;
        }
    }
    // The dialog is accepted only on success; after a failure it stays open so the user can try
    // again or cancel.
    accept();
}

int ThemeDialog::typedThemeNumber()
{
    const QString typed = themeNumberEdit->text().trimmed();
    // The pattern check comes first, so any text that is not a signed integer, such as "abc" or an
    // empty edit, picks theme 0 without a message box.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+$"));
    if (!number.match(typed).hasMatch())
        return 0;
    bool ok = false;
    const qlonglong value = typed.toLongLong(&ok);
    // "-3" passes the pattern but is refused here. A 25-digit number overflows toLongLong, leaves
    // ok false, and is refused too.
    if (ok && value >= 0 && value < THEME_COUNT)
        return int(value);
    qCWarning(jvLogCore, "ThemeDialog: theme number %s refused", qPrintable(typed));
    JVdialogs::warning(this, QStringLiteral("Theme Number"),
                       QStringLiteral("There is no theme ") + typed +
                           QStringLiteral(": theme numbers go from 0 to 999."));
    return -1;
}

void ThemeDialog::selectColor(QColor JVtheme::*role)
{
    const int n = typedThemeNumber();
    // -1 means the refusal box has already been shown, so no chooser opens.
    if (n < 0)
        return;
    // The colour chooser runs its own event loop, during which this dialog can be deleted. self
    // then becomes null and the themes array must not be touched.
    const QPointer<ThemeDialog> self(this);
    const QColor chosen = JVdialogs::getColor(themes[n].get()->*role, this, QString());
    if (!self)
        return;
    // An invalid colour leaves the theme's colour as it was.
    if (chosen.isValid())
        themes[n].get()->*role = chosen;
}

void ThemeDialog::selectFont(QFont JVtheme::*role)
{
    const int n = typedThemeNumber();
    if (n < 0)
        return;
    const QPointer<ThemeDialog> self(this);
    bool ok = false;
    const QFont chosen = JVdialogs::getFont(&ok, themes[n].get()->*role, this, QString());
    // ok false leaves the font unchanged, and so does the dialog being deleted while the font
    // chooser was open.
    if (self && ok)
        themes[n].get()->*role = chosen;
}

void ThemeDialog::SelectBgColor()
{
    // The member pointer selects which colour of the typed theme the shared chooser edits.
    selectColor(&JVtheme::background);
}

void ThemeDialog::SelectBaseColor()
{
    selectColor(&JVtheme::base);
}

void ThemeDialog::SelectTextColor()
{
    selectColor(&JVtheme::text);
}

void ThemeDialog::SelectForeColor()
{
    selectColor(&JVtheme::foreground);
}

void ThemeDialog::SelectTextFont()
{
    selectFont(&JVtheme::textFont);
}

void ThemeDialog::SelectForeFont()
{
    selectFont(&JVtheme::foreFont);
}

void ThemeDialog::SelectTextFontSize(int size)
{
    // The chosen index is only logged; no theme changes.
    qCDebug(jvLogCore, "size=%d", size);
}

void ThemeDialog::SelectForeFontSize(int size)
{
    qCDebug(jvLogCore, "size=%d", size);
}
