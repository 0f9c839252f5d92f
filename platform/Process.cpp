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
    if (testStarter())
        return testStarter()(programFile);
    if (programFile.isEmpty())
        return false;
    // An absolute path, so that a bare name is not looked up in PATH.
    return QProcess::startDetached(QFileInfo(programFile).absoluteFilePath(), {});
}

void setTestStarter(std::function<bool(const QString&)> starter)
{
    testStarter() = std::move(starter);
}

} // namespace ctl::Process
