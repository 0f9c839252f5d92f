#pragma once

#include <QString>
#include <functional>

namespace ctl {

// Starting another program.
namespace Process {

// Starts the program file as a separate process without arguments and waits for nothing. The path
// names the program file itself: it is neither looked up in PATH nor read as a command line, and no
// shell runs. False when the program cannot be started, and for a path that is not absolute.
bool start(const QString& programFile);

// Tests: the starter is called instead of the process start, for absolute paths only (a recording
// double); an empty function restores the real one.
void setTestStarter(std::function<bool(const QString&)> starter);

} // namespace Process
} // namespace ctl
