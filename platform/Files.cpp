#include "platform/Files.h"

#include "platform/Numbers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <locale.h>
#include <sys/resource.h>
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
    {ELOOP, "Die Verknüpfung lässt sich nicht auflösen: Sie verweist im Kreis.", nullptr, nullptr},
};

QString notRegularReason()
{
    return QString::fromUtf8("Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket.");
}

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
    if (info.exists() && !info.isFile()) {
        reason = notRegularReason();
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
        reason = S_ISDIR(st.st_mode) ? fileErrorReason(EISDIR) : notRegularReason();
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

namespace {

// Whether the save has to write the file itself: it exists, may be changed, and its folder takes no
// new file beside it. Checked with the identity that file access runs under.
bool writesInPlace(const QString& target)
{
    const QByteArray name = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES &&
           ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0;
}

QString shortWriteReason(qint64 written, qint64 size)
{
    return QString::fromUtf8("Nur %1 von %2 Bytes konnten geschrieben werden.").arg(written).arg(size);
}

// Writes all of data at offset 0. false with the reason when a write fails or stops short.
bool writeAll(int fd, const QByteArray& data, QString& reason)
{
    qint64 written = 0;
    while (written < data.size()) {
        const ssize_t last = ::pwrite(fd, data.constData() + written, size_t(data.size() - written), written);
        if (last < 0 && errno == EINTR)
            continue;
        if (last < 0) {
            reason = fileErrorReason(errno);
            return false;
        }
        if (last == 0) {
            reason = shortWriteReason(written, data.size());
            return false;
        }
        written += last;
    }
    return true;
}

// Room for size bytes: what the file-size limit or the disk would refuse is refused here. A file
// system that reserves no room is written to as it is.
int reserve(int fd, qint64 size)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) > limit.rlim_cur)
        return EFBIG;
    if (size == 0)
        return 0;
    // The file keeps its length meanwhile: a reservation that fails part-way leaves its bytes as they were.
    int result;
    while ((result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size)) != 0 && errno == EINTR) {
    }
    if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    return 0;
}

bool saveInPlace(const QString& path, const QByteArray& data, QString& reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = fileErrorReason(errno);
        return false;
    }
    struct stat st
    {
    };
    bool saved = false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = notRegularReason();
    } else if (const int refused = reserve(fd, data.size())) {
        reason = fileErrorReason(refused);
        // Gives back what a reservation that stopped part-way took beyond the end.
        (void)::ftruncate(fd, st.st_size);
    } else if (writeAll(fd, data, reason)) {
        if (::ftruncate(fd, data.size()) != 0 || ::fsync(fd) != 0)
            reason = fileErrorReason(errno);
        else
            saved = true;
    }
    if (::close(fd) != 0 && saved) {
        reason = fileErrorReason(errno);
        saved = false;
    }
    return saved;
}

} // namespace

bool saveWholeFile(const QString& path, const QByteArray& data, QString& reason)
{
    // What the path names now, through any links: only a regular file is replaced.
    struct stat st
    {
    };
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (!exists && errno != ENOENT) {
        reason = fileErrorReason(errno);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? fileErrorReason(EISDIR) : notRegularReason();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString target = QFileInfo(path).canonicalFilePath();
        if (!target.isEmpty() && writesInPlace(target))
            return saveInPlace(target, data, reason);
        reason = fileErrorReason(file.errorString());
        return false;
    }
    // Unbuffered, so that a write cut short (a full disk) shows in its count: a buffered one may be
    // reported complete. A write cut short is tried again for the rest: the next attempt tells why.
    qint64 written = 0;
    qint64 last = 0;
    while (written < data.size() && (last = file.write(data.constData() + written, data.size() - written)) > 0)
        written += last;
    if (written != data.size()) {
        reason = last < 0 ? fileErrorReason(file.errorString()) : shortWriteReason(written, data.size());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        reason = fileErrorReason(file.errorString());
        return false;
    }
    return true;
}

} // namespace ctl
