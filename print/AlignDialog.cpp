/*
 * Builds a modal dialog for choosing a printer and its horizontal and vertical correction, each a
 * spin box from -99 to 99 steps. Each spin box's valueChanged is passed straight out as
 * horizontalAdjust or verticalAdjust, so a receiver sees every step as it happens. Choosing a
 * printer through the system print dialog announces it with printerSelected and then loads that
 * printer's stored correction. That correction is kept in settings in device pixels and shown
 * divided by 8. Both done overloads close the dialog with result 0.
 */
#include "AlignDialog.h"

#include "core/JVdialogs.h"
#include "core/JVsettingsKeys.h"
#include "core/widgets/jvGridLayout.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

namespace {

// Every correction spin starts at 0 and allows -99 to 99 steps, which is at most 792 pixels either
// way at 8 pixels a step.
QSpinBox *alignmentSpin(QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setRange(-99, 99);
    spin->setValue(0);
    return spin;
}

} // namespace

AlignDialog::AlignDialog(QWidget *parent, const QString &name)
    : QDialog(parent)
{
    setModal(true);
    setObjectName(name);
    printerEdit = new QLineEdit(this);
    printerEdit->setText(alignPrinter.printerName());
    horizontalSpin = alignmentSpin(this);
    verticalSpin = alignmentSpin(this);

    auto *grid = new jvGridLayout(this, 7, 4, 25, -1, "AlignmentLayout");
    grid->setRowMinimumHeight(0, 25);
    auto *left = new QLabel(QStringLiteral("Left Margin=") + QString::number(0), this);
    auto *top = new QLabel(QStringLiteral("Top Margin=") + QString::number(0), this);
    grid->addWidget(left, 1, 1);
    grid->addWidget(top, 1, 2);

    auto *select = new QPushButton(QIcon(QStringLiteral(":/images/printer.png")),
                                   QStringLiteral("Selected Printer"), this);
    select->setToolTip(QStringLiteral("Click this button to select a printer for alignment "
                                      "settings"));
    connect(select, &QPushButton::clicked, this, &AlignDialog::printerSelection);
    grid->addWidget(select, 2, 1);
    grid->addWidget(printerEdit, 2, 2);

    grid->addWidget(new QLabel(QStringLiteral("Horizontal Alignment"), this), 3, 1);
    grid->addWidget(horizontalSpin, 3, 2);
    // This connects a signal to a signal, so each change is re-emitted unchanged, in steps rather
    // than pixels.
    connect(horizontalSpin, qOverload<int>(&QSpinBox::valueChanged), this,
            &AlignDialog::horizontalAdjust);
    grid->addWidget(new QLabel(QStringLiteral("Vertical Alignment"), this), 4, 1);
    grid->addWidget(verticalSpin, 4, 2);
    connect(verticalSpin, qOverload<int>(&QSpinBox::valueChanged), this,
            &AlignDialog::verticalAdjust);
    grid->setRowMinimumHeight(5, 25);

    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("alignOk"));
    // The Ok button closes through the no-argument done, so exec reports 0.
    connect(ok, &QPushButton::clicked, this, qOverload<>(&AlignDialog::done));
    grid->addWidget(ok, 6, 2);
}

AlignDialog::~AlignDialog() = default;

void AlignDialog::printerSelection()
{
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer);
    // The print dialog runs its own event loop, and this dialog could be deleted during it, so the
    // guard is checked before any member is touched.
    QPointer<AlignDialog> self(this);
    const int result = JVdialogs::exec(&dialog);
    if (!self || result != QDialog::Accepted)
        return;
    const QString name = printer.printerName();
    printerEdit->setText(name);
    emit printerSelected(name);
    // A receiver of printerSelected may delete this dialog, so the guard is checked again.
    if (self)
        loadAlignment(name);
}

void AlignDialog::loadAlignment(const QString &printerName)
{
    QSettings settings;
    settings.beginGroup(QLatin1Char('/') + QLatin1String(JVsettingsKeys::printView) +
                        QLatin1Char('/') + printerName);
    // These are the values JVprint::savePrinterSettings writes under the same per-printer group,
    // in pixels, and they read as 0 when the printer has none.
    const int h = settings.value(QStringLiteral("/printerAlignment/h"), 0).toInt();
    const int v = settings.value(QStringLiteral("/printerAlignment/v"), 0).toInt();
    // Set without the spin boxes' signals, then handed on in any case: valueChanged stays
    // silent when the new printer's value equals the old one's.
    const QSignalBlocker blockH(horizontalSpin);
    const QSignalBlocker blockV(verticalSpin);
    // Integer division truncates: a stored 20 shows 2, -20 shows -2, and 7 shows 0.
    horizontalSpin->setValue(h / 8);
    verticalSpin->setValue(v / 8);
    emit horizontalAdjust(horizontalSpin->value());
    emit verticalAdjust(verticalSpin->value());
}

void AlignDialog::done(int)
{
    // The given code is dropped, and 0 is always the result.
    QDialog::done(0);
}

void AlignDialog::done()
{
    done(0);
}
