#include "platform/Program.h"

#include "platform/Accessibility.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// Fontconfig keeps a cache it never frees and only reaches through its own threads' storage; so
// does the desktop bus library under a real display.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

// With glibc 2.36 the sanitizer's reading of dynamically loaded thread-local storage (libjpeg's,
// once the banner is decoded) can crash its own leak check at exit.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

namespace ctl::Program {

namespace {
std::function<void()>& endHandler()
{
    static std::function<void()> handler;
    return handler;
}

bool& ended()
{
    static bool value = false;
    return value;
}

// A write beyond the file-size limit would otherwise end the process, with every coup in memory.
void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
} // namespace

int run(int& argc, char** argv, const std::function<void()>& start)
{
    // Qt may write a warning to standard error while the application is made.
    ignoreFileSizeSignal();
    QApplication app(argc, argv);
    prepare();
    start();
    return app.exec();
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ignoreFileSizeSignal();
    // QApplication took the desktop's locale for the C library: its numbers keep the point.
    std::setlocale(LC_NUMERIC, "C");

    QApplication::setApplicationName(QStringLiteral("Korvelles Tessivo"));
    QApplication::setApplicationVersion(TESSIVO_VERSION);
    // Every window shows this one icon. The window system takes a new window's icon pictures through
    // Qt's pixmap cache, keyed by the loaded picture: an icon loaded for each window anew would add
    // its pictures to that cache whenever a window is built again.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    auto* translator = new QTranslator(qApp);
    if (translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    installFontSubstitution();
    installAccessibility();
}

QString folder()
{
    return QCoreApplication::applicationDirPath();
}

int versionMajor()
{
    return TESSIVO_VERSION_MAJOR;
}

int versionMinor()
{
    return TESSIVO_VERSION_MINOR;
}

int versionRevision()
{
    return TESSIVO_VERSION_REVISION;
}

void setEndHandler(std::function<void()> handler)
{
    endHandler() = std::move(handler);
    ended() = false;
}

void end()
{
    if (endHandler()) {
        // The process would be gone after the first end: later ones are not counted.
        if (!ended())
            endHandler()();
        ended() = true;
        return;
    }
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // _Exit skips the sanitizer's own check at exit: leaks of the real shut-down are reported here.
    __lsan_do_leak_check();
#endif
    std::_Exit(0);
}

} // namespace ctl::Program
