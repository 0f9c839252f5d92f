#pragma once

#include <QFile>
#include <QString>

namespace ctl {

// Opens a file that the user picked for reading, if it is a regular file. A FIFO, a device or a
// socket is refused before anything waits on it; so is a folder. The file stays open without waiting:
// a read that would wait for data (a file of /proc that the kernel fills) fails at once, with EAGAIN.
// On failure, reason tells why.
bool openRegularFile(QFile& file, QString& reason);

// Why a file operation failed, as the user reads it: German for the common causes (missing, access
// denied, a folder, disk full, read-only, too large), else the system's own text.
QString fileErrorReason(const QString& systemText);
QString fileErrorReason(int errorCode);

} // namespace ctl
