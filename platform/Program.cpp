#include "platform/Program.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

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
} // namespace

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
    std::_Exit(0);
}

} // namespace ctl::Program
