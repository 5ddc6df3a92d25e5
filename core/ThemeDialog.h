#pragma once
// The theme editor: a modal dialog over a private copy of all 1000 themes, so nothing changes
// until "Save" has written "themesV2.dat".

#include "JVtheme.h"

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

class ThemeDialog : public QDialog
{
    Q_OBJECT
public:
    ThemeDialog(QWidget *parent, const QString &title, int themeNumber);
    ~ThemeDialog() override;

    // Creates the dialog, runs it through JVdialogs::exec and releases it; returns the result.
    static int run(QWidget *parent, const QString &title, int themeNumber);

    // Reads "themesV2.dat" into the colours of themeTable. A missing file changes nothing; a
    // short or damaged one changes only the records it holds in full.
    static void Restore();
    // The data directory's "themesV2.dat".
    static QString themeFilePath();

public slots:
    void Save();
    void SelectBgColor();
    void SelectBaseColor();
    void SelectTextColor();
    void SelectForeColor();
    void SelectTextFont();
    void SelectForeFont();
    void SelectTextFontSize(int size);
    void SelectForeFontSize(int size);

private:
    // The typed theme number: text that is no number counts as 0; a number outside 0..999 is
    // refused with a box and gives -1.
    int typedThemeNumber();
    void selectColor(QColor JVtheme::*role);
    void selectFont(QFont JVtheme::*role);

    QLineEdit *themeNumberEdit = nullptr;
    QPushButton *bgButton = nullptr;
    QPushButton *baseButton = nullptr;
    QPushButton *textButton = nullptr;
    QPushButton *foreButton = nullptr;
    QComboBox *textFontSizeCombo = nullptr;
    QComboBox *foreFontSizeCombo = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *cancelButton = nullptr;

    std::array<std::unique_ptr<JVtheme>, THEME_COUNT> themes;
};
