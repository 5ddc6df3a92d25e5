#pragma once
// The small dialog that asks for a user name and password when a page needs them.

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LoginDialog(QWidget *parent = nullptr);
    ~LoginDialog() override;

    QComboBox *userNameBox() const { return comboUsername; }
    QLineEdit *passwordEdit() const { return editPassword; }
    QDialogButtonBox *buttonBox() const { return buttons; }

signals:
    void acceptLogin(QString &username, QString &password, int &indexNumber);

public slots:
    void slotAcceptLogin();

private:
    QLabel *labelUsername = nullptr;
    QLabel *labelPassword = nullptr;
    QComboBox *comboUsername = nullptr;
    QLineEdit *editPassword = nullptr;
    QDialogButtonBox *buttons = nullptr;
};
