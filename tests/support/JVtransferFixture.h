#pragma once
// What the file transfer's tests read inside a FileMove: its pipe, its dialog and how far it got.

#include "core/jvNetwork.h"
#include "files/FileMove.h"

#include <QPointer>
#include <QProgressDialog>
#include <QString>

class JVtransferFixture
{
public:
    // The server's side of the transfer: folder "/" name.
    static QString remotePath(const FileMove *move) { return move->remotePath; }
    static qint64 bytesReceived(const FileMove *move) { return move->bytesReceived; }
    // The transfer's own connection; null once it has gone.
    static jvNetwork *dataPipe(const FileMove *move) { return move->dataPipe.data(); }
    // The progress dialog; null before the transfer is logged in and once it has gone.
    static QProgressDialog *progressDialog(const FileMove *move)
    {
        return move->progressDialog.data();
    }
};
