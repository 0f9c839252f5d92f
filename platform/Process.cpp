#include "platform/Process.h"

#include <QFileInfo>
#include <QProcess>

namespace ctl::Process {

namespace {
std::function<bool(const QString&)>& testStarter()
{
    static std::function<bool(const QString&)> starter;
    return starter;
}
} // namespace

bool start(const QString& programFile)
{
    // Only an absolute path names a program file: a relative one would be looked up in the working
    // folder or in PATH.
    if (programFile.isEmpty() || QFileInfo(programFile).isRelative())
        return false;
    if (testStarter())
        return testStarter()(programFile);
    return QProcess::startDetached(programFile, {});
}

void setTestStarter(std::function<bool(const QString&)> starter)
{
    testStarter() = std::move(starter);
}

} // namespace ctl::Process
