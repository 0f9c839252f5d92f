// The program as a user runs it: its own process, started as main() starts it, ended by its own
// shut-down. The test runs this binary once more as that program and drives it from inside.

#include "mainwindow/Frm_Main.h"
#include "mainwindow/Frm_Start.h"
#include "platform/Dialogs.h"
#include "platform/Program.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

namespace {

const char* const AsProgram = "--as-program";

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The file-size limit the program runs under: the three coups take 17 bytes.
constexpr rlim_t FileSizeLimit = 8;

// Once the main window is up: three coups, a save that runs into the file-size limit, then "&Beenden".
void driveProgram(const QString& folder)
{
    Frm_Main& fm = Frm_Main::instance();
    for (int n : {5, 0, 36})
        QTest::mouseClick(fm.xpLabel_Tableau[n], Qt::LeftButton);
    const QString target = QDir(folder).filePath("alt.txt");
    {
        QFile old(target);
        if (!old.open(QIODevice::WriteOnly) || old.write(" 1 \r\n") != 5)
            say("no old file");
    }
    ctl::CommonDialog::setNextFileName(target);
    ctl::MsgBox::setNextAnswer(ctl::vbOK);
    QTest::mouseClick(fm.xpButton[3], Qt::LeftButton);

    say("coups " + QString::number(fm.Coup));
    for (const ctl::ShownBox& box : ctl::MsgBox::shown())
        say("message " + box.text.simplified());
    say("old file " + QString::fromLatin1(readAll(target).toPercentEncoding()));
    fm.M_Beenden->trigger();
    say("still running after the shut-down");
}

int runAsProgram(int argc, char* argv[])
{
    const QString folder = QString::fromLocal8Bit(argv[2]);
    return ctl::Program::run(argc, argv, [=] {
        Frm_Start::instance().Show();
        auto* poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, [=] {
            if (!Frm_Main::instance().Visible())
                return;
            poll->stop();
            driveProgram(folder);
        });
        poll->start(20);
    });
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT
private slots:
    void underFileSizeLimitAndShutDown();
};

// The program runs under the limit from its start, its standard error going to a file, with no runtime
// folder set, so that Qt warns into that file while the application is made.
void TestProgram::underFileSizeLimitAndShutDown()
{
    QTemporaryDir dir;
    const QString errorFile = QDir(dir.path()).filePath("fehler.txt");
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.setStandardErrorFile(errorFile);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_RUNTIME_DIR");
    program.setProcessEnvironment(environment);
    program.setChildProcessModifier([] {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = FileSizeLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(QCoreApplication::applicationFilePath(), {AsProgram, dir.path()});
    QVERIFY(program.waitForFinished(60000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(readAll(errorFile));
    // Qt's warning ran into the limit.
    QCOMPARE(QFileInfo(errorFile).size(), qint64(FileSizeLimit));
    // A write past the limit must not kill the process; the sanitizer build checks for leaks at the end.
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable("the program was killed\n" + out + err));
    QVERIFY2(program.exitCode() == 0, qPrintable(out + err));
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], "coups 3");
    QVERIFY2(lines[1].startsWith("message Die Permanenz konnte nicht in der Datei") &&
                 lines[1].endsWith(QString::fromUtf8("gespeichert werden. Die Datei ist zu groß.")),
             qPrintable(lines[1]));
    QCOMPARE(lines[2], "old file %201%20%0D%0A");
}

int main(int argc, char* argv[])
{
    if (argc == 3 && qstrcmp(argv[1], AsProgram) == 0)
        return runAsProgram(argc, argv);
    QCoreApplication app(argc, argv);
    TestProgram test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program.moc"
