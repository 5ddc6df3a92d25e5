#include "core/JVglobals.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString programName = QFileInfo(QString::fromLocal8Bit(argv[0])).baseName();
    QCoreApplication::setOrganizationName(QStringLiteral("JolvaneLLC"));
    QCoreApplication::setApplicationName(programName);
    JVglobals startup;
    QLabel window(programName + QStringLiteral(" V") + JVglobals::clientVersion());
    window.setWindowTitle(programName);
    window.setMinimumSize(480, 200);
    window.setAlignment(Qt::AlignCenter);
    window.show();
    return app.exec();
}
