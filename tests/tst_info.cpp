#include "info/Frm_Info.h"
#include "info/Sound.h"
#include "info/Unterwassereffekt.h"
#include "mainwindow/Frm_Main.h"
#include "mainwindow/Frm_Progressbar.h"
#include "platform/Clock.h"
#include "platform/Program.h"
#include "tests/InfoSupport.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

constexpr QImage::Format rgb = QImage::Format_RGB32;

// The picture that a window's icon gives at its own size, by its key in Qt's pixmap cache.
qint64 iconPicture(QWidget* window)
{
    const QIcon icon = window->windowIcon();
    return icon.pixmap(icon.availableSizes().value(0)).cacheKey();
}

QImage withoutBox(QImage image, QRect box)
{
    QPainter(&image).fillRect(box, Qt::black);
    return image;
}

} // namespace

class TestInfo : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::freshState(); }

    void layout();
    void focusAndTab();
    void keysActAsOK_data();
    void keysActAsOK();
    void shutDownWhileTunePlays_data();
    void shutDownWhileTunePlays();
    void reopenedAfterCloseBox();
    void screenshot();
};

void TestInfo::layout()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    fm.M_Info->trigger();
    Frm_Info& fi = Frm_Info::instance();
    QWidget* form = fi.form();
    QVERIFY(fi.Visible());
    QCOMPARE(form->size(), QSize(425, 286));
    QCOMPARE(form->minimumSize(), form->maximumSize()); // not sizable
    QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!form->windowIcon().isNull());
    QCOMPARE(form->windowHandle()->transientParent(), fm.form()->windowHandle()); // owned: not in the taskbar
    QVERIFY(fm.Enabled()); // modeless: the main window stays usable

    const struct
    {
        QWidget* control;
        QRect box;
    } boxes[] = {
        {fi.picIcon, {8, 8, 152, 151}},      {fi.cmdOK, {320, 175, 98, 23}},
        {fi.cmdSysInfo, {320, 204, 97, 23}}, {fi.lblTitle, {168, 8, 257, 44}},
        {fi.lblVersion, {168, 72, 185, 15}}, {fi.lblDisclaimer[1], {128, 272, 298, 24}},
        {fi.Image1, {8, 160, 415, 125}},
    };
    for (const auto& b : boxes)
        QCOMPARE(b.control->geometry(), b.box);
    QVERIFY(!fi.Picture2->isVisible());
    QCOMPARE(fi.Picture2->pos(), QPoint(8, 8));

    QCOMPARE(fi.lblVersion->Caption(), "1.0.0");
    for (ctl::Label* l : {fi.lblTitle, fi.lblVersion}) {
        QCOMPARE(l->forecolor(), QColor(0x00, 0x00, 0xFF));
        QVERIFY(l->font().bold());
    }
    QVERIFY(!fi.lblDisclaimer[1]->Caption().isEmpty());
    QCOMPARE(fi.Image1->picture().size(), QSize(663, 261));
    // The main window's layout texts stay as they are.
    QCOMPARE(fm.form()->windowTitle(), "Korvelles Tessivo Beta 0.1");
}

void TestInfo::focusAndTab()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    fm.M_Info->trigger();
    Frm_Info& fi = Frm_Info::instance();
    QTRY_COMPARE(QApplication::focusWidget(), fi.cmdOK);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fi.cmdSysInfo);
    // "&Info" again, from the main window, brings the open window back to the front.
    fm.form()->activateWindow();
    QTRY_VERIFY(fm.form()->isActiveWindow());
    fm.M_Info->trigger();
    QTRY_VERIFY(fi.form()->isActiveWindow());
}

void TestInfo::keysActAsOK_data()
{
    QTest::addColumn<bool>("onSysInfo");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ok");
    QTest::newRow("Enter") << false << int(Qt::Key_Return) << true;
    QTest::newRow("Enter of the keypad") << false << int(Qt::Key_Enter) << true;
    QTest::newRow("Esc") << false << int(Qt::Key_Escape) << true;
    QTest::newRow("Esc on System-Info") << true << int(Qt::Key_Escape) << true;
    // Enter presses the command button that has the focus.
    QTest::newRow("Enter on System-Info") << true << int(Qt::Key_Return) << false;
}

void TestInfo::keysActAsOK()
{
    QFETCH(bool, onSysInfo);
    QFETCH(int, key);
    QFETCH(bool, ok);
    Frm_Main& fm = TestSupport::openMainWindow();
    InfoSupport::MciRecorder mci;
    fm.M_Info->trigger();
    Frm_Info& fi = Frm_Info::instance();
    QTRY_COMPARE(QApplication::focusWidget(), fi.cmdOK);
    if (onSysInfo)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ctl::MsgBox::setNextAnswer(ctl::vbOK);
    mci.commands.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(fi.Visible(), !ok);
    QCOMPARE(mci.commands, ok ? QStringList{"stop TempMCI"} : QStringList{});
    QCOMPARE(ctl::MsgBox::shown().size(), size_t(ok ? 0 : 1)); // no system information program here
    QVERIFY(fi.Loaded());
}

void TestInfo::shutDownWhileTunePlays_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("close box") << false;
    QTest::newRow("Beenden") << true;
}

void TestInfo::shutDownWhileTunePlays()
{
    QFETCH(bool, byMenu);
    Frm_Main& fm = TestSupport::openMainWindow();
    InfoSupport::MciRecorder mci;
    // As "&Info" does, with the tune the build made.
    OpenMedia(InfoSupport::builtTune(), 0);
    PlayMedia(0);
    Frm_Info::instance().Show();
    QVERIFY(mci.tune());
    QVERIFY(mci.tune()->render(1000));
    Frm_Progressbar::instance().Load();
    QElapsedTimer timer;
    timer.start();
    if (byMenu)
        fm.M_Beenden->trigger();
    else
        fm.form()->close();
    QCOMPARE(TestSupport::endCount(), 1);
    QVERIFY(timer.elapsed() < 1000); // nothing waits on the tune
    QVERIFY(!Frm_Info::instance().Loaded());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QVERIFY(!fm.Loaded());
    QVERIFY(!mci.commands.contains("stop TempMCI"));
}

// Closed by its close box the window is unloaded and built anew at the next "&Info". Its icon stays the
// program's: the window system takes each new window's icon pictures, which Qt keeps in its pixmap
// cache by picture, so an icon loaded afresh would add one to that cache at every opening.
void TestInfo::reopenedAfterCloseBox()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    const qint64 programIcon = iconPicture(fm.form());
    QVERIFY(programIcon != 0);
    for (int opening = 0; opening < 3; ++opening) {
        fm.M_Info->trigger();
        QPointer<QWidget> form = Frm_Info::instance().form();
        QVERIFY(form && form->isVisible());
        QCOMPARE(iconPicture(form), programIcon);
        form->close();
        QVERIFY(!Frm_Info::instance().Loaded());
        QTRY_VERIFY(!form);
    }
}

// The window as it shows the icon in still water, then after a few frames of ripples.
void TestInfo::screenshot()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    // The frames that the window's own timer draws read this clock as well.
    auto t = std::make_shared<float>(0.0f);
    ctl::setTimerSource([t] { return *t; });
    fm.M_Info->trigger();
    Frm_Info& fi = Frm_Info::instance();
    QVERIFY(QTest::qWaitForWindowExposed(fi.form()));
    QTRY_VERIFY(fi.form()->isActiveWindow());
    UnderwaterFrame();
    const QImage still = TestSupport::saveScreenshot(fi.form(), "screenshot-info.png").convertToFormat(rgb);
    // The inner area of picIcon in the picture shows the icon.
    const QRect box(fi.picIcon->mapTo(fi.form(), fi.picIcon->contentsRect().topLeft()),
                    fi.picIcon->contentsRect().size());
    const QImage icon = fi.Picture2->image().copy(QRect(QPoint(0, 0), box.size())).convertToFormat(rgb);
    QCOMPARE(still.copy(box), icon);

    // A mark in the source's top left block shows where the frames put that block.
    QImage marked = fi.Picture2->image();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            marked.setPixelColor(x, y, QColor(0xFF, 0x40 * x, 0x40 * y));
    fi.Picture2->setPicture(marked);
    *t = 43200.0f;
    for (int i = 0; i < 40; ++i, *t += 0.05f)
        UnderwaterFrame();
    const QImage ripples = TestSupport::saveScreenshot(fi.form(), "screenshot-info-ripples.png").convertToFormat(rgb);
    ctl::setTimerSource({});
    const QImage rippled = ripples.copy(box);
    int moved = 0;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            moved += rippled.pixel(x, y) != icon.pixel(x, y);
    QVERIFY2(moved > box.width() * box.height() / 4, qPrintable(QString("%1 pixels moved").arg(moved)));
    QCOMPARE(rippled.copy(0, 0, 4, 4), marked.copy(0, 0, 4, 4).convertToFormat(rgb)); // the top left block stays
    // Nothing but the icon moves.
    QCOMPARE(withoutBox(ripples, box), withoutBox(still, box));
}

QTEST_MAIN(TestInfo)
#include "tst_info.moc"
