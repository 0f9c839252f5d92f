#pragma once

#include "evaluation/M_Chancen.h"
#include "mainwindow/Frm_Main.h"

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;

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
// Applies pending repaints, saves a picture of the widget into the build folder and returns it; the
// test fails when the picture cannot be written.
QImage saveScreenshot(QWidget* widget, const QString& name);
// The colour of what a picture of the window shows at the point at of one of its controls.
QColor shownPixel(const QImage& shot, const QWidget* control, QPoint at);
// How a picture of the window shows a label: "text on background", the commonest colour within its
// border where no other control covers it taken for the background, the next one for the text.
QString shownColours(const QImage& shot, const QWidget* label);
// The same form for what a label is meant to show.
QString colours(QColor text, QColor background);
// How a picture of the main window shows the 37 labels of the keypad or the drawn table.
QStringList shownNumbers(const QImage& shot, ctl::XPLabel* const (&labels)[37]);
// What those labels are meant to show: each number in its colour on the cloth, those of inverted in
// white on their colour.
QStringList numberLooks(const QList<int>& inverted);
// The colour that a picture of the window shows in a cell of a grid, inside its top right corner.
QColor shownCell(const QImage& shot, const ctl::Grid& grid, int row, int column);
// The red numbers of the wheel and the colour of number n (zero green, red, black), written out here
// so that a wrong table in the program shows.
bool isRed(int n);
QColor numberColour(int n);
// The most coups the Permanenz holds, written out so that a wrong limit in the program shows.
constexpr int FullPermanenz = 32767;
// A file of tests/data.
QString dataFile(const QString& name);
// Chooses entry k of the family list as a user does: opens the list with a click, goes to the entry
// with the arrow keys and takes it with Enter.
void chooseFamily(int k);
// Clicks a check box on its box.
void clickCheckBox(QCheckBox* box);

// The captions of the counter labels: the even chances, then columns and dozens, six-lines, three-lines.
QStringList counterTexts(Frm_Main& fm);
// What they read for an empty Permanenz, written out.
QStringList zeroCounterTexts();

// What the user sees of the Permanenz and its evaluation, the grid's current row aside: the coup
// state, every cell text of the chance view, the captions and colours of every label, the tallies.
struct ViewState
{
    int coup = 0, plein = 0;
    QList<QStringList> chance;
    QStringList captions;
    QStringList colours;
    ChanceTalliesData tallies;
    bool operator==(const ViewState& other) const;
};
ViewState viewState();

// Watches the progress window and keeps each new status line with the bar's value and maximum: while
// a run delivers events (after every step, since freshState() lets DoEvents deliver each time), and
// whenever the window is painted (a run without event delivery paints it itself; after every step
// once a test has set the pacer's frame interval to 0).
class ProgressRecorder : public QObject
{
public:
    ProgressRecorder();
    struct Step
    {
        QString status;
        float value, max;
        bool cancelEnabled;
        bool mainEnabled; // the main window takes input
        bool painted;     // seen while the window was painted
        qint64 ms;        // since the recorder began
    };
    QList<Step> steps;
    int timesShown = 0; // how often the window was shown
    // Called with each new step, from inside the run.
    std::function<void(const Step&)> onStep;
    QStringList statuses() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void look(bool painted);
    QElapsedTimer m_clock;
};

} // namespace TestSupport
