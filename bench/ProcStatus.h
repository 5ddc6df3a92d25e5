#pragma once
// Memory figures of a process from /proc/<pid>/status ("self" for this one).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>

// Kilobytes of a "Vm" line such as "VmRSS:" or "VmHWM:"; 0 when it cannot be read.
inline long procStatusKb(const QString &pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(int(std::strlen(name))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}
