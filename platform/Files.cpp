#include "platform/Files.h"

#include "platform/Numbers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ctl {

namespace {

struct Cause
{
    int code;
    const char* german;
    // Qt's own words for the cause, with the context they are translated in.
    const char* qtContext;
    const char* qtText;
};

const Cause Causes[] = {
    {ENOENT, "Die Datei oder der Ordner existiert nicht.", "QIODevice", "No such file or directory"},
    {EACCES, "Zugriff verweigert: Die Berechtigung fehlt.", "QIODevice", "Permission denied"},
    {EPERM, "Zugriff verweigert: Die Berechtigung fehlt.", nullptr, nullptr},
    {EISDIR, "Das ist ein Ordner, keine Datei.", "QFSFileEngine", "file to open is a directory"},
    {EISDIR, "Das ist ein Ordner, keine Datei.", "QSaveFile", "Filename refers to a directory"},
    {ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei.", "QIODevice", "No space left on device"},
    {EDQUOT, "Auf dem Datenträger ist kein Platz mehr frei.", nullptr, nullptr},
    {EROFS, "Der Datenträger ist schreibgeschützt.", nullptr, nullptr},
    {EFBIG, "Die Datei ist zu groß.", nullptr, nullptr},
    {EAGAIN, "Die Datei hält keine Daten bereit; auf sie wird nicht gewartet.", nullptr, nullptr},
};

// The system's words for an error: in the process's language, and in English.
QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString englishSystemText(int code)
{
    return QString::fromLocal8Bit(strerror_l(code, cLocale()));
}

} // namespace

QString fileErrorReason(int code)
{
    for (const Cause& cause : Causes) {
        if (cause.code == code)
            return QString::fromUtf8(cause.german);
    }
    return systemText(code);
}

QString fileErrorReason(const QString& text)
{
    for (const Cause& cause : Causes) {
        const bool matches = text == systemText(cause.code) || text == englishSystemText(cause.code) ||
                             (cause.qtText && (text == QLatin1String(cause.qtText) ||
                                               text == QCoreApplication::translate(cause.qtContext, cause.qtText)));
        if (matches)
            return QString::fromUtf8(cause.german);
    }
    return text;
}

bool openRegularFile(QFile& file, QString& reason)
{
    const QFileInfo info(file.fileName());
    if (info.isDir()) {
        reason = fileErrorReason(EISDIR);
        return false;
    }
    const QString notRegular =
        QString::fromUtf8("Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket.");
    if (info.exists() && !info.isFile()) {
        reason = notRegular;
        return false;
    }
    // Opened without waiting, and checked again on what was opened: the name may have changed since.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = fileErrorReason(errno);
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? fileErrorReason(EISDIR) : notRegular;
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = fileErrorReason(file.errorString());
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace ctl
