#pragma once
// The directory chooser's file dialog (Qt's own, not the platform's): a directory typed into the
// "look in" box and confirmed with Return takes the dialog there, a file is picked in its
// directory. Run it through JVdialogs::exec so that tests can answer it.

#include <QFileDialog>
#include <QPointer>

class QLineEdit;

class JVFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit JVFileDialog(QWidget *parent = nullptr);
    ~JVFileDialog() override;

    // The editable path field, null if the dialog's layout has no path box.
    QLineEdit *pathLineEdit() const;

    // Widens a widget file dialog so that each directory it lists shows the detail columns
    // (name, size, type, date) uncut, within the screen; the dialog never shrinks.
    static void fitDetailColumns(QFileDialog *dialog);

public slots:
    void myReturnPressed();

private:
    QPointer<QLineEdit> pathEdit;
};
