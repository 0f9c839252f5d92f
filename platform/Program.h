#pragma once

#include <QString>
#include <functional>

namespace ctl {

// The process-wide services of the runtime: the program's folder and version, and ending at once.
namespace Program {

// Runs the program: writes past the file-size limit fail from the first instruction on, before
// anything can write; then the application is made and prepared, start() opens the first window,
// and the event loop runs until the program ends.
int run(int& argc, char** argv, const std::function<void()>& start);

// Sets the process up as the program runs: the application's name and version, Qt's own texts in
// German whatever the desktop's language, the C library's numbers with a decimal point, the layout
// fonts, assistive technology, and writes past the file-size limit that fail with an error instead
// of ending the process. Called once the QApplication exists; later calls do nothing.
void prepare();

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
