#pragma once

#include "mainwindow/Frm_Main.h"

#include <QString>
#include <QWidget>

// What every test of the program needs: a fresh program state, the main window, screenshots.
namespace TestSupport {

// Forgets every window instance, the tallies and the queued answers of the boxes and dialogs,
// restores the random source, and replaces the program's ending by a counter.
void freshState();
// How often the program would have ended since freshState().
int endCount();
// Fresh state, then the main window loaded and shown.
Frm_Main& openMainWindow();
// Records n through the coup road, as a keypad click does.
void recordCoups(std::initializer_list<int> numbers);
// Applies pending repaints and saves a picture of the widget into the build folder.
QString saveScreenshot(QWidget* widget, const QString& name);
// A file of tests/data.
QString dataFile(const QString& name);

// Watches the progress window while a run delivers events (after every step, since freshState()
// lets DoEvents deliver each time) and keeps each new status line with the bar's value and maximum.
class ProgressRecorder : public QObject
{
public:
    ProgressRecorder();
    struct Step
    {
        QString status;
        float value, max;
        bool cancelEnabled;
    };
    QList<Step> steps;
    QStringList statuses() const;

private:
    void look();
};

} // namespace TestSupport
