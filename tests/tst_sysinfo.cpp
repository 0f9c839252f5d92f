/*
 * Checks how Frm_Info finds and starts a system information program through registry keys kept in
 * a text store. Data rows describe store lines, a fixture folder holds them, and the tests call
 * StartSysInfo or GetKeyValue and compare the value read, the paths handed to the starter and the
 * message shown. StartSysInfo asks for PATH first and turns to MSINFO when that read fails, so the
 * GetKeyValue rows explain which way a kind of value leads. Starts go to a recorder, and shared
 * state is reset before each test.
 */
#include "info/Frm_Info.h"
#include "platform/Registry.h"
#include "tests/InfoSupport.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
using InfoSupport::MsInfoKey;
using InfoSupport::storeLine;
using Fixture = InfoSupport::StoreFolder;
// MSINFO under this key names a folder, to which MSINFO32.EXE is added; PATH under MsInfoKey is
// the whole file name.
const char* const LocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

const QString NotAvailable = QString::fromUtf8("Systeminformationsprogramm zur Zeit nicht verfügbar.");
} // namespace

class TestSysInfo : public QObject
{
    Q_OBJECT
private slots:
    // The message box is expected to carry this name as its title.
    void initTestCase() { QApplication::setApplicationName("Korvelles Tessivo"); }
    // Qt Test calls this before each data row too, so a box shown in one row does not count in the
    // next.
    void init() { TestSupport::freshState(); }

    void startSysInfo_data();
    void startSysInfo();
    void eachClickStartsOneMore();
    void keyValue_data();
    void keyValue();
    void valueWithoutNul();
    void unusableStore_data();
    void unusableStore();
    void shippedStore();
};

// Each row gives the store, the files that exist and the paths handed to the starter. Once PATH is
// read it decides alone, even if its value cannot be started.
void TestSysInfo::startSysInfo_data()
{
    QTest::addColumn<QString>("store"); // "%1" stands for the fixture's folder
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("started");
    const QString location = storeLine(LocationKey, "MSINFO", 1, "%1/msinfo");
    const QStringList both{"bin/sysinfo", "msinfo/MSINFO32.EXE"};
    QTest::newRow("both present: only PATH read")
        << storeLine(MsInfoKey, "PATH", 1, "%1/bin/sysinfo") + location << both << QStringList{"%1/bin/sysinfo"};
    QTest::newRow("only MSINFO, its folder holds the program")
        << location << both << QStringList{"%1/msinfo/MSINFO32.EXE"};
    // The MSINFO file is looked for before the start, so nothing reaches the starter here. PATH is
    // not checked that way: in the next row the missing file is handed over and the start fails.
    QTest::newRow("only MSINFO, its folder without the program") << location << QStringList{} << QStringList{};
    QTest::newRow("PATH names a missing file")
        << storeLine(MsInfoKey, "PATH", 1, "%1/bin/fehlt") + location << both << QStringList{"%1/bin/fehlt"};
    // Expandable text counts as read but yields no value, so there is neither a path to start nor
    // a turn to MSINFO.
    QTest::newRow("PATH as expandable text")
        << storeLine(MsInfoKey, "PATH", 2, "2f62696e00") + location << both << QStringList{};
    // A value that is no absolute path is never started, even where the working folder holds such a file.
    QTest::newRow("PATH as a number naming a file in the working folder")
        << storeLine(MsInfoKey, "PATH", 4, "258") + location << QStringList{both[0], both[1], "18"} << QStringList{};
    QTest::newRow("PATH as a relative text naming a file in the working folder")
        << storeLine(MsInfoKey, "PATH", 1, "bin/sysinfo") + location << both << QStringList{};
    // 1024 characters and the NUL are 1025 bytes, one more than the buffer takes, so the read
    // fails and MSINFO has its turn.
    QTest::newRow("PATH too long for the buffer: MSINFO read")
        << storeLine(MsInfoKey, "PATH", 1, QString(1024, 'p')) + location << both
        << QStringList{"%1/msinfo/MSINFO32.EXE"};
    // 2048 hex digits are 1024 bytes, which fill the buffer and leave no NUL. GetKeyValue then
    // throws instead of returning false, which ends the search.
    QTest::newRow("PATH of 1024 bytes without NUL: MSINFO not read")
        << storeLine(MsInfoKey, "PATH", 3, QString(2048, 'a')) + location << both << QStringList{};
    QTest::newRow("neither") << storeLine("SOFTWARE\\Andere", "PATH", 1, "%1/bin/sysinfo") << both << QStringList{};
}

// The program is started when the double finds the file; otherwise the message is shown once.
void TestSysInfo::startSysInfo()
{
    QFETCH(QString, store);
    QFETCH(QStringList, files);
    QFETCH(QStringList, started);
    Fixture fixture;
    const QString dir = fixture.path("") + '/';
    for (const QString& f : files)
        fixture.write(f, "#!/bin/sh\n");
    // The rows are built before the folder exists, so its path can be filled in only now.
    fixture.writeStore(store.replace("%1/", dir));
    QStringList expected;
    for (const QString& s : started)
        expected << QString(s).replace("%1/", dir);

    InfoSupport::StartRecorder starter([](const QString& path) { return QFileInfo(path).isFile(); });
    ctl::MsgBox::setNextAnswer(ctl::vbOK);
    // From the fixture's folder the relative names would find their files. The old folder is set
    // back before the first comparison, because a failing QCOMPARE leaves the function at once.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir);
    Frm_Info::instance().StartSysInfo();
    QDir::setCurrent(before);
    QCOMPARE(starter.started, expected);
    // A path is recorded even when the predicate refuses it: bin/fehlt is in the list but did not
    // run, so the message is expected.
    const bool ran = !expected.isEmpty() && QFileInfo(expected.first()).isFile();
    QCOMPARE(ctl::MsgBox::shown().size(), size_t(ran ? 0 : 1));
    if (!ran) {
        const ctl::ShownBox& box = ctl::MsgBox::shown().front();
        QCOMPARE(box.text, NotAvailable);
        QCOMPARE(box.title, "Korvelles Tessivo");
        QCOMPARE(box.style, int(ctl::vbNoIcon)); // OK only, no icon
    }
}

void TestSysInfo::eachClickStartsOneMore()
{
    Fixture fixture;
    fixture.writeStore(storeLine(MsInfoKey, "PATH", 1, "/usr/bin/hardinfo"));
    Frm_Main& fm = TestSupport::openMainWindow();
    // Without a predicate each start counts as successful, so hardinfo need not be installed.
    InfoSupport::StartRecorder starter;
    ctl::MsgBox::setNextAnswer(ctl::vbOK); // should a box come, it would not hold up the test
    fm.M_Info->trigger();
    Frm_Info& fi = Frm_Info::instance();
    QTest::mouseClick(fi.cmdSysInfo, Qt::LeftButton);
    QTest::mouseClick(fi.cmdSysInfo, Qt::LeftButton);
    QCOMPARE(starter.started, (QStringList{"/usr/bin/hardinfo", "/usr/bin/hardinfo"}));
    QVERIFY(ctl::MsgBox::shown().empty());
    QVERIFY(fi.Visible());
}

// "value" is what KeyVal holds afterwards, having started as "vorher": a failed read empties it,
// while raw bytes and expandable text are read with success and leave it alone.
void TestSysInfo::keyValue_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("value");
    const QString key = "SOFTWARE\\Test";
    QTest::newRow("text") << storeLine(key, "Wert", 1, QString::fromUtf8("C:\\Programme\\Grüße")) << true
                          << QString::fromUtf8("C:\\Programme\\Grüße");
    // With its NUL this fills the 1024 bytes exactly; one character more fails.
    QTest::newRow("text of 1023 bytes") << storeLine(key, "Wert", 1, QString(1023, 't')) << true << QString(1023, 't');
    QTest::newRow("text of 1024 bytes and its NUL") << storeLine(key, "Wert", 1, QString(1024, 't')) << false << "";
    // Numbers: the bytes up to the first NUL, the last first, each in hex without leading zeros.
    QTest::newRow("number 5") << storeLine(key, "Wert", 4, "5") << true << "5";
    QTest::newRow("number 0x12345678") << storeLine(key, "Wert", 4, "305419896") << true << "305419896";
    // The bytes 0B 0A become "A" and "B", so hex AB, which is 171.
    QTest::newRow("number 0x0A0B") << storeLine(key, "Wert", 4, "2571") << true << "171";
    // The lowest byte is already NUL, so no digit is left and the result is 0.
    QTest::newRow("number 0x00010000") << storeLine(key, "Wert", 4, "65536") << true << "0";
    // Hex FFFFFFFF is taken as a signed 32-bit number.
    QTest::newRow("number 0xFFFFFFFF") << storeLine(key, "Wert", 4, "4294967295") << true << "-1";
    QTest::newRow("raw bytes") << storeLine(key, "Wert", 3, "2f7573722f62696e00") << true << "vorher";
    QTest::newRow("expandable text") << storeLine(key, "Wert", 2, "2f62696e00") << true << "vorher";
    // The 24 bytes left over supply the NUL, so nothing is thrown.
    QTest::newRow("1000 bytes, the rest of the buffer NUL")
        << storeLine(key, "Wert", 3, QString(2000, 'a')) << true << "vorher";
    QTest::newRow("no such value") << storeLine(key, "Anderer", 1, "x") << false << "";
    // The key must match as a whole; a longer name with the same beginning does not count.
    QTest::newRow("no such key") << storeLine("SOFTWARE\\Testen", "Wert", 1, "x") << false << "";
    QTest::newRow("key and name in other case, CR LF, comment")
        << "# Kommentar\r\n\r\n" + storeLine("software\\TEST", "wert", 1, "ja").replace("\n", "\r\n") << true << "ja";
}

void TestSysInfo::keyValue()
{
    QFETCH(QString, store);
    QFETCH(bool, read);
    QFETCH(QString, value);
    Fixture fixture;
    fixture.writeStore(store);
    QString KeyVal = "vorher";
    QCOMPARE(Frm_Info::instance().GetKeyValue(ctl::HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Wert", KeyVal), read);
    QCOMPARE(KeyVal, value);
}

void TestSysInfo::valueWithoutNul()
{
    Fixture fixture;
    fixture.writeStore(storeLine("SOFTWARE\\Test", "Wert", 3, QString(2048, 'a')));
    QString KeyVal = "vorher";
    QVERIFY_THROWS_EXCEPTION(Frm_Info::KeyValueError, Frm_Info::instance().GetKeyValue(
                                                          ctl::HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", "Wert", KeyVal));
    QCOMPARE(KeyVal, "vorher");
    // The key it opened was closed: the handle before the next one is no longer known.
    ctl::HKEY key = 0;
    QCOMPARE(ctl::RegOpenKeyExA(ctl::HKEY_LOCAL_MACHINE, "SOFTWARE\\Test", 0, ctl::KEY_QUERY_VALUE, &key),
             ctl::ERROR_SUCCESS);
    QCOMPARE(ctl::RegCloseKey(key), ctl::ERROR_SUCCESS);
    // This relies on handles being numbered in sequence. Had the exception left the key open,
    // closing its handle would succeed here.
    QCOMPARE(ctl::RegCloseKey(key - 1), ctl::ERROR_INVALID_HANDLE);
}

void TestSysInfo::unusableStore_data()
{
    QTest::addColumn<QByteArray>("bytes"); // written before the valid line
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << QByteArray() << "missing";
    QTest::newRow("a folder") << QByteArray() << "folder";
    QTest::newRow("a FIFO") << QByteArray() << "fifo";
    QTest::newRow("three fields") << QByteArray("SOFTWARE\\A\tB\t1\n") << "";
    QTest::newRow("five fields") << QByteArray("SOFTWARE\\A\tB\t1\tx\ty\n") << "";
    QTest::newRow("blanks for tabs") << QByteArray("SOFTWARE\\A B 1 x\n") << "";
    QTest::newRow("kind not a number") << QByteArray("SOFTWARE\\A\tB\ttext\tx\n") << "";
    QTest::newRow("number not decimal") << QByteArray("SOFTWARE\\A\tB\t4\t0x10\n") << "";
    // This is 2^32, one above the largest number that keyValue reads.
    QTest::newRow("number beyond 32 bits") << QByteArray("SOFTWARE\\A\tB\t4\t4294967296\n") << "";
    QTest::newRow("odd hex") << QByteArray("SOFTWARE\\A\tB\t3\tabc\n") << "";
    QTest::newRow("not hex") << QByteArray("SOFTWARE\\A\tB\t3\tzz\n") << "";
    QTest::newRow("not UTF-8") << QByteArray("SOFTWARE\\A\tB\t1\t\xff\xfe\n") << "";
}

// A store that cannot be read whole holds no keys at all, its good lines neither.
void TestSysInfo::unusableStore()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    Fixture fixture;
    // "missing" matches no branch, so nothing is created. Opening a FIFO for reading normally
    // waits for a writer, so that row would hang if the store were simply opened.
    if (kind == "folder")
        QVERIFY(QDir().mkpath(fixture.store()));
    else if (kind == "fifo")
        QCOMPARE(mkfifo(fixture.store().toLocal8Bit().constData(), 0600), 0);
    else if (kind.isEmpty())
        fixture.write("registry.txt", bytes + storeLine(MsInfoKey, "PATH", 1, "/usr/bin/hardinfo").toUtf8());
    QString KeyVal = "vorher";
    QVERIFY(!Frm_Info::instance().GetKeyValue(ctl::HKEY_LOCAL_MACHINE, MsInfoKey, "PATH", KeyVal));
    QCOMPARE(KeyVal, "");
}

// The store that the build places beside the program names hardinfo; without TESSIVO_REGISTRY the
// store beside the running program is read (there is none beside the tests).
void TestSysInfo::shippedStore()
{
    QString KeyVal;
    QVERIFY(!Frm_Info::instance().GetKeyValue(ctl::HKEY_LOCAL_MACHINE, MsInfoKey, "PATH", KeyVal));
    qputenv("TESSIVO_REGISTRY", QDir(TESSIVO_BUILD_DIR).filePath("registry.txt").toLocal8Bit());
    const bool read = Frm_Info::instance().GetKeyValue(ctl::HKEY_LOCAL_MACHINE, MsInfoKey, "PATH", KeyVal);
    // Unset before the checks, so that a failure cannot leave the variable to later code.
    qunsetenv("TESSIVO_REGISTRY");
    QVERIFY(read);
    QCOMPARE(KeyVal, "/usr/bin/hardinfo");
}

QTEST_MAIN(TestSysInfo)
#include "tst_sysinfo.moc"
