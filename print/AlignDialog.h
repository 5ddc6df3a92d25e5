#pragma once
// The printer alignment dialog: a printer and its horizontal and vertical correction, in steps
// of 8 device pixels, that take effect on the page widget as they change.

#include <QDialog>
#include <QPrinter>
#include <QString>

class QLineEdit;
class QSpinBox;

class AlignDialog : public QDialog
{
    Q_OBJECT
public:
    AlignDialog(QWidget *parent, const QString &name);
    ~AlignDialog() override;

    // Shows the alignment stored for `printerName` and hands it to the page widget.
    void loadAlignment(const QString &printerName);

    QPrinter alignPrinter;
    QLineEdit *printerEdit = nullptr;
    QSpinBox *horizontalSpin = nullptr;
    QSpinBox *verticalSpin = nullptr;

signals:
    void printerSelected(const QString &printerName);
    void horizontalAdjust(int value);
    void verticalAdjust(int value);

public slots:
    void printerSelection();
    void done(int dummy) override;
    void done();
};
