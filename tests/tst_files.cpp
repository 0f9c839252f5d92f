/*
 * Checks that roulette numbers recorded in the main window are written to text files and read back
 * unchanged, and that a load or save that cannot work leaves record and files as they were. A test
 * either runs the window's own handlers, feeding them a file name and a message box answer queued
 * beforehand, or calls ctl::saveWholeFile directly. Real file dialogs block their caller, so a
 * timer started before the handler operates them. The saving tests set up a special file, folder
 * or mount, note its state, save, and compare content, metadata and folder listing. Guard objects
 * restore ids, modes and mounts as they go out of scope, so they must be declared after the
 * temporary folder they work in.
 */
#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "mainwindow/Frm_Progressbar.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/FilesTesting.h"
#include "tests/TestSupport.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace {

// While it lives, the file operations of this thread check permissions as an ordinary user ("nobody"
// of group "nogroup") would; a process run as root would pass every check.
class OrdinaryUser
{
public:
    // The switch touches just the file-system ids, so the process keeps its effective user 0 and
    // the right to change back. When the process is not root nothing is switched, because its own
    // permission checks already apply.
    OrdinaryUser()
    {
        if (m_root) {
            setfsgid(NobodyId);
            setfsuid(NobodyId);
            // setfsuid and setfsgid return the previous id and report no error. A further call
            // with the invalid id -1 changes nothing and returns the id now in force, which shows
            // whether the switch took hold.
            taken = setfsuid(uid_t(-1)) == NobodyId && setfsgid(gid_t(-1)) == NobodyId;
        }
    }
    ~OrdinaryUser()
    {
        // Must run on the thread that ran the constructor, since Linux keeps these ids per thread.
        // A QSKIP or failed check that returns from a test also passes here.
        if (m_root) {
            setfsuid(0);
            setfsgid(0);
        }
    }
    // Stays true for a process that is not root. It turns false when root could not take on the
    // other ids, and a test then has to skip, as its permission checks would prove nothing.
    bool taken = true;

    // The same number serves as user id and as group id.
    static constexpr uid_t NobodyId = 65534;

private:
    // Read once, so that the destructor resets the ids exactly when the constructor has set them.
    const bool m_root = geteuid() == 0;
};

QByteArray readAll(const QString& path)
{
    // The marker keeps a file that cannot be opened apart from an empty one. saveEmpty() compares
    // with an empty array and would otherwise pass for a file that is missing.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void write(const QString& path, const QByteArray& bytes)
{
    // Opening for writing creates the file or empties an existing one, and the QFile destructor
    // flushes and closes it. A failed QVERIFY records the failure but returns from this helper
    // alone, so the calling test runs on to its next step.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The file systems a test mounts in its scratch folders: unmounted when it goes, the last first, also
// where the test fails; a loop device it uses is let go of with them.
class ScratchMounts
{
public:
    ScratchMounts() = default;
    // A copy would unmount the same points and close the same loop descriptors a second time.
    ScratchMounts(const ScratchMounts&) = delete;
    ScratchMounts& operator=(const ScratchMounts&) = delete;
    ~ScratchMounts()
    {
        // A later mount may sit on or inside an earlier one, hence the reverse order. MNT_DETACH
        // takes the mount out of the tree even while something still uses it, so that the
        // temporary folder below can be removed afterwards.
        for (auto point = m_points.crbegin(); point != m_points.crend(); ++point)
            umount2(point->constData(), MNT_DETACH);
        for (int loop : m_loops)
            close(loop); // the device lets go of its image once nothing uses it
    }

    // Mounts source at point: empty, or why the system refuses.
    QString mount(const QString& source, const QString& point, const char* type, unsigned long flags,
                  const QByteArray& options = {})
    {
        const QByteArray at = QFile::encodeName(point);
        if (::mount(QFile::encodeName(source).constData(), at.constData(), type, flags,
                    options.isEmpty() ? nullptr : options.constData()) != 0)
            return QString("the system refuses to mount %1 at %2: %3")
                .arg(source, point, QString::fromLocal8Bit(std::strerror(errno)));
        // A remount changes the flags of a mount that is already listed. Adding the point again
        // would unmount it twice, and the second call would hit whatever lies beneath.
        if (!(flags & MS_REMOUNT))
            m_points << at;
        return {};
    }

    // Makes an ext2 file system of size bytes in the file image, and mounts it at point: empty, or why
    // that cannot be done.
    QString ext2(const QString& image, qint64 size, const QString& point)
    {
        // The sbin folders are tried separately because the PATH of a process often leaves them
        // out.
        QString make = QStandardPaths::findExecutable("mkfs.ext2");
        if (make.isEmpty())
            make = QStandardPaths::findExecutable("mkfs.ext2", {"/usr/sbin", "/sbin"});
        if (make.isEmpty())
            return "mkfs.ext2 (e2fsprogs) is not installed";
        // The length given here becomes the size of the file system, as mkfs.ext2 is passed no
        // size and takes that of the image.
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return "cannot make the image: " + file.errorString();
        file.close();
        QProcess mkfs;
        // -F makes it accept a plain file in place of a device. -m 0 keeps no blocks back for
        // root, so the free space that saveWithoutReservation() reads from f_bavail is also the
        // real limit for a test run as root.
        mkfs.start(make, {"-q", "-F", "-m", "0", image});
        if (!mkfs.waitForFinished(30000) || mkfs.exitStatus() != QProcess::NormalExit || mkfs.exitCode() != 0)
            return "mkfs.ext2 fails: " + QString::fromLocal8Bit(mkfs.readAllStandardError());
        const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        if (control < 0)
            return "no loop devices: " + QString::fromLocal8Bit(std::strerror(errno));
        const int backing = open(QFile::encodeName(image).constData(), O_RDWR | O_CLOEXEC);
        int loop = -1;
        QString device;
        // Another program may take the free device first.
        for (int attempt = 0; attempt < 10 && loop < 0; ++attempt) {
            // The number names a device that is free at this moment but does not reserve it. The
            // device is taken at LOOP_CONFIGURE; if that fails, the descriptor is closed and the
            // next of at most ten attempts asks for a new number. The number 7 leads to
            // /dev/loop7.
            const int number = ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0)
                break;
            device = "/dev/loop" + QString::number(number);
            loop = open(QFile::encodeName(device).constData(), O_RDWR | O_CLOEXEC);
            loop_config config{};
            config.fd = __u32(backing);
            // With this flag the device detaches its image at the last close, so the destructor
            // needs no separate call to clear it.
            config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
            if (loop >= 0 && ioctl(loop, LOOP_CONFIGURE, &config) != 0) {
                close(loop);
                loop = -1;
            }
        }
        // The two close calls below may overwrite errno, so the cause is kept for the message
        // first.
        const int failed = errno;
        // The configured loop device holds its own reference to the image, so this descriptor is
        // no longer needed.
        close(backing);
        close(control);
        if (loop < 0)
            return "cannot set up a loop device: " + QString::fromLocal8Bit(std::strerror(failed));
        // The descriptor has to stay open until the mount holds the device. Because of the
        // autoclear flag, closing it earlier would detach the image before it is mounted.
        m_loops << loop;
        return mount(device, point, "ext2", 0);
    }

private:
    // The mount points as encoded file names, in the order they were mounted; the destructor
    // depends on that order.
    QByteArrayList m_points;
    // Open descriptors owned by this object, one for each loop device set up by ext2().
    QList<int> m_loops;
};

// The lines of a saved Permanenz.
QByteArray saved(const QList<int>& numbers)
{
    // One line for each number, with a blank on both sides and CR LF at the end: {5, 36} gives " 5
    // \r\n 36 \r\n". An empty list gives no bytes at all.
    QByteArray bytes;
    for (int n : numbers)
        bytes += ' ' + QByteArray::number(n) + " \r\n";
    return bytes;
}

// The text of the first box shown, for a failure message; empty when none was shown.
QByteArray firstShownText()
{
    const auto& shown = ctl::MsgBox::shown();
    // Converted to UTF-8 because QVERIFY2 takes its message as plain characters.
    return shown.empty() ? QByteArray() : shown.front().text.toUtf8();
}

// Why a save through a loop of links, or through more links than the system follows, is refused.
QString unresolvedLinkReason()
{
    return QString::fromUtf8("Die Verknüpfung lässt sich nicht auflösen: Sie verweist im Kreis oder über zu viele "
                             "weitere Verknüpfungen.");
}

// Every extended attribute of the file at path, as "name=value" with the value in hexadecimal.
QStringList attributes(const QString& path)
{
    // The result serves to compare a file before and after a save. An attribute that holds "Tisch
    // 3" appears as user.tessivo.tisch=54697363682033.
    const QByteArray name = QFile::encodeName(path);
    // Linux limits the list of names, and also a single value, to 64 KiB, so one call with a
    // buffer of that size is enough and the length need not be asked for first.
    QByteArray list(65536, '\0');
    // A failing listxattr returns -1, which is raised to 0 here, so the file then counts as having
    // no attributes. The names come back as one block in which each ends with a zero byte.
    list.truncate(qMax<qsizetype>(listxattr(name.constData(), list.data(), size_t(list.size())), 0));
    QStringList all;
    for (const QByteArray& attribute : list.split('\0')) {
        // The zero byte after the last name leaves an empty piece at the end of the split, and an
        // empty list splits into a single empty piece.
        if (attribute.isEmpty())
            continue;
        QByteArray value(65536, '\0');
        const ssize_t size = getxattr(name.constData(), attribute.constData(), value.data(), size_t(value.size()));
        // Hexadecimal, because an ACL value is binary and holds zero bytes that would be lost or
        // unreadable in a failure message.
        all << attribute + '=' + (size < 0 ? QByteArray("<unreadable>") : value.left(size).toHex());
    }
    // The system promises no order for the names, and two lists are compared as a whole.
    all.sort();
    return all;
}

// An ACL in the form the system keeps it in its attribute: the permissions (as rwx bits 4, 2, 1) of
// the owner, of one more user, of the group and of the others. Its mask lets the user and the group
// have what they are given.
QByteArray acl(int owner, uid_t user, int userPermissions, int group, int others)
{
    // The result is 44 bytes long: 4 for the version, then five entries of 8 bytes. The entries
    // have to follow in the order of their tags, or the kernel rejects the ACL.
    QByteArray bytes;
    // Appends as many bytes as the type of the value has, lowest byte first. The callers therefore
    // have to pass a quint16 or quint32 explicitly; a plain int would shift the fields that
    // follow.
    const auto add = [&](auto value) {
        const auto little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
    };
    const auto entry = [&](quint16 tag, int permissions, quint32 id) {
        add(tag);
        add(quint16(permissions));
        add(id);
    };
    // Stands in the id field of the entries that name no particular user.
    const quint32 none = 0xffffffff;
    add(quint32(2)); // the version
    entry(0x01, owner, none);
    entry(0x02, userPermissions, user);
    entry(0x04, group, none);
    // An ACL that names a user needs a mask, and the mask shows up as the group bits of the file's
    // mode. With 6 for the user and 4 for the group it is 6, which fits mode 0664; with 0 and 4 it
    // is 4, which fits 0644.
    entry(0x10, userPermissions | group, none); // the mask
    entry(0x20, others, none);
    return bytes;
}

// Makes a FIFO ("fifo") or a socket ("socket") at path.
bool makeNode(const QString& kind, const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == "fifo")
        return mkfifo(name.constData(), 0600) == 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // qstrncpy cuts the name to the size of sun_path and ends it with a zero byte. The path
    // therefore has to be short enough to fit, or the socket would be made under a cut name.
    qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    // bind() is what creates the socket file. Nothing has to listen on it, since the tests just
    // need a file of this kind.
    const bool bound = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(listener); // the socket file stays
    return bound;
}

void save(const QString& path)
{
    // The queued name is the answer to the next file dialog, so that no real one opens; an empty
    // name stands for a dialog closed without a choice. The handler has finished when this
    // returns. A test that expects a message box must also queue its answer beforehand.
    ctl::CommonDialog::setNextFileName(path);
    Frm_Main::instance().M_Speichern_Click();
}

void load(const QString& path)
{
    // Works like save(). Loading runs the event loop, so timers of the test fire while this call
    // is under way, which the cancel tests make use of.
    ctl::CommonDialog::setNextFileName(path);
    Frm_Main::instance().M_Laden_Click();
}

QList<int> coups()
{
    // The rows of the grid count from 1, and the number stands in column 2. The result is empty
    // while nothing is recorded.
    QList<int> list;
    Frm_Main& fm = Frm_Main::instance();
    for (int r = 1; r <= fm.Coup; ++r)
        list << fm.PermanenzGrid().Row(r).CellText(2).toInt();
    return list;
}

// Everything the user sees of the counts.
QStringList shownCounts()
{
    Frm_Main& fm = Frm_Main::instance();
    // Each caption goes in with the name of its label, so that a failed comparison tells which
    // count differs. Label[4], which shows how many different numbers have fallen, is added
    // separately.
    QStringList texts;
    for (auto* l : fm.form()->findChildren<ctl::XPLabel*>())
        texts << l->objectName() + "=" + l->Caption();
    texts << fm.Label[4]->Caption();
    return texts;
}

// The tallies a sequence of numbers gives by the rules of the chance families.
struct Expected
{
    // Worked out here from the numbers alone, without the program's own tallies, so that
    // realPermanences() compares two independent results.
    int noir = 0, rouge = 0, pair = 0, impair = 0, passe = 0, manque = 0;
    // The indexes match the numbering shown in the window: the first four families count from 1
    // and leave element 0 unused, while plein is indexed by the number itself, 0 to 36.
    int kolonne[4] = {}, dutzend[4] = {}, tvs[12] = {}, tvp[15] = {}, plein[37] = {};
    // How many different numbers have come up at least once.
    int fallen = 0;

    // The numbers must lie within 0 to 36, as they index plein without a check.
    explicit Expected(const QList<int>& numbers)
    {
        const QSet<int> red{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
        for (int n : numbers) {
            // The first time a number comes up its count turns 1, and just then it adds to the
            // fallen ones. A repeat leaves fallen as it is.
            if (++plein[n] == 1)
                ++fallen;
            // The groups 13 and 14 are the ones that include zero. 0 and 2 count in both, 1 in the
            // first and 3 in the second, so they are handled before zero is left out below.
            if (n == 0 || n == 1 || n == 2)
                ++tvp[13];
            if (n == 0 || n == 2 || n == 3)
                ++tvp[14];
            // Zero has no colour, parity, half, column or dozen.
            if (n == 0)
                continue;
            (red.contains(n) ? rouge : noir)++;
            (n % 2 == 0 ? pair : impair)++;
            (n >= 19 ? passe : manque)++;
            // For 17 the lines from here give column 16 % 3 + 1 = 2, dozen 16 / 12 + 1 = 2, group
            // 16 / 6 + 1 = 3 of tvs and group 16 / 3 + 1 = 6 of tvp.
            ++kolonne[(n - 1) % 3 + 1];
            ++dutzend[(n - 1) / 12 + 1];
            ++tvs[(n - 1) / 6 + 1];
            // A second set of six-number groups, shifted by three, takes the places 7 to 11: 4 to
            // 9 fall in 7, 28 to 33 in 11. 17 gives 13 / 6 + 7 = 9. Numbers below 4 and above 33
            // belong to no shifted group.
            if (n >= 4 && n <= 33)
                ++tvs[(n - 4) / 6 + 7];
            ++tvp[(n - 1) / 3 + 1];
        }
    }
};

} // namespace

// QTest runs the private slots in this order. A slot with a partner ending in _data runs once for
// each row of it, and init() goes before each of these runs.
class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void saveBytes();
    void saveEmpty();
    void saveResetLoad();
    void lines_data();
    void lines();
    void sevenLineExample();
    void lineEnds_data();
    void lineEnds();
    void longLinesAndOddBytes();
    void badFiles_data();
    void badFiles();
    void loadAppends();
    void loadPastTheLimit();
    void cancelledDialogs();
    void realDialogs();
    void dialogTypesFromNames();
    void dialogListingProc();
    void cancelDuringLoad();
    void unreadableFile_data();
    void unreadableFile();
    void errorReasons_data();
    void errorReasons();
    void unwritableTarget();
    void failedSaveKeepsOldFile();
    void saveInFolderWithoutNewFiles_data();
    void saveInFolderWithoutNewFiles();
    void saveOverOtherKinds_data();
    void saveOverOtherKinds();
    void saveKeepsFile_data();
    void saveKeepsFile();
    void saveKeepsAttributes_data();
    void saveKeepsAttributes();
    void saveLongNames_data();
    void saveLongNames();
    void saveWithoutReplacing_data();
    void saveWithoutReplacing();
    void saveWithoutReservation_data();
    void saveWithoutReservation();
    void saveWithFaultyNewFile_data();
    void saveWithFaultyNewFile();
    void saveWhereSystemFollowsNoLink_data();
    void saveWhereSystemFollowsNoLink();
    void saveWhileLocked_data();
    void saveWhileLocked();
    void savesAtOnce();
    void saveOnOverlay();
    void realPermanences_data();
    void realPermanences();

private:
    // Lives as long as the test object, so files left by earlier tests and rows are still there.
    // Tests that list a folder or change its mode therefore make a temporary folder of their own.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

// The tests compare absolute figures, such as one dialog shown or three coups recorded, so they
// depend on this call giving them a fresh window before each run.
void TestFiles::init()
{
    TestSupport::openMainWindow();
}

void TestFiles::saveBytes()
{
    TestSupport::recordCoups({5, 0, 36});
    save(path("drei"));
    // Zero is written as a digit like the other numbers, and the last line has its end too.
    QCOMPARE(readAll(path("drei")), QByteArray(" 5 \r\n 0 \r\n 36 \r\n"));
    const auto& shown = ctl::CommonDialog::shown();
    QCOMPARE(shown.size(), 1u);
    QVERIFY(shown[0].save);
    QCOMPARE(shown[0].title, "Permanenz speichern");
    QCOMPARE(shown[0].filter, "Textdateien (*.txt)|*.txt");
    QCOMPARE(shown[0].flags, 2);
    // The chosen name is taken as it stands: the filter for *.txt adds no ending to it.
    QVERIFY(QFile::exists(path("drei")) && !QFile::exists(path("drei.txt")));
    // Saving leaves the recorded numbers alone.
    QCOMPARE(int(Frm_Main::instance().Coup), 3);
}

// Saving with nothing recorded still makes a file, of length 0. Loading that file records nothing
// and counts as no error, so no box appears.
void TestFiles::saveEmpty()
{
    save(path("leer.txt"));
    QVERIFY(QFile::exists(path("leer.txt")));
    QCOMPARE(readAll(path("leer.txt")), QByteArray());
    load(path("leer.txt"));
    QCOMPARE(Frm_Main::instance().Coup, int16_t(0));
    QVERIFY(ctl::MsgBox::shown().empty());
}

void TestFiles::saveResetLoad()
{
    // 17 occurs twice, so that a count above 1 is checked as well as the sequence.
    TestSupport::recordCoups({5, 0, 36, 17, 17});
    // Taken before the reset. The load has to bring back the same captions that recording the
    // numbers one by one gave.
    const QStringList before = shownCounts();
    save(path("p.txt"));
    Frm_Main::instance().M_Reset_Click();
    QCOMPARE(Frm_Main::instance().Coup, int16_t(0));
    load(path("p.txt"));
    QCOMPARE(coups(), (QList<int>{5, 0, 36, 17, 17}));
    QCOMPARE(shownCounts(), before);
    // If the reset had left the old tallies standing, the load would have raised this count to 4.
    QCOMPARE(ChanceTallies.PleinCount[17], 2);
    QCOMPARE(ctl::CommonDialog::shown().back().title, "Permanenz laden");
    QVERIFY(!ctl::CommonDialog::shown().back().save);
}

void TestFiles::lines_data()
{
    QTest::addColumn<QByteArray>("line");
    // The number the reader gives for the line, or -1 for a line that is no number from 0 to 36.
    QTest::addColumn<int>("value");
    QTest::newRow("as saved") << QByteArray(" 17 ") << 17;
    QTest::newRow("bare") << QByteArray("7") << 7;
    QTest::newRow("blanks before") << QByteArray("   7") << 7;
    QTest::newRow("blanks after") << QByteArray("7   ") << 7;
    QTest::newRow("leading zeros") << QByteArray("007") << 7;
    QTest::newRow("zero") << QByteArray("0") << 0;
    QTest::newRow("36") << QByteArray("36") << 36;
    QTest::newRow("empty") << QByteArray("") << -1;
    QTest::newRow("blanks only") << QByteArray("   ") << -1;
    QTest::newRow("point") << QByteArray("7.5") << -1;
    QTest::newRow("comma") << QByteArray("7,5") << -1;
    QTest::newRow("letters") << QByteArray("abc") << -1;
    QTest::newRow("number and letters") << QByteArray("7abc") << -1;
    QTest::newRow("two numbers") << QByteArray("7 8") << -1;
    // A reader that dropped the blanks would take this for 12, which is a valid number.
    QTest::newRow("two numbers, joined within 0-36") << QByteArray("1 2") << -1;
    QTest::newRow("37") << QByteArray("37") << -1;
    QTest::newRow("40") << QByteArray("40") << -1;
    QTest::newRow("minus") << QByteArray("-1") << -1;
    QTest::newRow("plus") << QByteArray("+7") << -1;
    QTest::newRow("tab") << QByteArray("\t7") << -1;
    // Leading zeros may be of any length, so the number of digits alone must not decide.
    QTest::newRow("many digits") << QByteArray("00000000000000000000000000000000012") << 12;
    // Too large for a 64-bit integer. It has to be refused and must not wrap round to a small
    // value.
    QTest::newRow("large number") << QByteArray("100000000000000000000007") << -1;
}

void TestFiles::lines()
{
    QFETCH(QByteArray, line);
    QFETCH(int, value);
    write(path("line.txt"), line + "\r\n");
    PermanenzReader reader(path("line.txt"));
    QString reason;
    QVERIFY(reader.open(reason));
    // Neither a valid number nor the -1 for a bad line, so a call that leaves the variable
    // untouched is noticed.
    int read = -2;
    QVERIFY(reader.next(read));
    QCOMPARE(read, value);
    // CR LF is a single line end and leaves no empty line after it. next() returns false both at
    // the end and on a read error, and failed() tells the two apart.
    QVERIFY(!reader.next(read));
    QVERIFY(!reader.failed());
}

void TestFiles::sevenLineExample()
{
    // Of the seven lines, "3", " 07" and "12 " are numbers. The empty line, the letter, the
    // decimal point and the 40 are passed over without a message.
    write(path("sieben.txt"), "3\r\n\r\nx\r\n 07\r\n36.0\r\n40\r\n12 \r\n");
    TestSupport::ProgressRecorder recorder;
    load(path("sieben.txt"));
    QCOMPARE(coups(), (QList<int>{3, 7, 12}));
    // The total is 3 from the first status on, so the valid lines are counted before recording
    // starts. One of three is shown as 33 %, two of three are rounded up to 67 %.
    QCOMPARE(recorder.statuses(), (QStringList{" Status: Berechne 1 / 3 (33 %)", " Status: Berechne 2 / 3 (67 %)",
                                               " Status: Berechne 3 / 3 (100 %)"}));
    QCOMPARE(recorder.steps.last().max, 3.0f);
    QVERIFY(ctl::MsgBox::shown().empty());
}

void TestFiles::lineEnds_data()
{
    // The empty lines that doubled or reversed line ends produce are passed over, so the rows are
    // told apart by the numbers left. A CR that was not taken for a line end would join two
    // numbers into one bad line.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("CR LF") << QByteArray(" 1 \r\n 2 \r\n 3 \r\n") << QList<int>{1, 2, 3};
    QTest::newRow("last line without end") << QByteArray("1\r\n2\r\n3") << QList<int>{1, 2, 3};
    QTest::newRow("LF only") << QByteArray("1\n2\n\n3\n") << QList<int>{1, 2, 3};
    QTest::newRow("CR only") << QByteArray("1\r2\r\r3") << QList<int>{1, 2, 3};
    QTest::newRow("mixed") << QByteArray("1\r\n2\n3\r4") << QList<int>{1, 2, 3, 4};
    QTest::newRow("LF CR is two ends") << QByteArray("1\n\r2") << QList<int>{1, 2};
}

void TestFiles::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, expected);
    write(path("ends.txt"), bytes);
    load(path("ends.txt"));
    QCOMPARE(coups(), expected);
}

void TestFiles::longLinesAndOddBytes()
{
    // A line of a million blanks around a number is valid; a line of odd bytes and a huge line are not.
    QByteArray bytes = QByteArray(1000000, ' ') + "9" + QByteArray(1000000, ' ') + "\n";
    // Three million letters in one line: the line is dropped as a whole, and the reader has to
    // find its way to the line after it.
    bytes += QByteArray(3000000, 'x') + "\n";
    // Byte 0 is left out. The bytes 10 and 13 in the sequence split it into three lines, and the
    // digits stand in the last one among other characters, so none of the three is a number.
    for (int i = 1; i < 256; ++i)
        bytes += char(i);
    bytes += "\n5\n";
    write(path("gross.txt"), bytes);
    load(path("gross.txt"));
    QCOMPARE(coups(), (QList<int>{9, 5}));
}

void TestFiles::badFiles_data()
{
    // A name starting with a slash is opened as it is, "fifo" and "socket" are made as such nodes,
    // and the rest are ordinary files written with the given bytes.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("meanwhile"); // what happens to the file while it is loaded
    // The whole record after the load. It starts with the 8 that badFiles() records beforehand, so
    // a list of just 8 means that nothing was taken over.
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("message");

    const QString special = QString::fromUtf8("keine gewöhnliche Datei");
    const QByteArray sevens = QByteArray("7\n").repeated(300);
    QList<int> seven(300, 7);
    seven.prepend(8);
    // One MiB of mixed bytes from a fixed formula, so that each run tests the same content.
    QByteArray random(1 << 20, 0);
    for (qsizetype i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + (i >> 7) * 104729) % 256);

    // This device delivers bytes without end. The load has to be refused by the kind of file, as
    // reading to the end would not finish.
    QTest::newRow("/dev/zero") << "/dev/zero" << QByteArray() << "" << QList<int>{8} << special;
    QTest::newRow("/dev/urandom") << "/dev/urandom" << QByteArray() << "" << QList<int>{8} << special;
    QTest::newRow("FIFO") << "fifo" << QByteArray() << "" << QList<int>{8} << special;
    QTest::newRow("socket") << "socket" << QByteArray() << "" << QList<int>{8} << special;
    QTest::newRow("binary bytes") << "binaer.txt" << random << "" << QList<int>{8} << "ist keine Textdatei";
    // The length is given because the text contains zero bytes, at the first of which a plain
    // literal would end: 2 bytes for the mark and 4 for each of the two lines make 10.
    QTest::newRow("UTF-16") << "utf16.txt"
                            << QByteArray("\xFF\xFE"
                                          "5\0\n\0"
                                          "6\0\n\0",
                                          10)
                            << "" << QList<int>{8} << "ist keine Textdatei";
    // The literal is split after the mark, because the digit 5 would otherwise be read as part of
    // the hexadecimal escape. At the start of the file the mark is skipped, and the first number
    // counts.
    QTest::newRow("UTF-8 with a mark") << "bom.txt"
                                       << QByteArray("\xEF\xBB\xBF"
                                                     "5\r\n6\r\n")
                                       << "" << QList<int>{8, 5, 6} << "";
    // Away from the start the same three bytes belong to their line and make it invalid, so the 6
    // is dropped.
    QTest::newRow("mark after the start") << "bom2.txt"
                                          << QByteArray("5\n\xEF\xBB\xBF"
                                                        "6\n")
                                          << "" << QList<int>{8, 5} << "";
    // The file changes after recording has begun, and the 300 numbers still arrive unchanged, here
    // and in the next row. The load must therefore have finished reading before it records.
    QTest::newRow("grows while recorded") << "waechst.txt" << sevens << "grow" << seven << "";
    QTest::newRow("shrinks while recorded") << "schrumpft.txt" << sevens << "shrink" << seven << "";
    QTest::newRow("huge, cancelled while read") << "riesig.txt" << QByteArray() << "huge" << QList<int>{8} << "";
}

void TestFiles::badFiles()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, meanwhile);
    QFETCH(QList<int>, expected);
    QFETCH(QString, message);
    // The huge file grows past a hundred megabytes: in memory where there is room for it.
    const QStorageInfo memory(QStringLiteral("/dev/shm"));
    // The huge file may grow to about 1 GiB, so shared memory is used only with more than that
    // free. Otherwise the empty template makes QTemporaryDir choose its usual place.
    const bool inMemory = memory.isValid() && memory.bytesAvailable() > (qint64(1) << 30);
    QTemporaryDir shm(inMemory ? QStringLiteral("/dev/shm/tessivo-XXXXXX") : QString());
    const QString name = file.startsWith('/') ? file : shm.filePath(file);
    // Written in blocks that take the reader longer than the progress window waits.
    const QByteArray block = meanwhile == "huge" ? QByteArray("5\n").repeated(1 << 24) : QByteArray();
    if (file == "fifo" || file == "socket")
        QVERIFY(makeNode(file, name));
    else if (!file.startsWith('/'))
        write(name, bytes + block);

    // One number is recorded first, to show that a refused or cancelled load leaves the existing
    // record in place.
    TestSupport::recordCoups({8});
    const QStringList before = shownCounts();
    Frm_Main& fm = Frm_Main::instance();
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    bool changed = false;
    float barMax = 0, barValue = 0;
    QTimer timer;
    // Runs inside the load, whenever that processes events. A failed QVERIFY in here returns from
    // the lambda, not from the test.
    connect(&timer, &QTimer::timeout, [&] {
        if (changed)
            return;
        QFile f(name);
        // Until the progress window shows, each tick adds a block, so that the reader does not
        // reach the end too early on a fast machine. The size check stops the growth at 1 GiB.
        if (meanwhile == "huge" && !pb.Visible() && QFileInfo(name).size() < 1024 * 1024 * 1024) {
            QVERIFY(f.open(QIODevice::Append));
            f.write(block);
            return;
        }
        if (!pb.Loaded())
            return;
        // The status text is empty while the file is being read and is filled once numbers are
        // recorded, which tells the two phases apart.
        const bool recording = !pb.Lbl_Status->Caption().isEmpty();
        if (meanwhile == "grow" && recording) {
            QVERIFY(f.open(QIODevice::Append));
            f.write(QByteArray("9\n").repeated(1000));
            changed = true;
        } else if (meanwhile == "shrink" && recording) {
            // Cuts the file to nothing while its numbers are being recorded.
            QVERIFY(f.resize(0));
            changed = true;
        } else if (meanwhile == "huge" && !recording) {
            // Cancelled while the file is still being read.
            barMax = pb.xpProgress->Max();
            barValue = pb.xpProgress->Value();
            QTest::mouseClick(pb.xpButton, Qt::LeftButton);
            changed = true;
        }
    });
    // An interval of 0 fires each time the event loop has nothing else to do.
    timer.start(0);
    // Answers the box that a refused load shows, which would otherwise wait for a user.
    ctl::MsgBox::setNextAnswer(ctl::vbOK);
    QElapsedTimer clock;
    clock.start();
    load(name);
    QVERIFY2(clock.elapsed() < 20000, "the load took far too long");

    QCOMPARE(coups(), expected);
    // Where just the 8 is left, the displayed counts must not have moved either.
    if (expected.size() == 1)
        QCOMPARE(shownCounts(), before);
    if (message.isEmpty()) {
        QVERIFY(ctl::MsgBox::shown().empty());
    } else {
        QCOMPARE(ctl::MsgBox::shown().size(), 1u);
        const ctl::ShownBox box = ctl::MsgBox::shown().front();
        QVERIFY2(box.text.contains(name) && box.text.contains(message), qPrintable(box.text));
        QCOMPARE(box.title, "Permanenz laden");
        QCOMPARE(box.style, int(ctl::vbCritical));
    }
    if (!meanwhile.isEmpty())
        QVERIFY(changed);
    // The maximum still is the first block's 32 MiB although the file has grown since. 2^25 can be
    // held exactly in a float, so comparing with == is sound.
    if (meanwhile == "huge") // the bar counts the bytes read of the file's size at the start
        QVERIFY2(barMax == float(block.size()) && barValue > 0,
                 qPrintable(QString("%1 of %2").arg(barValue).arg(barMax)));
    // However the load ended, the main window must accept input again, the progress window be gone
    // and its cancel mark be reset for the next load.
    QVERIFY(fm.Enabled());
    QVERIFY(!pb.Loaded());
    QCOMPARE(pb.Abbruch, uint8_t(0));
}

void TestFiles::loadAppends()
{
    // Ten numbers are recorded first, so the five loaded ones become the coups 11 to 15.
    for (int i = 0; i < 10; ++i)
        TestSupport::recordCoups({i});
    write(path("fuenf.txt"), "31\n32\n33\n34\n35\n");
    TestSupport::ProgressRecorder recorder;
    load(path("fuenf.txt"));
    Frm_Main& fm = Frm_Main::instance();
    QCOMPARE(fm.Coup, int16_t(15));
    QCOMPARE(coups().mid(10), (QList<int>{31, 32, 33, 34, 35}));
    QCOMPARE(fm.ChanceGrid().Row(11).CellText(1), "11");
    // The first figure is the number of the coup in the whole record, the second the count of
    // numbers in the file. The percentage follows the file alone: one of five is 20 %, although
    // the coup is the eleventh.
    QCOMPARE(recorder.statuses().first(), " Status: Berechne 11 / 5 (20 %)");
    QCOMPARE(recorder.statuses().last(), " Status: Berechne 15 / 5 (100 %)");
    QCOMPARE(recorder.steps.size(), 5);
    // The bar counts the loaded numbers from 1 to 5 and does not start from the ten recorded
    // before.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(recorder.steps[i].value, float(i + 1));
    QCOMPARE(fm.ChanceGrid().CurrentRow(), 15);
    QVERIFY(fm.Enabled());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
}

void TestFiles::loadPastTheLimit()
{
    Frm_Main& fm = Frm_Main::instance();
    // Leaves room for three more numbers. They are recorded directly, without going through a
    // file.
    for (int i = 0; i < TestSupport::FullPermanenz - 3; ++i)
        RecordCoup(i % 37);
    write(path("zehn.txt"), "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    TestSupport::ProgressRecorder recorder;
    load(path("zehn.txt"));
    QCOMPARE(int(fm.Coup), TestSupport::FullPermanenz);
    // The first three numbers of the file fill the record, and the other seven are left out.
    QCOMPARE(coups().mid(TestSupport::FullPermanenz - 3), (QList<int>{1, 2, 3}));
    // 3 of the file's 10 numbers were recorded when the load stopped, hence 30 % beside the full
    // count of 32767.
    QCOMPARE(recorder.statuses().last(), " Status: Berechne 32767 / 10 (30 %)");
    QVERIFY(fm.Enabled());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    // The user learns of the full record from a label in the window.
    QVERIFY(fm.Lbl_Hinweis->isVisible() && fm.Lbl_Hinweis->Caption().contains("Permanenz ist voll"));
}

void TestFiles::cancelledDialogs()
{
    TestSupport::recordCoups({4});
    // A file with known content, which must still be the same after both cancelled dialogs.
    write(path("alt.txt"), "alt");
    // The empty name stands for a dialog that is closed without a choice. Both buttons show their
    // dialog, two in all, and neither records, writes or reports anything.
    ctl::CommonDialog::setNextFileName(QString());
    Frm_Main::instance().xpButton_Click(3);
    ctl::CommonDialog::setNextFileName(QString());
    Frm_Main::instance().xpButton_Click(2);
    QCOMPARE(ctl::CommonDialog::shown().size(), 2u);
    QCOMPARE(coups(), QList<int>{4});
    QVERIFY(ctl::MsgBox::shown().empty());
    QCOMPARE(readAll(path("alt.txt")), QByteArray("alt"));
    // A name chosen before does not carry over into a dialog closed without a choice.
    save(path("neu.txt"));
    ctl::CommonDialog::setNextFileName(QString());
    Frm_Main::instance().M_Laden_Click();
    QCOMPARE(coups(), QList<int>{4});
}

// Answers the next real file dialog that opens: picks the name and accepts, or rejects when the name
// is empty. Any other box that opens meanwhile is recorded and closed; after ten seconds whatever is
// still open is closed, so that the test fails rather than hangs.
struct DialogAnswer
{
    QString title, filters, otherBox;
    QStringList texts; // of its labels and buttons, as the user reads them
    // Whether the dialog asks before it overwrites a file. It is read from the dialog's options,
    // and the question itself is not brought up.
    bool confirmsOverwrite = false;
    // Tells the caller that a file dialog really appeared. Without it, a handler that opened none
    // would look like one that was cancelled.
    bool answered = false;
};

// Has to be called before the handler that opens the dialog, as that handler returns only once the
// dialog is closed. It returns at once, and the timer fills in the result from within the dialog's
// event loop. Shared pointers keep the state alive for as long as timer or caller needs it.
static std::shared_ptr<DialogAnswer> answerFileDialog(const QString& name)
{
    auto seen = std::make_shared<DialogAnswer>();
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    auto answeredAt = std::make_shared<qint64>(0);
    // Becomes null when the dialog is destroyed. That is how the timer knows that its answer was
    // accepted.
    auto answering = std::make_shared<QPointer<QFileDialog>>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool late = clock->elapsed() > 10000;
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (seen->answered && answering->isNull()) { // our dialog is gone
            timer->deleteLater();
            return;
        }
        // The dialog reads its folder in the background and may ignore an answer given too early:
        // then the same dialog is answered again.
        const bool first = !seen->answered && dialog;
        // The dialog gets 200 ms to act on an answer before the same answer is given again.
        // Comparing the pointer makes sure that no other dialog receives it.
        const bool again = seen->answered && dialog == *answering && clock->elapsed() - *answeredAt > 200;
        if (!late && (first || again)) {
            QStringList texts;
            for (auto* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            for (auto* button : dialog->findChildren<QAbstractButton*>())
                if (!button->text().isEmpty())
                    texts << button->text();
            const bool saving = dialog->acceptMode() == QFileDialog::AcceptSave;
            // Taken before the name is filled in, so the picture shows the dialog as it opened.
            TestSupport::saveScreenshot(dialog, saving ? "screenshot-save-dialog.png" : "screenshot-open-dialog.png");
            *seen = {dialog->windowTitle(),
                     dialog->nameFilters().join(";;"),
                     seen->otherBox,
                     texts,
                     !dialog->testOption(QFileDialog::DontConfirmOverwrite),
                     true};
            *answering = dialog;
            *answeredAt = clock->elapsed();
            if (name.isEmpty()) {
                dialog->reject();
            } else {
                // Typed, as a user would: a file the dialog's folder listing has not caught up with
                // yet cannot be selected, but a typed name is taken as it stands.
                if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit"))
                    edit->setText(name);
                else
                    dialog->selectFile(name);
                // QFileDialog declares accept() as protected, so the slot is called by its name.
                QMetaObject::invokeMethod(dialog, "accept");
            }
        } else if (modal && (late || !dialog)) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                seen->otherBox = box->text();
            // The box is reached through a QWidget pointer, which has no reject(), so the slot is
            // called by name here too. Once the time is up this closes a file dialog as well.
            QMetaObject::invokeMethod(modal, "reject");
        } else if (!modal && late) {
            // The time is up and nothing is open any more, so the timer would have nothing left to
            // wait for.
            timer->deleteLater();
        }
    });
    timer->start(10);
    return seen;
}

void TestFiles::realDialogs()
{
    TestSupport::recordCoups({5, 36});
    const QString target = path("echt.txt");
    // The timer must be running before the handler is called, because the handler blocks while the
    // dialog is open.
    auto saved = answerFileDialog(target);
    Frm_Main::instance().M_Speichern_Click();
    QVERIFY(saved->answered);
    QCOMPARE(saved->otherBox, QString());
    QCOMPARE(saved->title, "Permanenz speichern");
    QCOMPARE(saved->filters, "Textdateien (*.txt)");
    // The texts are compared as the widgets hold them, with the & that marks the access key.
    for (const char* text : {"Suchen in:", "Datei&name:", "Dateien des Typs:", "S&peichern", "Abbrechen"})
        QVERIFY2(saved->texts.contains(QString::fromUtf8(text)), text);
    QVERIFY(saved->confirmsOverwrite);
    QCOMPARE(readAll(target), QByteArray(" 5 \r\n 36 \r\n"));

    auto loaded = answerFileDialog(target);
    Frm_Main::instance().M_Laden_Click();
    QVERIFY(loaded->answered);
    QCOMPARE(loaded->otherBox, QString());
    QCOMPARE(loaded->title, "Permanenz laden");
    // The loaded numbers are added to the two already recorded.
    QCOMPARE(coups(), (QList<int>{5, 36, 5, 36}));

    auto cancelled = answerFileDialog(QString());
    Frm_Main::instance().M_Laden_Click();
    QVERIFY(cancelled->answered);
    // A rejected dialog adds nothing, so the four numbers stay.
    QCOMPARE(coups().size(), 4);
}

// Calls step with the next real file dialog, every 10 ms while it stands, until step says it is done;
// after fifteen seconds whatever is open is closed, so that the test fails rather than hangs.
static std::shared_ptr<bool> driveFileDialog(std::function<bool(QFileDialog*)> step)
{
    // Set by the timer once step returns true. The caller checks it after the handler has
    // returned, to see that the dialog was really worked through.
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The timer keeps its own copy of step. That copy may refer to local variables of the caller,
    // which works because step is called with an open dialog only, and the caller is blocked in
    // its handler for that time.
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (clock->elapsed() > 15000) {
            if (modal)
                QMetaObject::invokeMethod(modal, "reject");
            timer->deleteLater();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && !*done) {
            *done = step(dialog);
        } else if (*done && !modal) {
            // The timer ends itself after step is done and the dialog has closed.
            timer->deleteLater();
        }
    });
    timer->start(10);
    return done;
}

// The type the dialog gives a listed file comes from its name: its bytes are never read.
void TestFiles::dialogTypesFromNames()
{
    // The signature and first chunk header of a PNG image. The length of 16 is given because the
    // text contains zero bytes. A type taken from the content would make both files images.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    write(path("bild.txt"), png);
    write(path("bild"), png);
    QString asText, unnamed;
    auto done = driveFileDialog([&](QFileDialog* dialog) {
        asText = dialog->iconProvider()->type(QFileInfo(path("bild.txt")));
        unnamed = dialog->iconProvider()->type(QFileInfo(path("bild")));
        dialog->reject();
        return true;
    });
    // The click returns after the dialog has closed, so the two texts are filled in by then.
    QTest::mouseClick(Frm_Main::instance().xpButton[2], Qt::LeftButton);
    QVERIFY(*done);
    const QMimeDatabase types;
    QCOMPARE(asText, types.mimeTypeForName("text/plain").comment());
    // A name without an ending says nothing about the content, so the general type for unknown
    // bytes is expected.
    QCOMPARE(unnamed, types.mimeTypeForName("application/octet-stream").comment());
    // Makes sure the comparison above means something: the two types must have different
    // descriptions.
    QVERIFY(unnamed != types.mimeTypeForName("image/png").comment());
}

// Ends the process when the window thread has not come back in time: a read that blocks the thread
// for good cannot be failed from that thread.
class Watchdog
{
public:
    // Guards the scope it is declared in. The text names the step in the failure message and must
    // stay valid until the destructor has run.
    explicit Watchdog(const char* what)
        : m_thread([this, what] {
              std::unique_lock lock(m_mutex);
              // The condition is checked before waiting and after each wake-up, so a release that
              // comes before the thread starts to wait is not missed. The result is false only if
              // 30 seconds pass without one.
              if (!m_released.wait_for(lock, std::chrono::seconds(30), [this] { return m_done; })) {
                  std::fprintf(stderr, "FAIL: the window thread stopped answering: %s\n", what);
                  // Ends the process without running destructors or waiting for the blocked
                  // thread, which could not take part in an orderly exit.
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            // The mark is set under the lock, so that the change cannot fall between the other
            // thread's check and its wait and go unnoticed.
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_released.notify_one();
        // The thread uses the mutex, the condition and the mark, so it has to finish before they
        // are destroyed.
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_done = false;
    // Declared last on purpose: members are set up in this order, and the thread uses the three
    // above as soon as it starts.
    std::thread m_thread;
};

// Typed as a user would: "/proc/" lists /proc, where a read of /proc/kmsg waits for kernel messages.
void TestFiles::dialogListingProc()
{
    if (geteuid() != 0)
        QSKIP("not run as root: /proc/kmsg cannot be opened, so its read cannot block");
    TestSupport::recordCoups({8});
    bool listed = false;
    bool typed = false;
    // Covers the rest of the test. If the listing blocks the window thread, the time limit inside
    // driveFileDialog() cannot fire either, as its timer runs on that thread.
    Watchdog watchdog("the open dialog listing /proc");
    auto done = driveFileDialog([&](QFileDialog* dialog) {
        auto* model = dialog->findChild<QFileSystemModel*>();
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        // Typing waits until the name field has the focus, and the mark keeps later ticks from
        // typing again.
        if (!typed && model && edit && QApplication::focusWidget() == edit) {
            // The model is given as the context, so the connection ends with it. The connection is
            // made before typing, or the signal for /proc could come too early to be seen.
            connect(model, &QFileSystemModel::directoryLoaded, model,
                    [&](const QString& folder) { listed = listed || folder == "/proc"; });
            QTest::keyClicks(edit, "/proc/");
            typed = true;
        } else if (listed) {
            // The window thread has taken in the listing of /proc and answers a click.
            QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return true;
        }
        return false;
    });
    QTest::mouseClick(Frm_Main::instance().xpButton[2], Qt::LeftButton);
    QVERIFY(*done);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(coups(), QList<int>{8});
    QVERIFY(ctl::MsgBox::shown().empty());
}

void TestFiles::cancelDuringLoad()
{
    QByteArray bytes;
    // The number at coup c is (c - 1) % 37, so the last one recorded shows whether the sequence
    // was cut cleanly.
    for (int i = 0; i < 1000; ++i)
        bytes += QByteArray::number(i % 37) + "\r\n";
    write(path("tausend.txt"), bytes);
    Frm_Main& fm = Frm_Main::instance();
    int coupAtClick = -1;
    auto* watcher = new QTimer(this);
    connect(watcher, &QTimer::timeout, [&] {
        Frm_Progressbar& pb = Frm_Progressbar::instance();
        // Waits for at least 300 recorded numbers, so that the click falls in the middle of
        // recording. The first condition makes it a single click.
        if (coupAtClick < 0 && pb.Loaded() && fm.Coup >= 300) {
            coupAtClick = fm.Coup;
            QTest::mouseClick(pb.xpButton, Qt::LeftButton);
        }
    });
    watcher->start(0);
    load(path("tausend.txt"));
    // The lambda refers to local variables of this function, while the timer belongs to the test
    // object and would outlive them.
    delete watcher;
    QVERIFY(coupAtClick >= 300);
    // No further number may be recorded after the click.
    QCOMPARE(int(fm.Coup), coupAtClick);
    // Had the click come at coup 300, the last number would be 299 % 37 = 3.
    QCOMPARE(coups().last(), (coupAtClick - 1) % 37);
    QVERIFY(fm.Enabled());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QCOMPARE(Frm_Progressbar::instance().Abbruch, uint8_t(0));
    // The next load runs through, with an enabled button.
    TestSupport::ProgressRecorder recorder;
    load(path("tausend.txt"));
    // The earlier cancel does not stop this load: its thousand numbers are added in full to the
    // ones kept.
    QCOMPARE(int(fm.Coup), coupAtClick + 1000);
    QVERIFY(recorder.steps.first().cancelEnabled);
}

void TestFiles::unreadableFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("words");
    QTest::newRow("missing") << "fehlt.txt"
                             << "konnte nicht geöffnet werden.\n\nDie Datei oder der Ordner existiert nicht.";
    QTest::newRow("a folder") << "ordner"
                              << "konnte nicht geöffnet werden.\n\nDas ist ein Ordner, keine Datei.";
    // This file opens, but nothing is mapped at address 0 of the process, so the first read fails.
    // That tests an error in reading, apart from one in opening.
    QTest::newRow("read error") << "/proc/self/mem"
                                << "konnte nicht gelesen werden";
    // Its read waits until the kernel writes a message.
    QTest::newRow("waits for data") << "/proc/kmsg"
                                    << "konnte nicht gelesen werden.\n\nDie Datei hält keine Daten bereit; "
                                       "auf sie wird nicht gewartet.";
}

void TestFiles::unreadableFile()
{
    QFETCH(QString, name);
    QFETCH(QString, words);
    if (name == "/proc/kmsg" && geteuid() != 0)
        QSKIP("not run as root: only root may open /proc/kmsg, the one file here whose read waits for data");
    // The folder is there already from the second row on, as m_dir is shared. mkdir then returns
    // false, which does not matter here.
    QDir(m_dir.path()).mkdir("ordner");
    TestSupport::recordCoups({8});
    const QStringList before = shownCounts();
    ctl::MsgBox::setNextAnswer(ctl::vbOK);
    {
        // The braces limit the watchdog to the load, so the checks that follow do not run against
        // its time.
        Watchdog watchdog("a load that waits for data");
        load(name.startsWith('/') ? name : path(name));
    }
    QCOMPARE(coups(), QList<int>{8});
    QCOMPARE(shownCounts(), before);
    QCOMPARE(ctl::MsgBox::shown().size(), 1u);
    const ctl::ShownBox box = ctl::MsgBox::shown().front();
    QVERIFY2(box.text.contains(name) && box.text.contains(words), qPrintable(box.text));
    QCOMPARE(box.title, "Permanenz laden");
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QVERIFY(Frm_Main::instance().Enabled());
}

void TestFiles::errorReasons_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("german");
    QTest::newRow("missing") << ENOENT << "Die Datei oder der Ordner existiert nicht.";
    // Two different codes, EACCES here and EPERM in the next row, lead to the same German
    // sentence.
    QTest::newRow("access denied") << EACCES << QString::fromUtf8("Zugriff verweigert: Die Berechtigung fehlt.");
    QTest::newRow("not permitted") << EPERM << QString::fromUtf8("Zugriff verweigert: Die Berechtigung fehlt.");
    QTest::newRow("a folder") << EISDIR << "Das ist ein Ordner, keine Datei.";
    QTest::newRow("disk full") << ENOSPC << QString::fromUtf8("Auf dem Datenträger ist kein Platz mehr frei.");
    QTest::newRow("read-only") << EROFS << QString::fromUtf8("Der Datenträger ist schreibgeschützt.");
    QTest::newRow("too large") << EFBIG << QString::fromUtf8("Die Datei ist zu groß.");
    QTest::newRow("waits for data") << EAGAIN
                                    << QString::fromUtf8(
                                           "Die Datei hält keine Daten bereit; auf sie wird nicht gewartet.");
    QTest::newRow("loop of links") << ELOOP << unresolvedLinkReason();
    QTest::newRow("busy") << EBUSY << "Die Datei ist belegt: Sie wird gerade anderweitig verwendet.";
    // A code without a German sentence of its own keeps the system's words.
    QTest::newRow("another cause") << EIO << QString::fromLocal8Bit(std::strerror(EIO));
}

void TestFiles::errorReasons()
{
    QFETCH(int, code);
    QFETCH(QString, german);
    // The system's words as the desktop's language gives them, and as an English desktop would.
    QCOMPARE(ctl::fileErrorReason(QString::fromLocal8Bit(std::strerror(code))), german);
    // setlocale returns a pointer to storage that its next call may overwrite, so the name is
    // copied before the language is changed.
    const QByteArray messages = std::setlocale(LC_MESSAGES, nullptr);
    std::setlocale(LC_MESSAGES, "C");
    const QString english = QString::fromLocal8Bit(std::strerror(code));
    std::setlocale(LC_MESSAGES, messages.constData());
    // For EIO the expected text was formed in the language of the desktop, so the English words
    // need not match it.
    if (code != EIO)
        QCOMPARE(ctl::fileErrorReason(english), german);
    QCOMPARE(ctl::fileErrorReason(code), german);
}

void TestFiles::unwritableTarget()
{
    TestSupport::recordCoups({8, 9});
    ctl::MsgBox::setNextAnswer(ctl::vbOK);
    // The folder is missing, not just the file. Saving does not make it, but reports the failure
    // and keeps the recorded numbers.
    save(path("fehlt/p.txt"));
    QCOMPARE(ctl::MsgBox::shown().size(), 1u);
    const ctl::ShownBox box = ctl::MsgBox::shown().front();
    QVERIFY2(box.text.contains("p.txt") && box.text.contains("nicht"), qPrintable(box.text));
    QCOMPARE(box.title, "Permanenz speichern");
    QCOMPARE(coups(), (QList<int>{8, 9}));
}

void TestFiles::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("alt.txt");
    write(target, " 1 \r\n 2 \r\n");
    // A line takes 5 or 6 bytes, so 200 of them come to at least 1000 bytes, far above the limit
    // of 100.
    for (int i = 0; i < 200; ++i)
        TestSupport::recordCoups({i % 37});
    // The disk fills up part-way: files may grow to 100 bytes only. The program's own set-up keeps
    // the write past the limit from ending the process.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    rlimit small = old;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    ctl::MsgBox::setNextAnswer(ctl::vbOK);
    save(target);
    // The limit applies to the whole process, so it is lifted before the checks, which may write
    // output themselves.
    setrlimit(RLIMIT_FSIZE, &old);
    QCOMPARE(ctl::MsgBox::shown().size(), 1u);
    const QString text = ctl::MsgBox::shown().front().text;
    QVERIFY2(text.contains("alt.txt") && text.contains(QString::fromUtf8("zu groß")), qPrintable(text));
    QCOMPARE(readAll(target), QByteArray(" 1 \r\n 2 \r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"alt.txt"}); // no half-written file left
    QCOMPARE(Frm_Main::instance().Coup, int16_t(200));
}

void TestFiles::saveInFolderWithoutNewFiles_data()
{
    QTest::addColumn<int>("limit"); // the file-size limit during the save, in bytes; 0 for none
    QTest::addColumn<QString>("reason");
    QTest::newRow("room") << 0 << "";
    // The new content is longer than the limit, the old one longer still.
    QTest::newRow("file-size limit") << 50 << QString::fromUtf8("Die Datei ist zu groß.");
}

// A file the user may change, in a folder where the user may create no file.
void TestFiles::saveInFolderWithoutNewFiles()
{
    QFETCH(int, limit);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString target = dir.filePath("alt.txt");
    QList<int> old, now;
    // The old content is 36 down to 17, 20 lines of 6 bytes or 120 in all. The new one is 0 to 19,
    // 10 lines of 5 and 10 of 6 bytes or 110. Both exceed the limit of 50.
    for (int i = 0; i < 20; ++i) {
        old << 36 - i;
        now << i;
    }
    write(target, saved(old));
    // In a run as root the file belongs to root, so the ordinary user needs the write permission
    // meant for others.
    QCOMPARE(chmod(QFile::encodeName(target).constData(), 0666), 0);
    QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    // Without write permission on the folder, a run that is not root could not remove its content.
    // The guard is declared after the folder and so runs before its removal.
    auto writable = qScopeGuard([&] { chmod(QFile::encodeName(dir.path()).constData(), 0700); });
    for (int n : now)
        TestSupport::recordCoups({n});
    {
        OrdinaryUser user;
        if (!user.taken)
            QSKIP("runs as root, and cannot take an ordinary user's identity for file access");
        // Confirms the premise of the test: if a new file could be made here, the save would not
        // have to do without one.
        QFile probe(dir.filePath("neu.txt"));
        QVERIFY2(!probe.open(QIODevice::WriteOnly), "the folder takes new files");
        rlimit unlimited{};
        getrlimit(RLIMIT_FSIZE, &unlimited);
        rlimit small = unlimited;
        if (limit > 0)
            small.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &small);
        ctl::MsgBox::setNextAnswer(ctl::vbOK); // should the save fail
        save(target);
        setrlimit(RLIMIT_FSIZE, &unlimited);
    }
    if (reason.isEmpty()) {
        QVERIFY2(ctl::MsgBox::shown().empty(), firstShownText().constData());
        // The new content has arrived although no file could be made beside the old one, so the
        // file itself was written.
        QCOMPARE(readAll(target), saved(now));
    } else {
        QCOMPARE(ctl::MsgBox::shown().size(), 1u);
        const QString text = ctl::MsgBox::shown().front().text;
        QVERIFY2(text.contains("alt.txt") && text.endsWith("\n\n" + reason), qPrintable(text));
        // The limit must be noticed before the old content is touched, since this save has no
        // second copy to fall back on.
        QCOMPARE(readAll(target), saved(old));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"alt.txt"});
}

void TestFiles::saveOverOtherKinds_data()
{
    QTest::addColumn<QString>("kind"); // what the chosen path is; "link to" a kind made beside it
    QTest::addColumn<QString>("reason");
    const QString special =
        QString::fromUtf8("Das ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe oder ein Socket.");
    QTest::newRow("FIFO") << "fifo" << special;
    QTest::newRow("socket") << "socket" << special;
    QTest::newRow("device") << "device" << special;
    QTest::newRow("folder") << "folder"
                            << "Das ist ein Ordner, keine Datei.";
    QTest::newRow("link to a FIFO") << "link to fifo" << special;
    QTest::newRow("link to a file") << "link to file"
                                    << ""; // saved through the link
}

void TestFiles::saveOverOtherKinds()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString chosen = dir.filePath("p.txt");
    const bool link = kind.startsWith("link to ");
    // For the link rows the object is made under a second name and p.txt points to it; otherwise
    // the object itself is p.txt.
    const QString made = link ? dir.filePath("ziel") : chosen;
    const QByteArray madeName = QFile::encodeName(made);
    // Takes the last word, so "link to fifo" gives "fifo", and a kind of one word gives itself.
    const QString madeKind = kind.section(' ', -1);
    if (madeKind == "fifo" || madeKind == "socket") {
        QVERIFY(makeNode(madeKind, made));
    } else if (madeKind == "device") {
        // A node with the numbers of the null device, in the scratch folder only.
        if (mknod(madeName.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("a device node can be made only as root (with the right to make device nodes)");
    } else if (madeKind == "folder") {
        QVERIFY(QDir().mkdir(made));
    } else {
        write(made, " 1 \r\n");
    }
    if (link)
        QCOMPARE(symlink("ziel", QFile::encodeName(chosen).constData()), 0);
    // lstat does not follow links, so a link that was replaced by an ordinary file shows up as a
    // change of kind. A missing path gives 0.
    const auto kindOf = [](const QString& path) {
        struct stat st
        {
        };
        return lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };
    const mode_t chosenBefore = kindOf(chosen);
    const mode_t madeBefore = kindOf(made);
    // The System and Hidden flags bring in FIFOs, sockets and names that begin with a dot, so that
    // a leftover helper file is found too.
    const auto entries = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();

    TestSupport::recordCoups({8, 9});
    ctl::MsgBox::setNextAnswer(ctl::vbOK); // should the save fail
    save(chosen);
    QCOMPARE(kindOf(chosen), chosenBefore);
    QCOMPARE(kindOf(made), madeBefore);
    QCOMPARE(entries(), before); // no new file left behind
    if (reason.isEmpty()) {
        QVERIFY2(ctl::MsgBox::shown().empty(), firstShownText().constData());
        QCOMPARE(readAll(made), saved({8, 9}));
    } else {
        QCOMPARE(ctl::MsgBox::shown().size(), 1u);
        const ctl::ShownBox box = ctl::MsgBox::shown().front();
        QVERIFY2(box.text.contains("p.txt") && box.text.endsWith("\n\n" + reason), qPrintable(box.text));
        QCOMPARE(box.title, "Permanenz speichern");
        QCOMPARE(box.style, int(ctl::vbCritical));
    }
}

void TestFiles::saveKeepsFile_data()
{
    QTest::addColumn<QString>("made");   // "file", "two links", "loop", "link to nothing", "chain" to a file
    QTest::addColumn<int>("mode");       // of the file made; -1 for one the save creates
    QTest::addColumn<int>("owner");      // uid and gid the file is given; -1 for the saving user's own
    QTest::addColumn<int>("shared");     // the folder's mode, saved as an ordinary user; 0 for the test's folder
    QTest::addColumn<QString>("reason"); // empty for a save that succeeds
    const QString denied = QString::fromUtf8("Zugriff verweigert: Die Berechtigung fehlt.");
    QTest::newRow("another owner and group") << "file" << 0640 << 65534 << 0 << "";
    QTest::newRow("read-only") << "file" << 0444 << -1 << 0 << "";
    QTest::newRow("0640") << "file" << 0640 << -1 << 0 << "";
    QTest::newRow("two hard links") << "two links" << 0644 << -1 << 0 << "";
    // In a folder with the sticky bit an ordinary user may not replace a file of another user, but
    // mode 0666 lets him write to it.
    QTest::newRow("another user's file in a sticky folder") << "file" << 0666 << 4321 << 01777 << "";
    QTest::newRow("read-only, as an ordinary user") << "file" << 0444 << -1 << 0777 << denied;
    // Mode 0333 allows entering the folder and making files in it, but not reading its list of
    // names.
    QTest::newRow("own file in a folder it cannot list") << "file" << 0644 << -1 << 0333 << "";
    QTest::newRow("loop of links") << "loop" << -1 << -1 << 0 << unresolvedLinkReason();
    // Linux follows at most 40 links in one path, so 41 are refused although they do lead to a
    // file.
    QTest::newRow("chain of 41 links") << "chain" << 0644 << -1 << 0 << unresolvedLinkReason();
    QTest::newRow("link to a missing file") << "link to nothing" << -1 << -1 << 0 << "";
}

// A save changes the content only: the file keeps its owner, group, mode and other names.
void TestFiles::saveKeepsFile()
{
    QFETCH(QString, made);
    QFETCH(int, mode);
    QFETCH(int, owner);
    QFETCH(int, shared);
    QFETCH(QString, reason);
    if (owner >= 0 && geteuid() != 0)
        QSKIP("not run as root: only root may give a file another owner");
    // In this row the save is expected to succeed although the mode allows nobody to write, which
    // works just for root.
    if (mode >= 0 && !(mode & 0200) && reason.isEmpty() && geteuid() != 0)
        QSKIP("not run as root: only root may write a write-protected file");
    QTemporaryDir dir;
    const QString chosen = dir.filePath("p.txt");
    // The file whose content counts: the target for rows in which p.txt is a link to it, and p.txt
    // itself otherwise.
    const QString file = made == "link to nothing" || made == "chain" ? dir.filePath("ziel") : chosen;
    const QString second = dir.filePath("q.txt");
    const QByteArray name = QFile::encodeName(file);
    if (made == "loop") {
        // p.txt points to q.txt and q.txt back to p.txt, so following them reaches no file.
        QCOMPARE(symlink("q.txt", QFile::encodeName(chosen).constData()), 0);
        QCOMPARE(symlink("p.txt", QFile::encodeName(second).constData()), 0);
    } else if (made == "link to nothing") {
        QCOMPARE(symlink("ziel", QFile::encodeName(chosen).constData()), 0);
    } else {
        write(file, saved({1, 2, 3}));
        if (made == "two links")
            QCOMPARE(link(name.constData(), QFile::encodeName(second).constData()), 0);
        // p.txt, k2, ..., k41, each a link to the next, and k41 one to the file: no loop, but one link
        // more than the system follows.
        for (int k = 1; made == "chain" && k <= 41; ++k) {
            const QByteArray next = k < 41 ? "k" + QByteArray::number(k + 1) : QByteArray("ziel");
            const QString from = k == 1 ? chosen : dir.filePath("k" + QString::number(k));
            QCOMPARE(symlink(next.constData(), QFile::encodeName(from).constData()), 0);
        }
        // The save runs as the ordinary user here, so a row that asks for the saving user's own
        // file has to hand the file to that user.
        if (owner < 0 && shared && geteuid() == 0)
            owner = int(OrdinaryUser::NobodyId);
        if (owner >= 0)
            QCOMPARE(chown(name.constData(), uid_t(owner), gid_t(owner)), 0);
        QCOMPARE(chmod(name.constData(), mode_t(mode)), 0);
    }
    if (shared)
        QCOMPARE(chmod(QFile::encodeName(dir.path()).constData(), mode_t(shared)), 0);
    const auto listable = qScopeGuard([&] { chmod(QFile::encodeName(dir.path()).constData(), 0700); });
    const auto entries = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();
    struct stat old
    {
    };
    // Rows without a file leave this structure zeroed. They return before it is compared.
    stat(name.constData(), &old);

    TestSupport::recordCoups({8, 9});
    ctl::MsgBox::setNextAnswer(ctl::vbOK); // should the save fail
    {
        // An optional, because the ids are switched for the rows with a shared folder only. They
        // are switched back at the end of the block, before the checks read the files.
        std::optional<OrdinaryUser> user;
        if (shared) {
            user.emplace();
            if (!user->taken)
                QSKIP("runs as root, and cannot take an ordinary user's identity for file access");
        }
        save(chosen);
    }

    const auto isLink = [](const QString& path) {
        struct stat st
        {
        };
        return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
    };
    struct stat now
    {
    };
    if (!reason.isEmpty()) {
        QCOMPARE(ctl::MsgBox::shown().size(), 1u);
        const ctl::ShownBox box = ctl::MsgBox::shown().front();
        QVERIFY2(box.text.contains("p.txt") && box.text.endsWith("\n\n" + reason), qPrintable(box.text));
        QCOMPARE(box.title, "Permanenz speichern");
        QCOMPARE(entries(), before);
        // In a loop there is no content to compare, so the two links themselves must have
        // survived.
        if (made == "loop")
            QVERIFY(isLink(chosen) && isLink(second));
        else
            QCOMPARE(readAll(file), saved({1, 2, 3}));
        if (made == "chain")
            QVERIFY(isLink(chosen));
        return;
    }
    QVERIFY2(ctl::MsgBox::shown().empty(), firstShownText().constData());
    QCOMPARE(readAll(file), saved({8, 9}));
    QCOMPARE(stat(name.constData(), &now), 0);
    if (made == "link to nothing") {
        // The save made the missing target and left the link a link.
        QVERIFY(isLink(chosen));
        QCOMPARE(entries(), QStringList({"p.txt", "ziel"}));
        // The umask can be read only by setting it, so it is put back at once. With a umask of 022
        // the new file must have mode 0644.
        const mode_t mask = umask(0);
        umask(mask);
        QCOMPARE(now.st_mode & 07777, 0666 & ~mask); // as any new file
        return;
    }
    QCOMPARE(entries(), before);
    QCOMPARE(now.st_uid, old.st_uid);
    QCOMPARE(now.st_gid, old.st_gid);
    QCOMPARE(now.st_mode & 07777, mode_t(mode));
    // A file put in the place of this one would have a single name, so a row with two names would
    // show 1 here instead of 2.
    QCOMPARE(now.st_nlink, old.st_nlink);
    if (made == "two links") {
        QCOMPARE(readAll(second), saved({8, 9}));
        struct stat other
        {
        };
        QCOMPARE(stat(QFile::encodeName(second).constData(), &other), 0);
        // Both names still lead to the same inode, so they were not split into an old and a new
        // file.
        QCOMPARE(other.st_ino, now.st_ino);
    }
}

void TestFiles::saveKeepsAttributes_data()
{
    QTest::addColumn<QByteArray>("attribute");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("on");         // "file", or the "folder" the file is in
    QTest::addColumn<int>("mode");           // of the file
    QTest::addColumn<bool>("byOwner");       // saved by the file's owner "nobody" in a folder open to all; else by root
    // Empty where nothing is tried afterwards. The two "cannot" values must hold after the save,
    // and "can save" is tried with a second save.
    QTest::addColumn<QString>("afterwards"); // what "nobody" may do once it is saved
    const uid_t nobody = OrdinaryUser::NobodyId;
    const QByteArray access = "system.posix_acl_access";
    QTest::newRow("user attribute") << QByteArray("user.tessivo.tisch") << QByteArray("Tisch 3") << "file" << 0644
                                    << false << "";
    QTest::newRow("ACL keeping nobody out")
        << access << acl(6, nobody, 0, 4, 4) << "file" << 0644 << false << "cannot read";
    QTest::newRow("ACL letting nobody write")
        << access << acl(6, nobody, 6, 4, 4) << "file" << 0664 << false << "can save";
    // Its owner may write the file but read neither it nor its attribute: it is written in place.
    QTest::newRow("attribute its saver cannot read")
        << QByteArray("user.tessivo.tisch") << QByteArray("Tisch 3") << "file" << 0200 << true << "";
    // The folder gives each new file an ACL; the file has none, and gets none.
    QTest::newRow("ACL a new file in the folder gets")
        << QByteArray("system.posix_acl_default") << acl(7, nobody, 6, 5, 5) << "folder" << 0664 << false
        << "cannot write";
}

// A save keeps every extended attribute of the file, its access ACL included, and takes on none.
void TestFiles::saveKeepsAttributes()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QByteArray, value);
    QFETCH(QString, on);
    QFETCH(int, mode);
    QFETCH(bool, byOwner);
    QFETCH(QString, afterwards);
    const bool root = geteuid() == 0;
    if (!root && (byOwner || !afterwards.isEmpty() || attribute.startsWith("system.")))
        QSKIP("not run as root: cannot give a file an ACL for another user, nor act as that user");
    // The temporary object lives until the end of this condition, so it just tries the switch and
    // undoes it.
    if (root && !OrdinaryUser().taken)
        QSKIP("runs as root, and cannot take an ordinary user's identity for file access");
    QTemporaryDir dir;
    const QString file = dir.filePath("p.txt");
    const QByteArray name = QFile::encodeName(file);
    const QByteArray folder = QFile::encodeName(dir.path());
    write(file, saved({1, 2, 3}));
    if (byOwner)
        QCOMPARE(chown(name.constData(), OrdinaryUser::NobodyId, OrdinaryUser::NobodyId), 0);
    // Set before the attribute: a chmod on a file that already has an ACL would change the ACL's
    // mask.
    QCOMPARE(chmod(name.constData(), mode_t(mode)), 0);
    if (setxattr(on == "file" ? name.constData() : folder.constData(), attribute.constData(), value.constData(),
                 size_t(value.size()), 0) != 0)
        QSKIP(qPrintable("the file system takes no attribute " + attribute + ": " +
                         QString::fromLocal8Bit(std::strerror(errno))));
    // A temporary folder is open to its owner alone, and "nobody" has to get through it to reach
    // the file.
    if (root) // open to "nobody"
        QCOMPARE(chmod(folder.constData(), byOwner ? 0777 : 0755), 0);
    const QStringList before = attributes(file);
    // The file was made before the folder got its default ACL and so has inherited none. Just in
    // this row it has no attributes to start with.
    QCOMPARE(before.isEmpty(), on == "folder");
    // Whether "nobody" may open the file so.
    const auto nobodyOpens = [&](int flags) {
        OrdinaryUser user;
        const int fd = open(name.constData(), flags);
        if (fd >= 0)
            close(fd);
        return fd >= 0;
    };
    // Shows that the ACL works on this file system before the save, as otherwise the same check
    // afterwards would say nothing.
    if (afterwards == "cannot read")
        QVERIFY2(!nobodyOpens(O_RDONLY), "the ACL does not keep nobody out");

    {
        std::optional<OrdinaryUser> user;
        // Without this the save runs with the ids of the test itself.
        if (byOwner)
            user.emplace();
        QString reason;
        QVERIFY2(ctl::saveWholeFile(file, saved({8, 9}), reason), qPrintable(reason));
    }
    QCOMPARE(readAll(file), saved({8, 9}));
    QCOMPARE(attributes(file), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"p.txt"});
    if (afterwards == "cannot read")
        QVERIFY(!nobodyOpens(O_RDONLY));
    if (afterwards == "cannot write")
        QVERIFY(!nobodyOpens(O_WRONLY));
    if (afterwards == "can save") {
        // The ACL has to be effective as well as present: the second save is made by the very user
        // it lets in.
        OrdinaryUser user;
        QString reason;
        QVERIFY2(ctl::saveWholeFile(file, saved({10}), reason), qPrintable(reason));
        QCOMPARE(readAll(file), saved({10}));
    }
}

void TestFiles::saveLongNames_data()
{
    QTest::addColumn<QString>("layout"); // a "name" or a "path" of length bytes, or a "chain" of links from such a path
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("exists");
    // 255 bytes is the longest name Linux file systems usually take. Close to it there is no room
    // to make the name of a helper file by adding to the file's own.
    for (int length : {247, 250, 255}) {
        QTest::addRow("name of %d bytes, existing", length) << "name" << length << true;
        QTest::addRow("name of %d bytes, new", length) << "name" << length << false;
    }
    // A path may have 4095 bytes at most, so a helper file in the same folder with a somewhat
    // longer name would exceed that.
    QTest::newRow("path of 4090 bytes, existing") << "path" << 4090 << true;
    QTest::newRow("path of 4090 bytes, new") << "path" << 4090 << false;
    QTest::newRow("25 links between two folders") << "chain" << 228 << true;
}

// Any name a file may have and any path the system resolves can be saved to. The new file's name
// is drawn anew for each save, so each is saved to a few times.
void TestFiles::saveLongNames()
{
    QFETCH(QString, layout);
    QFETCH(int, length);
    QFETCH(bool, exists);
    // A short template keeps the base short, as the lengths below are counted from the start of
    // the whole path.
    QTemporaryDir dir(QDir::tempPath() + "/t-XXXXXX");
    const QByteArray base = QFile::encodeName(dir.path());
    // Counts bytes, not characters. The ä takes two in UTF-8, so start and end make 13 + 4 = 17
    // bytes, and a name of 247 gets 230 letters x.
    const auto nameOfLength = [](int bytes) {
        const QByteArray start = "Permanenz-ä-", end = ".txt";
        return start + QByteArray(bytes - start.size() - end.size(), 'x') + end;
    };
    QByteArray chosen; // the path saved to
    QByteArray file;   // the file it leads to
    QList<QByteArray> links;
    if (layout == "name") {
        chosen = file = base + '/' + nameOfLength(length);
    } else if (layout == "path") {
        QByteArray folder = base;
        // Each folder adds 201 bytes, until the rest fits into one name. With a base of 13 bytes,
        // 20 folders leave 4090 - 13 - 4020 - 1 = 56 bytes for the file.
        while (length - folder.size() - 1 > 255) {
            folder += '/' + QByteArray(200, 'o');
            QCOMPARE(mkdir(folder.constData(), 0700), 0);
        }
        chosen = file = folder + '/' + nameOfLength(length - int(folder.size()) - 1);
    } else {
        // Links bounce between two folders: each one's target is "../" the other folder's name and a
        // link there; the last one's leads to the file.
        const QByteArray folders[2] = {QByteArray(200, 'a'), QByteArray(200, 'b')};
        for (const QByteArray& folder : folders)
            QCOMPARE(mkdir((base + '/' + folder).constData(), 0700), 0);
        // The name of the first link fills the path up to the wanted length. With a base of 13
        // bytes it gets 228 - 13 - 202 = 13 letters, and it has at least one.
        links << base + '/' + folders[0] + '/' + QByteArray(qMax(1, length - int(base.size()) - 202), 'l');
        // The first link lies in folder a and points to ../b/v1, that one to ../a/v2, and so on,
        // until the 25th leads to p.txt in b. The system follows 25 links, but joining the targets
        // without shortening adds 204 bytes at each step, 5100 in all, more than a path may have.
        for (int k = 1; k <= 25; ++k) {
            const QByteArray next = k < 25 ? "v" + QByteArray::number(k) : QByteArray("p.txt");
            const QByteArray target = "../" + folders[k % 2] + '/' + next;
            QCOMPARE(symlink(target.constData(), links.last().constData()), 0);
            links << base + '/' + folders[k % 2] + '/' + next;
        }
        // The last path added is that of the file, not of a link, so it is taken off the list.
        file = links.takeLast();
        chosen = links.first();
    }
    if (exists) {
        write(QFile::decodeName(file), saved({1, 2, 3}));
        QCOMPARE(readAll(QFile::decodeName(chosen)), saved({1, 2, 3})); // the system resolves the path
    }
    const auto entries = [&] {
        QStringList all;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next();
        all.sort();
        return all;
    };
    // For a new file the listing after the saves must differ by that one name and nothing else.
    QStringList expected = entries();
    if (!exists) {
        expected << QFile::decodeName(file);
        expected.sort();
    }

    for (int round = 1; round <= 8; ++round) {
        QString reason;
        QVERIFY2(ctl::saveWholeFile(QFile::decodeName(chosen), saved({round}), reason), qPrintable(reason));
        QCOMPARE(readAll(QFile::decodeName(file)), saved({round}));
    }
    // The saves went through the links and must not have put a file in the place of one.
    for (const QByteArray& link : links) {
        struct stat st
        {
        };
        QVERIFY2(lstat(link.constData(), &st) == 0 && S_ISLNK(st.st_mode), link.constData());
    }
    QCOMPARE(entries(), expected); // no file left beside
}

void TestFiles::saveWithoutReplacing_data()
{
    // On the file itself ("bind"), or a small file system with no inode left ("inodes") or with room
    // for the file once only ("room").
    QTest::addColumn<QString>("mount");
    QTest::newRow("bind-mounted file") << "bind";
    QTest::newRow("no free inode") << "inodes";
    QTest::newRow("no room for a second copy") << "room";
}

// Where no new file can be made beside the file, or none can take its place, the file is written in place.
void TestFiles::saveWithoutReplacing()
{
    QFETCH(QString, mount);
    if (geteuid() != 0)
        QSKIP("not run as root: only root may mount a file system");
    QTemporaryDir dir;
    const QString folder = dir.filePath("ordner");
    const QString source = dir.filePath("quelle.txt");
    const QString target = folder + "/ziel.txt";
    QVERIFY(QDir().mkdir(folder));
    QByteArray now = saved({8, 9});
    QByteArrayList mounted;
    // Declared after the temporary folder and therefore run before its removal, which would
    // otherwise meet mounts still in place.
    const auto unmount = qScopeGuard([&] {
        for (const QByteArray& point : mounted)
            umount2(point.constData(), MNT_DETACH);
    });
    if (mount == "bind") {
        write(source, saved({1, 2, 3}));
        // A bind mount of a file needs an existing file to be laid over. A mount point cannot be
        // replaced by renaming another file onto it.
        write(target, QByteArray());
        if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(), nullptr, MS_BIND,
                    nullptr) != 0)
            QSKIP(qPrintable("the system refuses a bind mount: " + QString::fromLocal8Bit(std::strerror(errno))));
        mounted << QFile::encodeName(target);
    } else {
        // The first file system has plenty of room but 8 inodes, the second has inodes to spare
        // but 64 KiB of room.
        const char* options = mount == "inodes" ? "size=1m,nr_inodes=8,mode=0700" : "size=64k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options) != 0)
            QSKIP(qPrintable("the system refuses to mount a tmpfs: " + QString::fromLocal8Bit(std::strerror(errno))));
        mounted << QFile::encodeName(folder);
        if (mount == "inodes") {
            write(target, saved({1, 2, 3}));
            // Empty files take every inode left.
            int fd = -1;
            // Ends at the first file that cannot be made, with fd at -1 and errno telling why. The
            // limit of 100 keeps it from running on where inodes are not limited.
            for (int k = 0; k < 100 && (fd = open(QFile::encodeName(folder + "/f" + QString::number(k)).constData(),
                                                  O_WRONLY | O_CREAT | O_EXCL, 0600)) >= 0;
                 ++k)
                close(fd);
            QVERIFY2(fd < 0 && errno == ENOSPC, "the file system takes any number of files");
        } else {
            // 48 KiB of the 64; the new content takes 40.
            write(target, QByteArray(48 * 1024, '\n'));
            // Old and new together would need 48 + 40 = 88 KiB, more than the 64 there are, while
            // 40 fit where the 48 are now.
            now = QByteArray(40 * 1024, ' ');
        }
    }
    const auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();

    QString reason;
    QVERIFY2(ctl::saveWholeFile(target, now, reason), qPrintable(reason));
    QCOMPARE(readAll(target), now);
    // The new content shows up under the source's own name as well, so the mounted file was
    // written and not covered by another.
    if (mount == "bind")
        QCOMPARE(readAll(source), now);
    QCOMPARE(entries(), before);
}

void TestFiles::saveWithoutReservation_data()
{
    QTest::addColumn<int>("names"); // of the file
    QTest::addColumn<bool>("fits"); // the new content fits where the old one is, though not beside it
    QTest::newRow("one name, no room") << 1 << false;
    QTest::newRow("two names, no room") << 2 << false;
    QTest::newRow("one name, room in place only") << 1 << true;
}

// A file system that reserves no room (ext2): a save that does not fit leaves the old content whole.
void TestFiles::saveWithoutReservation()
{
    QFETCH(int, names);
    QFETCH(bool, fits);
    if (geteuid() != 0)
        QSKIP("not run as root: only root may mount a file system");
    QTemporaryDir dir;
    const QString folder = dir.filePath("ext2");
    QVERIFY(QDir().mkdir(folder));
    // Declared after the temporary folder, so the file system is unmounted before the folder with
    // its image is removed.
    ScratchMounts mounts;
    if (const QString refused = mounts.ext2(dir.filePath("image"), 8 << 20, folder); !refused.isEmpty())
        QSKIP(qPrintable(refused));
    const QString file = folder + "/p.txt";
    // The four lines take 6 + 5 + 6 + 5 = 22 bytes, so the old content is 2200000 bytes long, on
    // an image of 8 MiB.
    const QByteArray old = saved({17, 4, 36, 0}).repeated(100000);
    write(file, old);
    if (names == 2)
        QCOMPARE(link(QFile::encodeName(file).constData(), QFile::encodeName(folder + "/q.txt").constData()), 0);
    struct statvfs disk
    {
    };
    QCOMPARE(statvfs(QFile::encodeName(folder).constData(), &disk), 0);
    const qint64 free = qint64(disk.f_bavail) * qint64(disk.f_frsize);
    QVERIFY2(free > old.size() / 2 + 1000000, "the image has too little room");
    // Room for what the file grows by, or half a megabyte too little for it.
    const QByteArray now(fits ? free + 1000000 : old.size() + free + 500000, ' ');
    const auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();

    QString reason;
    const bool done = ctl::saveWholeFile(file, now, reason);
    // Whether the save succeeded or not, no helper file may be left on the small file system.
    QCOMPARE(entries(), before);
    if (fits) {
        QVERIFY2(done, qPrintable(reason));
        QVERIFY(readAll(file) == now);
        return;
    }
    QVERIFY(!done);
    QCOMPARE(reason, QString::fromUtf8("Auf dem Datenträger ist kein Platz mehr frei."));
    QVERIFY2(readAll(file) == old, "the old content is lost");
}

void TestFiles::saveWithFaultyNewFile_data()
{
    QTest::addColumn<bool>("sync"); // the new file's sync fails; else its write
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("inPlace"); // the old file is written in place; else the save is refused
    QTest::newRow("input/output error writing the new file") << false << EIO << false;
    QTest::newRow("input/output error syncing the new file") << true << EIO << false;
    QTest::newRow("no room for the new file") << false << ENOSPC << true;
}

// A disk fault on the new file refuses the save and leaves the old file as it was; only a refusal
// that leaves the old file safe to write has it written in place.
void TestFiles::saveWithFaultyNewFile()
{
    QFETCH(bool, sync);
    QFETCH(int, error);
    QFETCH(bool, inPlace);
    QTemporaryDir dir;
    const QString file = dir.filePath("p.txt");
    write(file, saved({1, 2, 3}));
    const auto entries = [&] {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    // The number tells whether the file is still the same one or has been replaced by another
    // under its name.
    const auto inode = [&] {
        struct stat st
        {
        };
        return stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const ino_t old = inode();

    using ctl::testing::NewFileCall;
    // Makes the chosen call on the save's new file fail with this error; calls on the old file are
    // not meant.
    ctl::testing::failNewFile(sync ? NewFileCall::Sync : NewFileCall::Write, error);
    // Error 0 turns the fault off again. It would otherwise stay in force for the tests that
    // follow, also when this one returns early.
    const auto healed = qScopeGuard([] { ctl::testing::failNewFile(NewFileCall::Write, 0); });
    QString reason;
    const bool done = ctl::saveWholeFile(file, saved({8, 9}), reason);
    QCOMPARE(entries(), QStringList{"p.txt"});
    // Holds for the successful row too: with no room for a new file, the old one is written in
    // place and keeps its inode.
    QCOMPARE(inode(), old);
    if (inPlace) {
        QVERIFY2(done, qPrintable(reason));
        QCOMPARE(readAll(file), saved({8, 9}));
    } else {
        QVERIFY(!done);
        QCOMPARE(reason, QString::fromLocal8Bit(std::strerror(error)));
        QCOMPARE(readAll(file), saved({1, 2, 3}));
    }
}

void TestFiles::saveWhereSystemFollowsNoLink_data()
{
    // A bind mount that follows no link ("nosymfollow"), or a folder open to all with the sticky bit
    // whose link belongs to another user ("protected").
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("toNothing"); // the link leads to a missing file; else to a file
    QTest::addColumn<QString>("reason");
    const QString unfollowed = QString::fromUtf8("Das System folgt dieser Verknüpfung hier nicht.");
    const QString denied = QString::fromUtf8("Zugriff verweigert: Die Berechtigung fehlt.");
    QTest::newRow("link on a mount that follows none") << "nosymfollow" << false << unfollowed;
    QTest::newRow("link to nothing on a mount that follows none") << "nosymfollow" << true << unfollowed;
    QTest::newRow("another user's link in a sticky folder") << "protected" << false << denied;
    QTest::newRow("another user's link to nothing in a sticky folder") << "protected" << true << denied;
}

// A save follows a link only where the system itself follows it; elsewhere it writes and creates nothing.
void TestFiles::saveWhereSystemFollowsNoLink()
{
    QFETCH(QString, where);
    QFETCH(bool, toNothing);
    QFETCH(QString, reason);
    if (geteuid() != 0)
        QSKIP("not run as root: only root may mount a file system or give a link to another user");
    QTemporaryDir dir;
    const QString folder = dir.filePath("ordner");
    QVERIFY(QDir().mkdir(folder));
    const QString file = folder + "/ziel.txt";
    write(file, saved({1, 2, 3}));
    const QByteArray link = QFile::encodeName(folder + "/p.txt");
    QCOMPARE(symlink(toNothing ? "fehlt.txt" : "ziel.txt", link.constData()), 0);
    QString chosen = QFile::decodeName(link);
    ScratchMounts mounts;
    if (where == "nosymfollow") {
        const QString view = dir.filePath("ansicht");
        QVERIFY(QDir().mkdir(view));
        QString refused = mounts.mount(folder, view, nullptr, MS_BIND);
        // A bind mount ignores further flags when it is made, so the flag against following links
        // has to be set by a remount of the same point.
        if (refused.isEmpty())
            refused = mounts.mount(folder, view, nullptr, MS_REMOUNT | MS_BIND | MS_NOSYMFOLLOW);
        if (!refused.isEmpty())
            QSKIP(qPrintable(refused));
        chosen = view + "/p.txt";
    } else {
        // This kernel setting decides whether links in sticky folders are restricted at all.
        if (readAll("/proc/sys/fs/protected_symlinks").trimmed() != "1")
            QSKIP("fs.protected_symlinks is not 1: the system follows another user's link in a sticky folder");
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), 01777), 0);
        // lchown changes the owner of the link and not of its target. The restriction applies when
        // the link belongs neither to the user who follows it nor to the owner of the folder, and
        // both are root here.
        QCOMPARE(lchown(link.constData(), OrdinaryUser::NobodyId, OrdinaryUser::NobodyId), 0);
    }
    const auto entries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList before = entries();
    // Confirms the premise with a plain open: if the system followed the link here, the save would
    // be right to follow it as well.
    QFile plain(chosen);
    QVERIFY2(!plain.open(QIODevice::WriteOnly), "the system follows the link");
    QCOMPARE(entries(), before);

    QString refusal;
    QVERIFY(!ctl::saveWholeFile(chosen, saved({8, 9}), refusal));
    QCOMPARE(refusal, reason);
    QCOMPARE(entries(), before);
    QCOMPARE(readAll(file), saved({1, 2, 3}));
}

void TestFiles::saveWhileLocked_data()
{
    QTest::addColumn<bool>("released"); // the lock is let go of while the save waits; else held throughout
    QTest::newRow("lock let go of meanwhile") << true;
    QTest::newRow("lock held throughout") << false;
}

// A file written in place is written by one save at a time: a save waits for another one's lock
// a few seconds at most, and then writes nothing.
void TestFiles::saveWhileLocked()
{
    QFETCH(bool, released);
    QTemporaryDir dir;
    const QString file = dir.filePath("p.txt");
    write(file, saved({1, 2, 3}));
    // The second name is what has the file written in place, the case in which saves take turns by
    // a lock.
    QCOMPARE(link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("q.txt")).constData()), 0);
    // A lock by flock belongs to the opened file, not to the process. The save opens the file anew
    // and therefore has to wait, although it runs in the same process.
    const int holder = open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(holder >= 0);
    const auto closed = qScopeGuard([&] { close(holder); });
    QCOMPARE(flock(holder, LOCK_EX), 0);

    // Read while the other thread is running, hence atomic. written and reason are read after the
    // join and need no such protection.
    std::atomic<bool> done = false;
    bool written = false;
    QString reason;
    std::thread saver([&] {
        written = ctl::saveWholeFile(file, saved({8, 9}), reason);
        done = true;
    });
    QByteArray meanwhile;
    bool waited = true;
    if (released) {
        // Gives the save time to reach the lock. After 300 ms it must still be waiting, with the
        // old content untouched.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        waited = !done;
        meanwhile = readAll(file);
        flock(holder, LOCK_UN);
    }
    // Where the lock is held throughout, this returns once the save has given up waiting.
    saver.join();
    QVERIFY2(waited, "the save did not wait for the lock");
    if (released) {
        QCOMPARE(meanwhile, saved({1, 2, 3}));
        QVERIFY2(written, qPrintable(reason));
        QCOMPARE(readAll(file), saved({8, 9}));
    } else {
        QVERIFY(!written);
        QCOMPARE(reason,
                 QString::fromUtf8("Die Datei ist gesperrt: Sie wird gerade von einem anderen Programm gespeichert."));
        QCOMPARE(readAll(file), saved({1, 2, 3}));
    }
}

// Two saves of a file with two names at the same time: the file ends with one content whole.
void TestFiles::savesAtOnce()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.txt");
    write(file, saved({1, 2, 3}));
    QCOMPARE(link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("q.txt")).constData()), 0);
    // Small contents: the saves then overlap in most rounds.
    const QByteArray contents[2] = {QByteArray(4000, 'a'), QByteArray(2500, 'b')};
    for (int round = 1; round <= 50; ++round) {
        std::atomic<int> ready = 0;
        bool written[2] = {};
        QString reasons[2];
        const auto save = [&](int k) {
            // Each thread reports in and spins until both are there, so that the two saves start
            // as close together as possible.
            for (++ready; ready < 2;) {
            }
            written[k] = ctl::saveWholeFile(file, contents[k], reasons[k]);
        };
        std::thread first(save, 0), second(save, 1);
        first.join();
        second.join();
        // Neither save may fail because of the other: the later one waits its turn.
        QVERIFY2(written[0] && written[1], qPrintable(reasons[0] + reasons[1]));
        const QByteArray now = readAll(file);
        QVERIFY2(now == contents[0] || now == contents[1],
                 qPrintable(QString("round %1: %2 bytes, neither content").arg(round).arg(now.size())));
    }
}

// A file with two names in an overlay's lower layer, which the overlay copies up as it is opened for
// writing, is saved at the first try.
void TestFiles::saveOnOverlay()
{
    if (geteuid() != 0)
        QSKIP("not run as root: only root may mount a file system");
    QTemporaryDir dir;
    QDir layers(dir.path());
    // The lower layer, the upper layer, the overlay's work folder and the place where the result
    // is mounted. The upper and the work folder have to lie on the same file system, as they do
    // inside one temporary folder.
    for (const char* folder : {"unten", "oben", "arbeit", "ansicht"})
        QVERIFY(layers.mkdir(folder));
    const QString lower = dir.filePath("unten/p.txt");
    write(lower, saved({1, 2, 3}));
    QCOMPARE(link(QFile::encodeName(lower).constData(), QFile::encodeName(dir.filePath("unten/q.txt")).constData()), 0);
    ScratchMounts mounts;
    const QString options = QString("lowerdir=%1,upperdir=%2,workdir=%3")
                                .arg(dir.filePath("unten"), dir.filePath("oben"), dir.filePath("arbeit"));
    // An overlay has no device, so the source is just a label, and the folders are passed in the
    // options.
    if (const QString refused =
            mounts.mount("overlay", dir.filePath("ansicht"), "overlay", 0, QFile::encodeName(options));
        !refused.isEmpty())
        QSKIP(qPrintable(refused));
    const QString file = dir.filePath("ansicht/p.txt");

    QString reason;
    QVERIFY2(ctl::saveWholeFile(file, saved({8, 9}), reason), qPrintable(reason));
    QCOMPARE(readAll(file), saved({8, 9}));
    QCOMPARE(readAll(lower), saved({1, 2, 3})); // the lower layer stays as it was
    QCOMPARE(
        QDir(dir.filePath("ansicht")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({"p.txt", "q.txt"}));
}

void TestFiles::realPermanences_data()
{
    QTest::addColumn<QString>("file");
    // How many numbers the file holds, so that a changed data file is noticed before the program
    // is blamed.
    QTest::addColumn<int>("count");
    QTest::newRow("RA03") << "casino-wheel-ra03-2015-05.txt" << 5497;
    QTest::newRow("RA02") << "casino-wheel-ra02-2015-05.txt" << 3880;
}

void TestFiles::realPermanences()
{
    QFETCH(QString, file);
    QFETCH(int, count);
    const QString name = TestSupport::dataFile(file);
    // The file is parsed here by simple means, without PermanenzReader, so that the expected
    // numbers do not depend on the code under test.
    QList<int> numbers;
    for (const QByteArray& line : readAll(name).split('\n'))
        if (!line.trimmed().isEmpty())
            numbers << line.trimmed().toInt();
    QCOMPARE(numbers.size(), count);

    load(name);
    Frm_Main& fm = Frm_Main::instance();
    QCOMPARE(int(fm.Coup), count);
    QCOMPARE(coups(), numbers);

    // The numbers are tallied anew here, then compared with the program's tallies first and with
    // the captions in the window after that, so a right count with a wrong caption is found as
    // well.
    const Expected e(numbers);
    const ChanceTalliesData& t = ChanceTallies;
    QCOMPARE(t.NoirCount, e.noir);
    QCOMPARE(t.RougeCount, e.rouge);
    QCOMPARE(t.PairCount, e.pair);
    QCOMPARE(t.ImpairCount, e.impair);
    QCOMPARE(t.PasseCount, e.passe);
    QCOMPARE(t.ManqueCount, e.manque);
    QCOMPARE(t.FallenPleins, e.fallen);
    QCOMPARE(fm.XPLabel_N->Caption(), QString(" Noir= %1").arg(e.noir));
    QCOMPARE(fm.XPLabel_R->Caption(), QString(" Rouge= %1").arg(e.rouge));
    QCOMPARE(fm.XPLabel_P->Caption(), QString(" Pair= %1").arg(e.pair));
    QCOMPARE(fm.XPLabel_I->Caption(), QString(" Impair= %1").arg(e.impair));
    QCOMPARE(fm.XPLabel_Ps->Caption(), QString(" Passe= %1").arg(e.passe));
    QCOMPARE(fm.XPLabel_M->Caption(), QString(" Manque= %1").arg(e.manque));
    for (int k = 1; k <= 3; ++k) {
        QCOMPARE(fm.XPLabel_K[k]->Caption(), QString(" %1.K= %2").arg(k).arg(e.kolonne[k]));
        QCOMPARE(fm.XPLabel_D[k]->Caption(), QString(" %1.D= %2").arg(k).arg(e.dutzend[k]));
    }
    // Captions 1 to 6 are the plain groups of six numbers, 7 to 11 the shifted ones, as Expected
    // numbers them.
    for (int k = 1; k <= 11; ++k)
        QCOMPARE(fm.XPLabel_TVS[k]->Caption(), QString(" %1.TVS= %2").arg(k).arg(e.tvs[k]));
    for (int k = 1; k <= 14; ++k)
        QCOMPARE(fm.XPLabel_TVP[k]->Caption(), QString(" %1.TVP= %2").arg(k).arg(e.tvp[k]));
    // The caption for a single number shows the bare count, without a name in front.
    for (int n = 0; n <= 36; ++n)
        QCOMPARE(fm.XPLabel_Plein[n]->Caption(), QString::number(e.plein[n]));
    QCOMPARE(fm.Label[4]->Caption(), QString("gefallene Pleins: %1 / 37 ").arg(e.fallen));
}

// Provides main() with the application object that the windows and dialogs need. The generated
// code included below has to come after the class, as the class is declared in this file and not
// in a header.
QTEST_MAIN(TestFiles)
#include "tst_files.moc"
