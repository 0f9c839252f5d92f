/*
 * Shared helpers for tests that drive the real main window and check what it shows. A test starts
 * with freshState() or openMainWindow(), enters numbers or clicks controls, and then compares
 * texts, a ViewState or the colours read from a screenshot with expected values. The windows,
 * tallies and test doubles are global to the process, so one test's leftovers reach the next
 * unless the reset runs first. ProgressRecorder watches the progress window alongside, from a
 * timer and an application-wide event filter.
 */
#include "tests/TestSupport.h"

#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "mainwindow/Frm_Progressbar.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "platform/Mci.h"
#include "platform/Pacer.h"
#include "platform/Process.h"
#include "platform/Program.h"
#include "platform/Random.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstring>

namespace TestSupport {

namespace {
int endCalls = 0;
}

// Removes the old windows first and only then resets the data and doubles, so that nothing done
// while they close can leave traces in the new state.
void freshState()
{
    ctl::Program::prepare();
    ctl::destroyAllWindows();
    // Deferred deletions normally wait for the event loop. Sending them now ends objects handed to
    // deleteLater() before the next test begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ChanceTallies = ChanceTalliesData{};
    ctl::MsgBox::clearTestState();
    ctl::InputBox::clearTestState();
    ctl::CommonDialog::clearTestState();
    ctl::Random::setTestSource({});
    endCalls = 0;
    // The handler only counts; endCount() returns the number since the last reset.
    ctl::Program::setEndHandler([] { ++endCalls; });
    ctl::setDeliveryInterval(0);
    ctl::Pacer::setFrameInterval(ctl::Pacer::FrameMs);
    // Nothing in a test plays sound or starts another program: no sound device, no program starts.
    ctl::setMciHandler([](const QString&) { return int(ctl::MciNoSoundDevice); });
    ctl::Process::setTestStarter([](const QString&) { return false; });
    ctl::setTimerSource({});
}

int endCount()
{
    return endCalls;
}

Frm_Main& openMainWindow()
{
    // Has to come before Show(), since the reset destroys all windows.
    freshState();
    Frm_Main& fm = Frm_Main::instance();
    fm.Show();
    return fm;
}

void recordCoups(std::initializer_list<int> numbers)
{
    // Calls the click handler directly, in the given order and without mouse events, so it does
    // not check whether a number can be clicked.
    for (int n : numbers)
        Frm_Main::instance().xpLabel_Tableau_Click(n);
}

// Flushes held repaints and handles pending events before grabbing, so that the picture shows the
// latest values. A failed save marks the test as failed but still returns the image.
QImage saveScreenshot(QWidget* widget, const QString& name)
{
    ctl::Pacer::flush();
    QCoreApplication::processEvents();
    const QString path = QDir(TESSIVO_BUILD_DIR).filePath(name);
    const QImage shot = widget->grab().toImage();
    if (!shot.save(path))
        QTest::qFail(qPrintable("the screenshot " + path + " could not be written"), __FILE__, __LINE__);
    return shot;
}

// Takes a point in the control's own coordinates. The shot must show the control's whole window;
// at a pixel ratio of 2, window point (10, 4) is read at (20, 8).
QColor shownPixel(const QImage& shot, const QWidget* control, QPoint at)
{
    return shot.pixelColor(control->mapTo(control->window(), at) * shot.devicePixelRatio());
}

QString shownColours(const QImage& shot, const QWidget* label)
{
    // The colours within the border where no other control covers the label, commonest first.
    const QWidget* window = label->window();
    QHash<QRgb, int> counts;
    for (int y = 1; y < label->height() - 1; ++y) {
        for (int x = 1; x < label->width() - 1; ++x) {
            const QPoint at = label->mapTo(window, QPoint(x, y));
            // Skips points where another child lies on top, whose colours would be counted as the
            // label's.
            if (window->childAt(at) == label)
                ++counts[shot.pixel(at * shot.devicePixelRatio())];
        }
    }
    // Finds the two commonest colours in one pass. With 100 black and 900 white pixels, white ends
    // as first and black as second in either order: a new leader hands its predecessor down. The
    // starting value 0 is fully transparent and has no count in an opaque shot, so the first
    // colour seen replaces it.
    QRgb first = 0, second = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(first)) {
            second = first;
            first = it.key();
        } else if (it.value() > counts.value(second)) {
            second = it.key();
        }
    }
    // A label of a single colour has no second one and reads as "nothing on" that colour.
    return (counts.contains(second) ? QColor(second).name() : QStringLiteral("nothing")) + " on " +
           QColor(first).name();
}

QString colours(QColor text, QColor background)
{
    return text.name() + " on " + background.name();
}

// The index is the number, 0 to 36, so the list lines up with that of numberLooks().
QStringList shownNumbers(const QImage& shot, ctl::XPLabel* const (&labels)[37])
{
    QStringList list;
    for (const ctl::XPLabel* label : labels)
        list << shownColours(shot, label);
    return list;
}

QStringList numberLooks(const QList<int>& inverted)
{
    QStringList list;
    // Inverted numbers swap roles: 3 is normally red on FeltColor, and WhiteColor on red when
    // listed.
    for (int n = 0; n <= 36; ++n)
        list << (inverted.contains(n) ? colours(WhiteColor, numberColour(n)) : colours(numberColour(n), FeltColor));
    return list;
}

QColor shownCell(const QImage& shot, const ctl::Grid& grid, int row, int column)
{
    const QTableView* view = grid.view();
    // Rows and columns count from 1 here and from 0 in the model.
    const QRect cell = view->visualRect(view->model()->index(row - 1, column - 1));
    // visualRect() is relative to the viewport, not the view. The pixel read lies just inside the
    // top right corner: for a cell 50 wide at the origin, (48, 1).
    return shownPixel(shot, view->viewport(), cell.topRight() + QPoint(-1, 1));
}

bool isRed(int n)
{
    static const QSet<int> red{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    return red.contains(n);
}

QColor numberColour(int n)
{
    // Zero is tested first because isRed() returns false for it, which would make it black.
    return n == 0 ? QColor(0x00, 0xFF, 0x00) : isRed(n) ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0x00);
}

QString dataFile(const QString& name)
{
    return QDir(TESSIVO_TEST_DATA).filePath(name);
}

// Picks entry k, counted from 0, with real mouse and key events, so the combo box raises Click as
// for a user. If the list does not open, QFAIL leaves only this function; the caller runs on with
// the test marked as failed.
void chooseFamily(int k)
{
    ctl::XPCombo* combo = Frm_Main::instance().xpCombo[0];
    QTest::mouseClick(combo, Qt::LeftButton);
    QWidget* list = combo->view();
    if (!QTest::qWaitForWindowExposed(list->window()) || QApplication::focusWidget() != list)
        QFAIL("the family list did not open");
    // The list opens on the current entry. Home gives a fixed start, from which k steps down reach
    // entry k.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    for (int i = 0; i < k; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void clickCheckBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    // Clicks the indicator as the style places it. The middle of a wide box can lie beyond its
    // text, where a click does not toggle it.
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
}

// The order is a contract with zeroCounterTexts(): 6 single counters, 3 pairs of K and D, 11 TVS
// and 14 TVP, 37 texts in all. A change to one list needs the same change in the other.
QStringList counterTexts(Frm_Main& fm)
{
    QStringList texts;
    for (auto* l : {fm.XPLabel_N, fm.XPLabel_R, fm.XPLabel_P, fm.XPLabel_I, fm.XPLabel_Ps, fm.XPLabel_M})
        texts << l->Caption();
    for (int k = 1; k <= 3; ++k)
        texts << fm.XPLabel_K[k]->Caption() << fm.XPLabel_D[k]->Caption();
    for (int k = 1; k <= 11; ++k)
        texts << fm.XPLabel_TVS[k]->Caption();
    for (int k = 1; k <= 14; ++k)
        texts << fm.XPLabel_TVP[k]->Caption();
    return texts;
}

QStringList zeroCounterTexts()
{
    QStringList texts{" Noir= 0", " Rouge= 0", " Pair= 0", " Impair= 0", " Passe= 0", " Manque= 0"};
    for (int k = 1; k <= 3; ++k)
        texts << QString(" %1.K= 0").arg(k) << QString(" %1.D= 0").arg(k);
    for (int k = 1; k <= 11; ++k)
        texts << QString(" %1.TVS= 0").arg(k);
    for (int k = 1; k <= 14; ++k)
        texts << QString(" %1.TVP= 0").arg(k);
    return texts;
}

bool ViewState::operator==(const ViewState& other) const
{
    // The tallies are compared as raw bytes, including any padding; a pointer in them would
    // compare by address, not by content.
    return coup == other.coup && plein == other.plein && chance == other.chance && captions == other.captions &&
           colours == other.colours && std::memcmp(&tallies, &other.tallies, sizeof tallies) == 0;
}

ViewState viewState()
{
    Frm_Main& fm = Frm_Main::instance();
    ViewState s;
    s.coup = fm.Coup;
    s.plein = fm.Plein;
    ctl::Grid& grid = fm.ChanceGrid();
    for (int r = 1; r <= grid.RowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= grid.ColumnCount(); ++c)
            cells << grid.Row(r).CellText(c);
        s.chance << cells;
    }
    // findChildren() follows the order of the child objects, so two snapshots match only while the
    // labels are created in the same order.
    for (auto* l : fm.form()->findChildren<ctl::XPLabel*>()) {
        s.captions << l->Caption();
        for (QColor c : {l->forecolor(), l->backcolor(), l->forecolordis(), l->backcolordis()})
            s.colours << c.name();
    }
    s.captions << fm.Label[4]->Caption();
    s.tallies = ChanceTallies;
    return s;
}

ProgressRecorder::ProgressRecorder()
{
    m_clock.start();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { look(false); });
    // An interval of 0 fires whenever the event loop has no other work, so steps are also noticed
    // between paints.
    timer->start(0);
    // On the application object the filter sees events for all widgets, including a progress
    // window created later.
    qApp->installEventFilter(this);
}

bool ProgressRecorder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint || type == QEvent::Show) {
        QWidget* form = Frm_Progressbar::instance().form();
        auto* widget = qobject_cast<QWidget*>(watched);
        // Lets through the form and its children. Shows count for the form alone, while a paint of
        // any child leads to a look. The filter runs before the widget paints, so the status read
        // is the one about to appear.
        if (form && widget && widget->window() == form) {
            if (type == QEvent::Show && widget == form)
                ++timesShown;
            else if (type == QEvent::Paint)
                look(true);
        }
    }
    return false;
}

void ProgressRecorder::look(bool painted)
{
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    if (!pb.Loaded())
        return;
    const QString status = pb.Lbl_Status->Caption();
    // Adds a step only when the status differs from the last one: A, A, B, A gives A, B, A. Value,
    // Max and the rest are those at the first sight of a status; later changes under the same
    // status are not recorded.
    if (status.isEmpty() || (!steps.isEmpty() && steps.last().status == status))
        return;
    steps.append({status, pb.xpProgress->Value(), pb.xpProgress->Max(), pb.xpButton->isEnabled(),
                  Frm_Main::instance().Enabled(), painted, m_clock.elapsed()});
    // Called after the step is stored, so if the callback runs the event loop, a nested look at
    // the same status adds nothing.
    if (onStep)
        onStep(steps.last());
}

QStringList ProgressRecorder::statuses() const
{
    QStringList list;
    for (const Step& step : steps)
        list << step.status;
    return list;
}

} // namespace TestSupport
