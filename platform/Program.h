#pragma once

#include <QString>
#include <functional>

namespace ctl {

// The process-wide services of the runtime: the program's folder and version, and ending at once.
namespace Program {

QString folder();
int versionMajor();
int versionMinor();
int versionRevision();

// Ends the process at once: no further event of any window runs.
void end();

// Tests replace the ending: the handler runs instead of ending the process, and end() returns.
void setEndHandler(std::function<void()> handler);

} // namespace Program
} // namespace ctl
