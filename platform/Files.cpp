#include "platform/Files.h"
#include "platform/FilesTesting.h"

#include "platform/Numbers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <locale.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <utility>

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

QString replacedReason()
{
    return QString::fromUtf8(
        "Die Datei wurde während des Speicherns ersetzt: Ihr Name führt jetzt zu einer anderen Datei.");
}

QString lockedReason()
{
    return QString::fromUtf8("Die Datei ist gesperrt: Sie wird gerade von einem anderen Programm gespeichert.");
}

QString unfollowedLinkReason()
{
    return QString::fromUtf8("Das System folgt dieser Verknüpfung hier nicht.");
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

// The fault a test asked for, and the new file it is for.
std::atomic<int> faultError{0};
std::atomic<testing::NewFileCall> faultCall{testing::NewFileCall::Write};
std::atomic<int> faultFile{-1};

// Whether the call on fd is to fail as a test asked; errno then tells how.
bool faulty(int fd, testing::NewFileCall call)
{
    if (faultError == 0 || faultFile != fd || faultCall != call)
        return false;
    errno = faultError.exchange(0);
    return errno != 0;
}

QString shortWriteReason(qint64 written, qint64 size)
{
    return QString::fromUtf8("Nur %1 von %2 Bytes konnten geschrieben werden.").arg(written).arg(size);
}

// Writes the bytes of data from offset begin to offset end (its end where that is -1), each at its
// own offset. 0, or the error (-1 where a write stops short), with reason set.
int writeAll(int fd, const QByteArray& data, QString& reason, qint64 begin = 0, qint64 end = -1)
{
    if (end < 0)
        end = data.size();
    qint64 written = begin;
    while (written < end) {
        const ssize_t last = faulty(fd, testing::NewFileCall::Write)
                                 ? -1
                                 : ::pwrite(fd, data.constData() + written, size_t(end - written), written);
        if (last < 0 && errno == EINTR)
            continue;
        if (last < 0) {
            const int failed = errno;
            reason = fileErrorReason(failed);
            return failed;
        }
        if (last == 0) {
            reason = shortWriteReason(written, data.size());
            return -1;
        }
        written += last;
    }
    return 0;
}

// Room for data in fd, which holds length bytes: what the file-size limit or the disk would refuse is
// refused here, and the file keeps its bytes. Where the file system reserves no room, the part of data
// past the old end is written and synced instead, and cut off again where that fails; overwriting the
// old bytes then takes no new room. end tells where the part of data still to be written ends. false
// with the reason where there is no room.
bool reserve(int fd, const QByteArray& data, qint64 length, qint64& end, QString& reason)
{
    end = data.size();
    rlimit limit{};
    int failed = 0;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(data.size()) > limit.rlim_cur) {
        failed = EFBIG;
    } else if (!data.isEmpty()) {
        // The file keeps its length meanwhile: a reservation that fails part-way leaves its bytes as they were.
        int result;
        while ((result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, data.size())) != 0 && errno == EINTR) {
        }
        failed = result == 0 ? 0 : errno;
    }
    if (failed == EOPNOTSUPP || failed == ENOSYS) {
        end = qMin<qint64>(length, data.size());
        if (end == data.size())
            return true;
        if (writeAll(fd, data, reason, end) == 0) {
            if (::fsync(fd) == 0)
                return true;
            reason = fileErrorReason(errno);
        }
    } else if (failed) {
        reason = fileErrorReason(failed);
    } else {
        return true;
    }
    (void)::ftruncate(fd, length); // gives back what was taken beyond the old end
    return false;
}

// A descriptor, closed when it goes.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }

    int get() const { return m_fd; }
    // Closes it now: 0, or the error the close reports (a write that failed late).
    int close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd = -1;
};

// A name in a folder held open: whatever happens to the path that led there, the save looks at,
// creates and replaces files in that folder.
struct Place
{
    Descriptor folder;
    QByteArray name;
};

// The place that path names, read relative to the folder from: its folder opened, and its last part.
// A path that ends in a folder ("a/", "a/..") names that folder itself, as its ".". 0 or the error.
int openPlace(int from, const QByteArray& path, Place& place)
{
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray name = path.mid(slash + 1);
    QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    if (name.isEmpty() || name == "." || name == "..") {
        folder = path;
        name = ".";
    }
    const int fd = ::openat(from, folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    place.folder = Descriptor(fd);
    place.name = name;
    return 0;
}

// The most links the system follows for one name.
constexpr int MaxLinks = 40;

// Follows the links that place names as the system does: a link's target is read relative to the
// folder of that link, so the path never grows. Afterwards place names what is no link, and st tells
// what that is; exists is false where nothing is there (a link to nothing gives the missing name it
// points to). 0, or the error; ELOOP where the links lead on past the system's limit.
int followLinks(Place& place, struct stat& st, bool& exists)
{
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        exists = ::fstatat(place.folder.get(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(st.st_mode))
            return 0;
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(place.folder.get(), place.name.constData(), target, sizeof target);
        if (length < 0 && (errno == EINVAL || errno == ENOENT))
            continue; // no link there any more: looked at anew
        if (length < 0)
            return errno;
        if (size_t(length) == sizeof target)
            return ENAMETOOLONG;
        Place next;
        if (const int failed = openPlace(place.folder.get(), QByteArray(target, length), next))
            return failed;
        place = std::move(next);
    }
    return ELOOP;
}

// Takes the lock that keeps two saves from writing one file in place at once, waiting a few seconds
// at most for another to let go of it. A file system that takes no lock is written without one.
// false where another holds it longer.
bool lock(int fd)
{
    using namespace std::chrono_literals;
    const auto until = std::chrono::steady_clock::now() + 3s;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Writes data into the file in place, once room for it is reserved, holding the file's lock until it
// is synced. Takes the file, to close it.
bool saveInPlace(Descriptor file, const QByteArray& data, QString& reason)
{
    const int fd = file.get();
    bool saved = false;
    struct stat st
    {
    };
    qint64 end = 0;
    if (!lock(fd)) {
        reason = lockedReason();
    } else if (::fstat(fd, &st) != 0) { // its length now, which another save may have changed
        reason = fileErrorReason(errno);
    } else if (reserve(fd, data, st.st_size, end, reason) && writeAll(fd, data, reason, 0, end) == 0) {
        if (::ftruncate(fd, data.size()) != 0 || ::fsync(fd) != 0)
            reason = fileErrorReason(errno);
        else
            saved = true;
    }
    if (const int failed = file.close(); failed && saved) {
        reason = fileErrorReason(failed);
        saved = false;
    }
    return saved;
}

// Creates an empty file for writing in the folder of place, with a short name of its own whatever
// the length of place's name. 0, or the error.
int createBeside(const Place& place, mode_t mode, Descriptor& file, QByteArray& created)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        created = ".tessivo-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd =
            ::openat(place.folder.get(), created.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0) {
            file = Descriptor(fd);
            if (faultError != 0)
                faultFile = fd;
            return 0;
        }
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Writes what fd holds to the disk: 0, or the error.
int syncFile(int fd)
{
    return !faulty(fd, testing::NewFileCall::Sync) && ::fsync(fd) == 0 ? 0 : errno;
}

// Writes what fd holds to the disk and closes it: 0, or the error.
int syncAndClose(Descriptor& fd)
{
    const int synced = syncFile(fd.get());
    const int closed = fd.close();
    return synced ? synced : closed;
}

// Writes the folder of place to the disk, so that a name given in it outlasts a crash: 0, or the
// error. A file system that cannot sync a folder needs no sync of it. Where the folder cannot be
// opened for reading, its whole file system is synced, through sameFs, a file open on it.
int syncFolder(const Place& place, int sameFs)
{
    const Descriptor folder(::openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 && (errno == EACCES || errno == EPERM))
        return ::syncfs(sameFs) == 0 ? 0 : errno;
    if (folder.get() < 0)
        return errno;
    return ::fsync(folder.get()) == 0 || errno == EINVAL ? 0 : errno;
}

// Lists the names of the extended attributes of fd; a file system that keeps none lists none.
// 0, or the error.
int attributeNames(int fd, QByteArrayList& names)
{
    names.clear();
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? 0 : errno;
        QByteArray list(size, '\0');
        const ssize_t length = ::flistxattr(fd, list.data(), size_t(list.size()));
        if (length < 0 && errno == ERANGE)
            continue; // grown meanwhile
        if (length < 0)
            return errno;
        list.truncate(length);
        names = list.split('\0');
        names.removeAll(QByteArray());
        return 0;
    }
}

// Reads the value of the extended attribute name of fd. 0, or the error.
int attributeValue(int fd, const QByteArray& name, QByteArray& value)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return errno;
        value.resize(size);
        const ssize_t length = ::fgetxattr(fd, name.constData(), value.data(), size_t(value.size()));
        if (length < 0 && errno == ERANGE)
            continue;
        if (length < 0)
            return errno;
        value.truncate(length);
        return 0;
    }
}

// Gives file every extended attribute of old, its access ACL included, and takes away any that file
// got otherwise (an ACL that its folder gives each new file). 0, or the error where one cannot be
// read, set or taken away.
int copyAttributes(int old, int file)
{
    QByteArrayList names, given;
    if (const int failed = attributeNames(old, names))
        return failed;
    for (const QByteArray& name : names) {
        QByteArray value;
        if (const int failed = attributeValue(old, name, value))
            return failed;
        if (::fsetxattr(file, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
            return errno;
    }
    if (const int failed = attributeNames(file, given))
        return failed;
    for (const QByteArray& name : given) {
        if (!names.contains(name) && ::fremovexattr(file, name.constData()) != 0)
            return errno;
    }
    return 0;
}

// Whether a new file that cannot be made, written or synced for this error leaves the old file safe
// to write in place: no permission, no room or inode left, a quota. A disk fault does not.
bool leavesOldFileSafe(int error)
{
    return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

// Whether the error tells that the new file cannot take an owner, a mode or an attribute of the old one.
bool refusesWhatItIsGiven(int error)
{
    return leavesOldFileSafe(error) || error == EINVAL || error == ENOTSUP || error == E2BIG || error == ERANGE ||
           error == ENODATA;
}

// Whether the folder or the mount refuses to let a new file take the old one's name.
bool refusesSwap(int error)
{
    return error == EBUSY || error == EXDEV || error == EPERM || error == EACCES;
}

// Writes data to a new file that then takes the missing name of place, and syncs the folder. It gets
// the permissions any new file gets there.
bool saveNew(const Place& place, const QByteArray& data, QString& reason)
{
    Descriptor file;
    QByteArray created;
    int failed = createBeside(place, 0666, file, created);
    if (failed) {
        reason = fileErrorReason(failed);
        return false;
    }
    const int folder = place.folder.get();
    if ((failed = writeAll(file.get(), data, reason)) == 0 && (failed = syncFile(file.get())) == 0 &&
        ::renameat(folder, created.constData(), folder, place.name.constData()) != 0)
        failed = errno;
    if (failed) {
        file.close();
        ::unlinkat(folder, created.constData(), 0);
    } else if ((failed = syncFolder(place, file.get())) == 0) {
        failed = file.close();
    }
    if (failed > 0)
        reason = fileErrorReason(failed);
    return failed == 0;
}

// Writes data to a new file beside the old one (opened as old, with its status st) that then takes
// its place, given the old one's owner, group, mode and extended attributes; the old file stays as it
// was until then, and the folder is synced after. Where the new file is refused for a reason that
// leaves the old file safe to write, that is written in place instead: where the folder takes no new
// file (no permission, no inode, a quota), where the new file finds no room or cannot take what the
// old one has (a file system or a namespace that refuses an attribute), and where the swap is refused
// (a sticky folder like /tmp, a file mounted there). Any other fault refuses the save, the old file
// as it was.
bool replaceFile(const Place& place, const QByteArray& data, Descriptor old, const struct stat& st, QString& reason)
{
    Descriptor file;
    QByteArray created;
    int failed = createBeside(place, 0600, file, created);
    if (failed) {
        if (leavesOldFileSafe(failed))
            return saveInPlace(std::move(old), data, reason);
        reason = fileErrorReason(failed);
        return false;
    }
    const int folder = place.folder.get();
    const int fd = file.get();
    bool inPlace = false;
    // The owner first: a change of owner clears the set-id bits. The attributes after the content: a
    // write takes away a file's capabilities.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0 || ::fchmod(fd, st.st_mode & 07777) != 0) {
        failed = errno;
        inPlace = refusesWhatItIsGiven(failed);
    } else if ((failed = writeAll(fd, data, reason)) != 0) {
        inPlace = leavesOldFileSafe(failed);
    } else if ((failed = copyAttributes(old.get(), fd)) != 0) {
        inPlace = refusesWhatItIsGiven(failed);
    } else if ((failed = syncAndClose(file)) != 0) {
        inPlace = leavesOldFileSafe(failed);
    } else if (::renameat(folder, created.constData(), folder, place.name.constData()) != 0) {
        failed = errno;
        inPlace = refusesSwap(failed);
    } else {
        failed = syncFolder(place, old.get());
        if (failed)
            reason = fileErrorReason(failed);
        return failed == 0;
    }
    file.close();
    ::unlinkat(folder, created.constData(), 0);
    if (inPlace)
        return saveInPlace(std::move(old), data, reason);
    if (failed > 0)
        reason = fileErrorReason(failed);
    return false;
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether the file opened as file, of status opened, is the one held as seen, copied up to its upper
// layer by an overlay as it was opened for writing: such a copy may have another inode.
bool copiedUp(const Descriptor& seen, int file, const struct stat& opened)
{
    struct statfs system
    {
    };
    struct stat now
    {
    };
    return ::fstatfs(file, &system) == 0 && system.f_type == OVERLAYFS_SUPER_MAGIC && ::fstat(seen.get(), &now) == 0 &&
           sameFile(now, opened);
}

// Opens for writing the file that place names, which was checked as st: a regular file, the one that
// the system reaches as seen. Opened with the identity that file access runs under, so that a file the
// user may not write is refused; a new file in its place would get round that. What is opened is
// checked again: where the name leads to another file now, it is refused; a copy that an overlay makes
// of the file checked is that file. On success, st tells the status of the file opened.
bool openChecked(const Place& place, const Descriptor& seen, struct stat& st, Descriptor& file, QString& reason)
{
    struct stat reached
    {
    };
    if (::fstat(seen.get(), &reached) != 0 || !sameFile(reached, st)) {
        reason = replacedReason();
        return false;
    }
    const int fd =
        ::openat(place.folder.get(), place.name.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A link where there was none: the name was replaced.
        reason = errno == ELOOP ? replacedReason() : fileErrorReason(errno);
        return false;
    }
    file = Descriptor(fd);
    struct stat opened
    {
    };
    if (::fstat(file.get(), &opened) != 0) {
        reason = fileErrorReason(errno);
        return false;
    }
    if (!S_ISREG(opened.st_mode) || !(sameFile(opened, st) || copiedUp(seen, file.get(), opened))) {
        reason = replacedReason();
        return false;
    }
    st = opened;
    return true;
}

} // namespace

bool saveWholeFile(const QString& path, const QByteArray& data, QString& reason)
{
    // What the path names now, through any links: only a regular file is replaced.
    Place place;
    struct stat st
    {
    };
    bool exists = false;
    // What the system reaches, following the links itself: the save goes only where it goes.
    Descriptor seen;
    int unseen = 0;
    int failed = openPlace(AT_FDCWD, QFile::encodeName(path), place);
    if (!failed) {
        const int fd = ::openat(place.folder.get(), place.name.constData(), O_PATH | O_CLOEXEC);
        unseen = fd < 0 ? errno : 0;
        seen = Descriptor(fd);
        failed = followLinks(place, st, exists);
    }
    if (failed) {
        reason = fileErrorReason(failed);
        return false;
    }
    // The system refuses a link that the save would follow (a mount that follows none, a protected link
    // in a sticky folder), or the name changed meanwhile; only a missing file is missing to both.
    if (unseen ? unseen != ENOENT || exists : !exists) {
        reason = unseen == ELOOP ? unfollowedLinkReason() : unseen ? fileErrorReason(unseen) : replacedReason();
        return false;
    }
    if (!exists)
        return saveNew(place, data, reason);
    if (!S_ISREG(st.st_mode)) {
        reason = S_ISDIR(st.st_mode) ? fileErrorReason(EISDIR) : notRegularReason();
        return false;
    }
    // From here on, the file is the one opened: checked, and written in place, through its descriptor.
    Descriptor file;
    if (!openChecked(place, seen, st, file, reason))
        return false;
    // Its other names would keep the old content if a new file took its place.
    if (st.st_nlink > 1)
        return saveInPlace(std::move(file), data, reason);
    return replaceFile(place, data, std::move(file), st, reason);
}

} // namespace ctl

namespace ctl::testing {

void failNewFile(NewFileCall call, int error)
{
    faultError = 0;
    faultFile = -1;
    faultCall = call;
    faultError = error;
}

} // namespace ctl::testing
