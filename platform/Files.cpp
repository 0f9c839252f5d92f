#include "platform/Files.h"

#include "platform/Numbers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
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
    {EBUSY, "Die Datei ist belegt: Sie wird gerade anderweitig verwendet.", nullptr, nullptr},
    {ELOOP,
     "Die Verknüpfung lässt sich nicht auflösen: Sie verweist im Kreis oder über zu viele weitere Verknüpfungen.",
     nullptr, nullptr},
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

bool saveInPlace(const QByteArray& name, const QByteArray& data, QString& reason)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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

// The name a save writes to: name with the links of its last part followed; a link to nothing gives
// the missing name it points to. ELOOP when the links lead on past the system's limit.
int followLinks(QByteArray& name)
{
    for (int hops = 0; hops <= 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        if (length < 0)
            return 0; // not a link, or nothing there
        QByteArray next(target, length);
        if (!next.startsWith('/'))
            next.prepend(name.left(name.lastIndexOf('/') + 1));
        name = next;
    }
    return ELOOP;
}

// Creates a file of its own name in the folder of name, empty, for writing; -1 with errno on failure.
int createBeside(const QByteArray& name, mode_t mode, QByteArray& created)
{
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray prefix = name.left(slash + 1) + '.' + name.mid(slash + 1) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = prefix + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(created.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes data to a new file beside name, which then takes its place; the old file, if any (old), stays
// as it was until then. The new file gets the old one's owner, group and mode. Where it cannot get
// them, or the folder takes no new file or refuses the swap, an old file is written in place instead.
bool saveBeside(const QByteArray& name, const QByteArray& data, const struct stat* old, QString& reason)
{
    QByteArray created;
    // A new file gets the permissions any new file gets there; one that replaces a file gets its own.
    const int fd = createBeside(name, old ? 0600 : 0666, created);
    if (fd < 0) {
        if (old && errno == EACCES)
            return saveInPlace(name, data, reason);
        reason = fileErrorReason(errno);
        return false;
    }
    // The owner first: a change of owner clears the set-id bits.
    if (old && (::fchown(fd, old->st_uid, old->st_gid) != 0 || ::fchmod(fd, old->st_mode & 07777) != 0)) {
        ::close(fd);
        ::unlink(created.constData());
        return saveInPlace(name, data, reason);
    }
    bool written = writeAll(fd, data, reason);
    if (written && ::fsync(fd) != 0) {
        reason = fileErrorReason(errno);
        written = false;
    }
    if (::close(fd) != 0 && written) {
        reason = fileErrorReason(errno);
        written = false;
    }
    if (!written) {
        ::unlink(created.constData());
        return false;
    }
    if (::rename(created.constData(), name.constData()) != 0) {
        const int refused = errno;
        ::unlink(created.constData());
        // A sticky folder (like /tmp) lets only the file's owner replace it.
        if (old && (refused == EPERM || refused == EACCES))
            return saveInPlace(name, data, reason);
        reason = fileErrorReason(refused);
        return false;
    }
    return true;
}

} // namespace

bool saveWholeFile(const QString& path, const QByteArray& data, QString& reason)
{
    QByteArray name = QFile::encodeName(path);
    // What the path names now, through any links: only a regular file is replaced.
    struct stat st
    {
    };
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (!exists && errno != ENOENT) {
        reason = fileErrorReason(errno);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? fileErrorReason(EISDIR) : notRegularReason();
        return false;
    }
    if (const int failed = followLinks(name)) {
        reason = fileErrorReason(failed);
        return false;
    }
    if (!exists)
        return saveBeside(name, data, nullptr, reason);
    // Checked with the identity that file access runs under: a new file in its place would get round
    // the write protection of a file that the user may not write.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) {
        reason = fileErrorReason(errno);
        return false;
    }
    // Its other names would keep the old content if a new file took its place.
    if (st.st_nlink > 1)
        return saveInPlace(name, data, reason);
    return saveBeside(name, data, &st, reason);
}

} // namespace ctl
