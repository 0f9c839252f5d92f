#include "info/Frm_Info.h"
#include "info/Unterwassereffekt.h"
#include "mainwindow/Frm_Main.h"
#include "platform/Clock.h"
#include "tests/TestSupport.h"

#include <QTest>
#include <QTimer>
#include <cmath>
#include <numbers>

namespace {

constexpr int Cells = 38 * 38;

// A clock the test sets, counting its readings: every frame reads it twice for each cell.
struct TestClock
{
    explicit TestClock(float start = 0) : now(start) {}
    ~TestClock() { ctl::setTimerSource({}); }
    // After the fresh state, which restores the real clock.
    void install()
    {
        ctl::setTimerSource([this] {
            ++readings;
            return now;
        });
    }
    bool framesDrawn(long long frames) const
    {
        return QTest::qWaitFor([&] { return readings >= frames * 2 * Cells; });
    }
    float now;
    long long readings = 0;
};

// Opens the main window and the information window without letting any event through, so that
// the frames are those the test draws.
Frm_Info& shownInfo(TestClock& clock)
{
    TestSupport::openMainWindow();
    clock.install();
    Frm_Info& fi = Frm_Info::instance();
    fi.Show();
    return fi;
}

// Opens the main window, and the information window from its menu.
Frm_Main& infoFromMenu(TestClock& clock)
{
    Frm_Main& fm = TestSupport::openMainWindow();
    clock.install();
    fm.M_Info->trigger();
    return fm;
}

// The drift after one more frame at time t for the column or row index i.
float nextDrift(float drift, float t, int i)
{
    return float(drift + 0.5 * std::sin(double(t) * double(float(i))));
}

int activeFrameTimers(QWidget* form)
{
    int n = 0;
    for (QTimer* timer : form->findChildren<QTimer*>(QStringLiteral("UnderwaterFrames")))
        n += timer->isActive();
    return n;
}

bool sameBlock(const QImage& a, QPoint at, const QImage& b, QPoint from, QSize size)
{
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (a.pixel(at + QPoint(x, y)) != b.pixel(from + QPoint(x, y)))
                return false;
    return true;
}

} // namespace

class TestEffect : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::freshState(); }

    void driftArithmetic_data();
    void driftArithmetic();
    void positionsRoundHalfToEven();
    void homeColumnAndRowStay();
    void gridOfTheIcon();
    void stillWaterCopiesTheIcon();
    void framesFromTheEventLoop();
    void hiddenDrawsNothingAndShownContinues();
    void closedStartsUndistorted();
    void manyActivationsOneAnimation();
};

void TestEffect::gridOfTheIcon()
{
    TestClock clock;
    Frm_Info& fi = shownInfo(clock);
    QCOMPARE(fi.picIcon->ScaleWidth(), 148);
    QCOMPARE(fi.picIcon->ScaleHeight(), 147);
    QCOMPARE(fi.Picture2->image().size(), QSize(148, 148));
    QCOMPARE(WaterGrid.size(), size_t(38)); // 148 / 4 = 37, and 147 / 4 = 36.75 rounds to 37
    for (const auto& column : WaterGrid)
        QCOMPARE(column.size(), size_t(38));
}

// With the time at 0 no sine moves a block: the blocks, clipped at the edges, give the icon back.
void TestEffect::stillWaterCopiesTheIcon()
{
    TestClock clock;
    Frm_Info& fi = shownInfo(clock);
    UnderwaterFrame();
    QCOMPARE(clock.readings, 2 * Cells);
    QCOMPARE(fi.picIcon->image(), fi.Picture2->image().copy(0, 0, 148, 147));
    QCOMPARE(WaterGrid[37][37].BaseX, 148.0f);
    QCOMPARE(WaterGrid[37][37].BaseY, 148.0f);
}

void TestEffect::driftArithmetic_data()
{
    QTest::addColumn<QList<float>>("times");
    QTest::newRow("one frame") << QList<float>{51234.567f};
    QTest::newRow("three frames") << QList<float>{1.25f, 2.5f, 3.75f};
    // At midnight the time of day falls back to 0; the drifts go on from their values.
    QTest::newRow("midnight") << QList<float>{86399.98f, 86399.99f, 0.0f, 0.01f};
}

void TestEffect::driftArithmetic()
{
    QFETCH(QList<float>, times);
    TestClock clock;
    shownInfo(clock);
    std::vector<float> across(38, 0.0f), down(38, 0.0f);
    for (float t : times) {
        clock.now = t;
        UnderwaterFrame();
        for (int i = 0; i < 38; ++i) {
            across[i] = nextDrift(across[i], t, i);
            down[i] = nextDrift(down[i], t, i);
        }
    }
    // A column moves sideways together, a row up and down together.
    for (int x = 0; x < 38; ++x) {
        for (int y = 0; y < 38; ++y) {
            QCOMPARE(WaterGrid[x][y].DriftX, across[x]);
            QCOMPARE(WaterGrid[x][y].DriftY, down[y]);
        }
    }
    QCOMPARE(WaterX, int16_t(37));
    QCOMPARE(WaterY, int16_t(37));
}

// A time of pi/2 moves column 1 by half a pixel a frame: 4.5 lands on 4, 5.5 on 6.
void TestEffect::positionsRoundHalfToEven()
{
    TestClock clock(float(std::numbers::pi / 2));
    Frm_Info& fi = shownInfo(clock);
    const QImage& icon = fi.Picture2->image();
    UnderwaterFrame();
    QCOMPARE(WaterGrid[1][0].DriftX, 0.5f);
    QVERIFY(sameBlock(fi.picIcon->image(), {4, 0}, icon, {4, 0}, {4, 4}));
    UnderwaterFrame();
    QVERIFY(sameBlock(fi.picIcon->image(), {5, 0}, icon, {4, 0}, {3, 4})); // column 2 covers x = 8
    UnderwaterFrame();
    QCOMPARE(WaterGrid[1][0].DriftX, 1.5f);
    QVERIFY(sameBlock(fi.picIcon->image(), {6, 0}, icon, {4, 0}, {2, 4}));
}

// Column 0 never moves sideways and row 0 never up or down, so the top left block stays in place.
void TestEffect::homeColumnAndRowStay()
{
    TestClock clock;
    shownInfo(clock);
    for (int frame = 0; frame < 50; ++frame) {
        clock.now = 40000.0f + 0.37f * float(frame);
        UnderwaterFrame();
    }
    for (int i = 0; i < 38; ++i) {
        QCOMPARE(WaterGrid[0][i].DriftX, 0.0f);
        QCOMPARE(WaterGrid[i][0].DriftY, 0.0f);
    }
    QVERIFY(WaterGrid[1][0].DriftX != 0.0f);
    QVERIFY(WaterGrid[0][1].DriftY != 0.0f);
}

void TestEffect::framesFromTheEventLoop()
{
    TestClock clock(1000.0f);
    Frm_Main& fm = infoFromMenu(clock);
    QVERIFY(clock.framesDrawn(10));
    // The main window stays usable between two frames.
    QTest::mouseClick(fm.xpLabel_Tableau[17], Qt::LeftButton);
    QTRY_COMPARE(fm.Coup, int16_t(1));
}

void TestEffect::hiddenDrawsNothingAndShownContinues()
{
    TestClock clock(1000.0f);
    Frm_Main& fm = infoFromMenu(clock);
    Frm_Info& fi = Frm_Info::instance();
    QVERIFY(clock.framesDrawn(3));
    QTest::mouseClick(fi.cmdOK, Qt::LeftButton);
    QVERIFY(!fi.Visible());
    const long long readings = clock.readings;
    const float drift = WaterGrid[5][5].DriftX;
    QVERIFY(drift != 0.0f);
    QTest::qWait(50);
    UnderwaterFrame();
    QCOMPARE(clock.readings, readings);
    QCOMPARE(activeFrameTimers(fi.form()), 0);

    QWidget* form = fi.form();
    fm.M_Info->trigger();
    QCOMPARE(fi.form(), form); // shown again, not loaded anew
    QCOMPARE(WaterGrid[5][5].DriftX, drift);
    QTRY_VERIFY(clock.readings > readings);
}

void TestEffect::closedStartsUndistorted()
{
    TestClock clock(1000.0f);
    Frm_Main& fm = infoFromMenu(clock);
    QVERIFY(clock.framesDrawn(3));
    QVERIFY(WaterGrid[5][5].DriftX != 0.0f);
    Frm_Info::instance().form()->close();
    QVERIFY(!Frm_Info::instance().Loaded());

    clock.now = 0.0f;
    const long long before = clock.readings;
    fm.M_Info->trigger();
    for (const auto& column : WaterGrid)
        for (const WaterCell& cell : column)
            QVERIFY(cell.DriftX == 0.0f && cell.DriftY == 0.0f);
    QVERIFY(clock.framesDrawn(before / (2 * Cells) + 1));
    Frm_Info& fi = Frm_Info::instance();
    QCOMPARE(fi.picIcon->image(), fi.Picture2->image().copy(0, 0, 148, 147));
}

void TestEffect::manyActivationsOneAnimation()
{
    TestClock clock(1000.0f);
    Frm_Main& fm = infoFromMenu(clock);
    Frm_Info& fi = Frm_Info::instance();
    QTRY_VERIFY(fi.form()->isActiveWindow());
    for (int i = 0; i < 20; ++i) {
        fm.form()->activateWindow();
        QTRY_VERIFY(fm.form()->isActiveWindow());
        fi.form()->activateWindow();
        QTRY_VERIFY(fi.form()->isActiveWindow());
    }
    QCOMPARE(activeFrameTimers(fi.form()), 1);
    const long long readings = clock.readings;
    QTRY_VERIFY(clock.readings > readings);
}

QTEST_MAIN(TestEffect)
#include "tst_effect.moc"
