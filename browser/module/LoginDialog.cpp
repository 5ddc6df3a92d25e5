/*
 * Builds a small form with an editable user-name combo box, a masked password field and
 * Login/Abort buttons. Abort only rejects the dialog. Login first reports the typed name, the
 * password and the combo's current index through acceptLogin, and then closes the dialog with
 * Accepted.
 */
#include "LoginDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

LoginDialog::LoginDialog(QWidget *parent)
    : QDialog(parent)
{
    auto *grid = new QGridLayout(this);
    comboUsername = new QComboBox(this);
    comboUsername->setEditable(true);
    comboUsername->setObjectName(QStringLiteral("loginUserName"));
    editPassword = new QLineEdit(this);
    editPassword->setEchoMode(QLineEdit::Password);
    editPassword->setObjectName(QStringLiteral("loginPassword"));
    labelUsername = new QLabel(QStringLiteral("Username"), this);
    labelUsername->setBuddy(comboUsername);
    labelPassword = new QLabel(QStringLiteral("Password"), this);
    labelPassword->setBuddy(editPassword);
    buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok)->setText(QStringLiteral("Login"));
    buttons->addButton(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abort"));
    grid->addWidget(labelUsername, 0, 0);
    grid->addWidget(comboUsername, 0, 1);
    grid->addWidget(labelPassword, 1, 0);
    grid->addWidget(editPassword, 1, 1);
    // The button box fills the third row across both columns: row 2, column 0, one row high, two
    // columns wide.
    grid->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::rejected, this, &LoginDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, &LoginDialog::slotAcceptLogin);
}

LoginDialog::~LoginDialog() = default;

void LoginDialog::slotAcceptLogin()
{
    QString user = comboUsername->currentText();
    QString password = editPassword->text();
    int index = comboUsername->currentIndex();
    // The signal is emitted before accept(), so receivers store the credentials while the dialog
    // is still open. A caller waiting on exec therefore finds them already set when exec returns
    // Accepted.
    emit acceptLogin(user, password, index);
    accept();
}
