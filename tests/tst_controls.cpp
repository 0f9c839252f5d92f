/*
 * Runs the controls of the ctl namespace under Qt Test and checks them by what can be observed:
 * values read back, grabbed pixels, emitted signals, counted paints and the answers of the
 * accessibility interface. A slot whose name ends in _data fills a table, and the slot of the same
 * name without the ending runs once per row and fetches its columns. The tests share no widgets,
 * but they do share the process-wide accessibility setup done first and the Pacer, which holds
 * back label updates until a frame. A test that looks at such an update must therefore flush the
 * Pacer before it compares.
 */
#include "platform/Accessibility.h"
#include "platform/Fonts.h"
#include "platform/Intrinsics.h"
#include "platform/Pacer.h"
#include "platform/XPControls.h"
#include "platform/XPLabel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QFontInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using ctl::XPLabel;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The counter starts with the moment of construction, so create it after the widget's first
    // paints are done. As a local declared after the watched window it is also destroyed first,
    // and Qt then drops the filter by itself.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event go on to the widget, so counting does not stop it from painting.
        return false;
    }
};

// Brings a widget to rest: afterwards, held-back changes are applied and the paints they asked for
// are delivered. The flush has to come first, because a repaint it requests is only queued and
// needs the event loop to reach the widget.
void settle()
{
    ctl::Pacer::flush();
    QCoreApplication::processEvents();
}

// Writes the n-th of two distinct values of one setting.
using LabelSetter = void (*)(XPLabel&, int n);

} // namespace

// Lets a function pointer travel as a column of test data through addColumn and QFETCH. The macro
// specialises a template of Qt's, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LabelSetter)

class TestControls : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the others. The accessible tests at the end depend on
    // it, since they query interfaces without installing anything themselves.
    void initTestCase() { ctl::installAccessibility(); }

    void labelReadsBack();
    void labelStateFallback();
    void labelRepaintsOnlyOnChange_data();
    void labelRepaintsOnlyOnChange();
    void labelCaptionalign_data();
    void labelCaptionalign();
    void labelClick_data();
    void labelClick();

    void comboClick_data();
    void comboClick();
    void progressFraction_data();
    void progressFraction();

    void textBoxKeyCode_data();
    void textBoxKeyCode();
    void textBoxFilter();
    void textBoxEnterReachesHandlerFirst();

    void buttonClick_data();
    void buttonClick();

    void labelAutoSize();
    void lineGeometry();
    void lineInWindowTextColour();
    void layoutFontIsCondensed();

    void accessibleLabel_data();
    void accessibleLabel();
    void accessibleCaptionsAndValue();
    void accessibleInputControls();
};

void TestControls::labelReadsBack()
{
    // The four colours differ from one another, so a setter that wrote into a neighbour's field
    // would show up.
    XPLabel label;
    label.setCaption(QStringLiteral("17"));
    label.setForecolor(Qt::red);
    label.setBackcolor(Qt::green);
    label.setForecolordis(Qt::blue);
    label.setBackcolordis(Qt::yellow);
    QCOMPARE(label.Caption(), QStringLiteral("17"));
    QCOMPARE(label.forecolor(), QColor(Qt::red));
    QCOMPARE(label.backcolor(), QColor(Qt::green));
    QCOMPARE(label.forecolordis(), QColor(Qt::blue));
    QCOMPARE(label.backcolordis(), QColor(Qt::yellow));

    // The state follows the call at once, without a frame or an event in between.
    label.setEnabledState(false);
    QCOMPARE(label.currentState(), XPLabel::Disabled);
    label.setEnabledState(true);
    QCOMPARE(label.currentState(), XPLabel::Normal);
}

// A state without a font or colour of its own takes that of Normal. The fallback works per
// property: Over gets its own background here but still borrows its text colour and font.
void TestControls::labelStateFallback()
{
    XPLabel label;
    // An unusual family, size and weight, so that a fallback to the application's default font
    // could not pass for this one.
    const QFont normal = QFont(QStringLiteral("Serif"), 14, QFont::Bold);
    label.setStateFont(XPLabel::Normal, normal);
    label.setForecolor(Qt::darkRed);
    label.setBackcolor(Qt::cyan);
    // The invalid QColor() stands for "not set", so only the background of Over is given.
    label.setStateColors(XPLabel::Over, QColor(), Qt::magenta);

    QCOMPARE(label.stateFont(XPLabel::Down), normal);
    QCOMPARE(label.stateFont(XPLabel::Over), normal);
    QCOMPARE(label.foreColor(XPLabel::Over), QColor(Qt::darkRed));
    QCOMPARE(label.backColor(XPLabel::Over), QColor(Qt::magenta));
    QCOMPARE(label.foreColor(XPLabel::Down), QColor(Qt::darkRed));
    // The disabled colours fall back too: nothing set them, so the background is the cyan of
    // Normal.
    QCOMPARE(label.backcolordis(), QColor(Qt::cyan));
}

// Each row wraps one setter so that n = 0 and n = 1 give different values, for example 8 and 9
// points for the font. The lambdas capture nothing, which is what allows the conversion to a plain
// function pointer. The disabled colours are listed as well, although the label is never disabled
// here: changing them counts as a change like the others.
void TestControls::labelRepaintsOnlyOnChange_data()
{
    QTest::addColumn<LabelSetter>("set");
    QTest::newRow("caption") << LabelSetter([](XPLabel& l, int n) { l.setCaption(QString::number(n)); });
    QTest::newRow("forecolor") << LabelSetter([](XPLabel& l, int n) { l.setForecolor(n ? Qt::red : Qt::blue); });
    QTest::newRow("backcolor") << LabelSetter([](XPLabel& l, int n) { l.setBackcolor(n ? Qt::red : Qt::blue); });
    QTest::newRow("forecolordis") << LabelSetter([](XPLabel& l, int n) { l.setForecolordis(n ? Qt::red : Qt::blue); });
    QTest::newRow("backcolordis") << LabelSetter([](XPLabel& l, int n) { l.setBackcolordis(n ? Qt::red : Qt::blue); });
    QTest::newRow("gradient") << LabelSetter(
        [](XPLabel& l, int n) { l.setGradient(XPLabel::Normal, n ? Qt::red : Qt::blue, Qt::white); });
    QTest::newRow("labelstyle") << LabelSetter([](XPLabel& l, int n) { l.setLabelstyle(n); });
    QTest::newRow("borderstyle") << LabelSetter([](XPLabel& l, int n) { l.setBorderstyle(n); });
    QTest::newRow("captionalign") << LabelSetter([](XPLabel& l, int n) { l.setCaptionalign(n); });
    QTest::newRow("wordwrap") << LabelSetter([](XPLabel& l, int n) { l.setWordwrap(n != 0); });
    QTest::newRow("font") << LabelSetter(
        [](XPLabel& l, int n) { l.setStateFont(XPLabel::Normal, QFont(QStringLiteral("Sans"), 8 + n)); });
}

// Checks two rules for a setter: writing the value already held causes no paint, and several
// changes before a frame end in a single paint.
void TestControls::labelRepaintsOnlyOnChange()
{
    QFETCH(LabelSetter, set);
    QWidget window;
    window.resize(100, 60);
    auto* label = new XPLabel(&window);
    label->setGeometry(10, 10, 40, 30);
    set(*label, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle();

    // Installed only now, since value 0 was set before showing and the paints caused by the
    // exposure have been delivered by settle(). From here on a paint can only stem from the writes
    // below.
    PaintCounter paints(label);
    set(*label, 0);
    set(*label, 0);
    settle();
    // Two writes of the held value, followed by a full frame, must leave the label unpainted.
    QCOMPARE(paints.count, 0);

    set(*label, 1);
    set(*label, 0);
    set(*label, 1);
    QCOMPARE(paints.count, 0); // nothing before the frame
    // The three changes 1, 0, 1 end on a value other than the painted 0, so a paint is due, and
    // the frame merges them into one.
    settle();
    QCOMPARE(paints.count, 1);
}

// The codes run row by row through a 3 by 3 grid, so code = 3 * row + column, and the expected
// corner is (column - 1, row - 1). Code 5, for instance, is row 1, column 2, hence (1, 0).
void TestControls::labelCaptionalign_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QPoint>("corner"); // -1/0/1 for left/centre/right, top/middle/bottom
    QTest::newRow("top-left") << 0 << QPoint(-1, -1);
    QTest::newRow("top-centre") << 1 << QPoint(0, -1);
    QTest::newRow("top-right") << 2 << QPoint(1, -1);
    QTest::newRow("middle-left") << 3 << QPoint(-1, 0);
    QTest::newRow("middle-centre") << 4 << QPoint(0, 0);
    QTest::newRow("middle-right") << 5 << QPoint(1, 0);
    QTest::newRow("bottom-left") << 6 << QPoint(-1, 1);
    QTest::newRow("bottom-centre") << 7 << QPoint(0, 1);
    QTest::newRow("bottom-right") << 8 << QPoint(1, 1);
}

// Finds the alignment from the picture alone: it draws a short black caption on white, takes the
// bounding box of the dark pixels and asks which edges that box lies close to.
void TestControls::labelCaptionalign()
{
    QFETCH(int, code);
    QFETCH(QPoint, corner);
    XPLabel label;
    label.resize(90, 60);
    label.setBackcolor(Qt::white);
    label.setForecolor(Qt::black);
    label.setStateFont(XPLabel::Normal, QFont(QStringLiteral("Sans"), 10, QFont::Bold));
    label.setCaptionalign(code);
    label.setCaption(QStringLiteral("XX"));
    const QImage image = label.grab().toImage();

    // Grows to the smallest rectangle holding the pixels darker than mid-grey. The paler pixels of
    // smoothed glyph edges are left out.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    // Needed before the comparison: an empty QRect has left 0 and right -1, which side() would
    // report as -1 in both directions, so a blank label would pass as top-left.
    QVERIFY(!ink.isEmpty());
    // Reduces one axis to -1, 0 or 1 by the free space before and after the ink. "Near" means less
    // than an eighth of the size, which is 11 pixels of 90 across and 7 of 60 down. Ink from 30 to
    // 58 in a width of 90 leaves 30 before and 31 after, so it counts as centred.
    const auto side = [](int lo, int hi, int size) {
        const int before = lo, after = size - 1 - hi;
        return before < size / 8 ? -1 : after < size / 8 ? 1 : 0;
    };
    QCOMPARE(QPoint(side(ink.left(), ink.right(), image.width()), side(ink.top(), ink.bottom(), image.height())),
             corner);
}

void TestControls::labelClick_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("clicks");
    QTest::newRow("enabled") << true << true << 1;
    QTest::newRow("disabled") << false << true << 0;
    QTest::newRow("released outside") << true << false << 0;
}

void TestControls::labelClick()
{
    QFETCH(bool, enabled);
    QFETCH(bool, releaseInside);
    QFETCH(int, clicks);
    XPLabel label;
    label.resize(40, 30);
    label.setEnabledState(enabled);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // Created after the label is shown and right before the press, so it records only what the two
    // mouse events cause.
    QSignalSpy spy(&label, &XPLabel::Click);

    if (!enabled) { // the events go on to the parent
        // A disabled label does not accept the press or the release, and Qt Test warns about each.
        // One call covers one message, hence two calls, and an announced message that never comes
        // fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not accepted")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not accepted")));
    }
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(20, 15));
    QCOMPARE(label.currentState(), enabled ? XPLabel::Down : XPLabel::Disabled);
    // The release is sent to the label itself even at x = 60, beyond its width of 40. It therefore
    // learns of the release but must not count it as a click.
    QTest::mouseRelease(&label, Qt::LeftButton, {}, releaseInside ? QPoint(20, 15) : QPoint(60, 15));
    QCOMPARE(spy.count(), clicks);
    // Only leaving Down is required. Whether the label is then Over or Normal can depend on where
    // the pointer is.
    QVERIFY(label.currentState() != XPLabel::Down);
}

// Click is expected for a write to ListIndex even when the index is already 1, unlike Qt's own
// currentIndexChanged, which stays silent without a change.
void TestControls::comboClick_data()
{
    QTest::addColumn<bool>("byUser");
    QTest::addColumn<int>("from");
    QTest::newRow("ListIndex written") << false << 0;
    QTest::newRow("ListIndex rewritten") << false << 1;
    QTest::newRow("user choice") << true << 0;
}

void TestControls::comboClick()
{
    QFETCH(bool, byUser);
    QFETCH(int, from);
    ctl::XPCombo combo;
    for (const char* item : {"eins", "zwei", "drei"})
        combo.AddItem(QString::fromLatin1(item));
    // Sets the starting point before the spy exists, so a signal caused by filling the list or by
    // this call is not counted.
    combo.setCurrentIndex(from);
    QSignalSpy spy(&combo, &ctl::XPCombo::Click);

    if (byUser)
        QTest::keyClick(&combo, Qt::Key_Down);
    else
        combo.setListIndex(1);
    QCOMPARE(combo.ListIndex(), 1);
    QCOMPARE(spy.count(), 1);
}

// The fraction stays within 0 to 1: 25 of 10 gives 1, and -3 of 10 gives 0. A maximum of zero or
// less gives 0 whatever the value, so -5 of -10 is not taken as a half.
void TestControls::progressFraction_data()
{
    QTest::addColumn<float>("max");
    QTest::addColumn<float>("value");
    QTest::addColumn<double>("fraction");
    QTest::newRow("half") << 200.f << 100.f << 0.5;
    QTest::newRow("no max") << 0.f << 5.f << 0.0;
    QTest::newRow("negative max") << -10.f << -5.f << 0.0;
    QTest::newRow("over max") << 10.f << 25.f << 1.0;
    QTest::newRow("below zero") << 10.f << -3.f << 0.0;
}

void TestControls::progressFraction()
{
    QFETCH(float, max);
    QFETCH(float, value);
    QFETCH(double, fraction);
    ctl::XPProgress bar;
    bar.setMax(max);
    bar.setValue(value);
    QCOMPARE(bar.fraction(), fraction);
    // The track, two pixels inside the frame, is filled from the left by that share.
    bar.resize(100, 14);
    const QImage image = bar.grab().toImage();
    // Turns the middle pixel row of the track into text, with '.' for white and '#' for other
    // colours, so a failure shows the bar at a glance. Columns 2 to 97 are the 96 pixels inside
    // the frame.
    QString shown;
    for (int x = 2; x < 98; ++x)
        shown += image.pixelColor(x, 7) == Qt::white ? '.' : '#';
    // For the fraction 0.5 this gives 48 columns, so x = 2 to 49 must be filled and the rest
    // white.
    const int filled = qRound(96 * fraction);
    QCOMPARE(shown, QString(filled, '#') + QString(96 - filled, '.'));
}

// Keys that stand for a character reach the handler as its code, with 8 for backspace and 13 for
// both Return and the keypad's Enter. An arrow key has no such code and bypasses the handler.
void TestControls::textBoxKeyCode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code"); // -1: the handler is not asked
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << int('a');
    QTest::newRow("digit") << int(Qt::Key_7) << 0 << int('7');
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << 8;
    QTest::newRow("return") << int(Qt::Key_Return) << 0 << 13;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
    QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << -1;
}

void TestControls::textBoxKeyCode()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    ctl::TextBox box;
    QList<int> seen;
    box.setKeyPressHandler([&](int& k) { seen << k; });
    QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Comparing whole lists also checks the count: one key press must call the handler exactly
    // once, and not at all for the row with -1.
    QCOMPARE(seen, code < 0 ? QList<int>() : QList<int>{code});
}

void TestControls::textBoxFilter()
{
    ctl::TextBox box;
    // The handler decides by writing to its argument: 0 swallows the key, another code replaces
    // the typed character, and an untouched value lets the key through.
    box.setKeyPressHandler([](int& k) {
        if (QChar(k).isLetter())
            k = 0;
        else if (k == '+')
            k = '-';
    });
    QTest::keyClicks(&box, QStringLiteral("a1b2+"));
    QCOMPARE(box.text(), QStringLiteral("12-"));
    // Backspace passes through the same handler as code 8, which is neither a letter nor '+', so
    // it stays unchanged and deletes the '-'.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("12"));
    QTest::keyClick(&box, Qt::Key_Left); // no character: straight to the box
    QCOMPARE(box.cursorPosition(), 1);
}

// The handler sees Return before the box acts on it, so it can still stop returnPressed by setting
// the code to 0.
void TestControls::textBoxEnterReachesHandlerFirst()
{
    ctl::TextBox box;
    QStringList order;
    box.setKeyPressHandler([&](int& k) {
        if (k == 13)
            order << QStringLiteral("handler");
    });
    connect(&box, &QLineEdit::returnPressed, [&] { order << QStringLiteral("box"); });
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(order, (QStringList{QStringLiteral("handler"), QStringLiteral("box")}));

    order.clear();
    // Replaces the first handler, which no longer runs. From here only returnPressed could write
    // to the list, so an empty list proves that the signal was held back.
    box.setKeyPressHandler([&](int& k) { k = 0; });
    QTest::keyClick(&box, Qt::Key_Return);
    QVERIFY(order.isEmpty());
}

void TestControls::buttonClick_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("accessKey");
    QTest::addColumn<int>("clicks");
    QTest::newRow("access key") << true << true << 1;
    QTest::newRow("mouse") << true << false << 1;
    QTest::newRow("disabled, access key") << false << true << 0;
    QTest::newRow("disabled, mouse") << false << false << 0;
}

void TestControls::buttonClick()
{
    QFETCH(bool, enabled);
    QFETCH(bool, accessKey);
    QFETCH(int, clicks);
    QWidget window;
    window.resize(200, 60);
    auto* button = new ctl::XPButton(&window);
    button->setText(QStringLiteral("&Start"));
    button->setGeometry(10, 10, 90, 25);
    button->setEnabled(enabled);
    window.show();
    window.activateWindow();
    // An access key is a shortcut, and Qt delivers those only to the active window, so being
    // exposed would not be enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy spy(button, &ctl::XPButton::Click);

    // The key goes to the window, not to the button: Alt+S has to find the button by the '&' in
    // its text.
    if (accessKey)
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    else
        QTest::mouseClick(button, Qt::LeftButton);
    if (clicks)
        QTRY_COMPARE(spy.count(), clicks); // the access key clicks after a short press animation
    else
        QTest::qWait(250);
    QCOMPARE(spy.count(), clicks);
}

void TestControls::labelAutoSize()
{
    ctl::Label label;
    label.setLabelFont(QFont(QStringLiteral("Sans"), 9));
    label.resize(5, 5);
    label.setCaption(QStringLiteral("Coups: 12"));
    // Without auto-size a caption leaves the size alone, even if it does not fit.
    QCOMPARE(label.size(), QSize(5, 5));
    label.setAutoSize(true);
    // Switching auto-size on fits the label at once, so no flush is needed before this comparison,
    // in contrast to the caption change below.
    QCOMPARE(label.size(), label.fontMetrics().size(0, QStringLiteral("Coups: 12")));
    // A new caption is fitted with the next frame, not at every change.
    label.setCaption(QStringLiteral("Coups: 12345"));
    // The flush alone is enough, since the size is read directly and no paint has to be delivered.
    ctl::Pacer::flush();
    QCOMPARE(label.size(), label.fontMetrics().size(0, QStringLiteral("Coups: 12345")));
}

void TestControls::lineGeometry()
{
    QWidget container;
    // From (30, 45) to (150, 45) pixels, 3 pixels wide.
    ctl::Line line(&container, 450, 675, 2250, 675, 3);
    // The end points are given in units of 15 to the pixel (450 / 15 = 30, 2250 / 15 = 150), the
    // width in pixels. The widget reaches two pixels past the end points on each side, so it spans
    // x 28 to 152 and y 43 to 47, which leaves room for the thickness and the caps.
    QCOMPARE(line.geometry(), QRect(QPoint(28, 43), QPoint(152, 47)));
    line.setBorderColor(Qt::red);
    const QImage image = line.grab().toImage();
    // The points below are in the container's coordinates, while the image starts at the widget's
    // corner: (30, 44) becomes (2, 1).
    const QPoint origin = line.pos();
    QCOMPARE(image.pixelColor(QPoint(30, 44) - origin), QColor(Qt::red)); // the square cap covers the end
    QCOMPARE(image.pixelColor(QPoint(150, 46) - origin), QColor(Qt::red));
    // The stroke fills rows 44 to 46, so row 43 stays free, as does column 152 beyond the right
    // cap.
    QVERIFY(image.pixelColor(QPoint(90, 43) - origin) != QColor(Qt::red));
    QVERIFY(image.pixelColor(QPoint(152, 45) - origin) != QColor(Qt::red));
}

// A line given no border colour draws in the WindowText colour that it takes over from its
// container's palette.
void TestControls::lineInWindowTextColour()
{
    QWidget container;
    QPalette palette = container.palette();
    palette.setColor(QPalette::WindowText, QColor(0x12, 0x34, 0x56));
    container.setPalette(palette);
    ctl::Line line(&container, 450, 675, 2250, 675, 3);
    QCOMPARE(line.grab().toImage().pixelColor(QPoint(90, 45) - line.pos()), QColor(0x12, 0x34, 0x56));
}

void TestControls::layoutFontIsCondensed()
{
    // QFontInfo tells which font the system actually matched, where QFont would merely repeat the
    // request. The test therefore also fails if the condensed family cannot be found.
    const QFontInfo info(ctl::layoutFont(8.25, true));
    QCOMPARE(info.family(), "DejaVu Sans Condensed");
    QVERIFY(info.bold());
}

// A clickable label is announced as a button even while disabled, but the press action goes away.
// The clicks column serves twice: as the expected number of signals, and, when above 0, as the
// sign that the action is offered.
void TestControls::accessibleLabel_data()
{
    QTest::addColumn<bool>("clickable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("clicks");
    QTest::newRow("key") << true << true << int(QAccessible::Button) << 1;
    QTest::newRow("disabled key") << true << false << int(QAccessible::Button) << 0;
    QTest::newRow("caption") << false << true << int(QAccessible::StaticText) << 0;
}

void TestControls::accessibleLabel()
{
    QFETCH(bool, clickable);
    QFETCH(bool, enabled);
    QFETCH(int, role);
    QFETCH(int, clicks);
    XPLabel label;
    label.setClickable(clickable);
    label.setEnabledState(enabled);
    label.setCaption(QStringLiteral("17"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("17"));
    // The interface obtained earlier must report the new caption, so the name has to be read from
    // the label at each request and not kept from the first.
    label.setCaption(QStringLiteral("Zero"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Zero"));

    QSignalSpy spy(&label, &XPLabel::Click);
    QAccessibleActionInterface* actions = iface->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()), clicks > 0);
    // Requested even where the action is not offered, because a client may call it regardless. The
    // label must then emit nothing.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(spy.count(), clicks);
}

void TestControls::accessibleCaptionsAndValue()
{
    ctl::Label label;
    label.setCaption(QStringLiteral("Coups: 3"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), int(QAccessible::StaticText));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Coups: 3"));

    ctl::XPProgress bar;
    bar.setMax(40);
    bar.setValue(10);
    iface = QAccessible::queryAccessibleInterface(&bar);
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), int(QAccessible::ProgressBar));
    // The spoken text is a phrase with value and maximum, while the value interface gives the same
    // two as plain numbers.
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("10 von 40"));
    QVERIFY(iface->valueInterface());
    QCOMPARE(iface->valueInterface()->currentValue().toDouble(), 10.0);
    QCOMPARE(iface->valueInterface()->maximumValue().toDouble(), 40.0);
}

// A screen reader reads and works a button, a check box, a text box and the list as Qt's own.
void TestControls::accessibleInputControls()
{
    QWidget window;
    auto* button = new ctl::XPButton(&window);
    button->setText("&Speichern");
    auto* check = new ctl::CheckBox(&window);
    check->setText("Gitter an");
    auto* box = new ctl::TextBox(&window);
    // The digits-only handler is there to show that text entered through the accessibility
    // interface passes the same filter as typed keys.
    box->setKeyPressHandler([](int& key) {
        if (key < '0' || key > '9')
            key = 0;
    });
    auto* list = new ctl::XPCombo(&window);
    list->AddItem("Noir/Rouge");
    list->AddItem("Kolonnen");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(iface->role(), QAccessible::Button);
    // The '&' does not belong to the spoken name. It yields the accelerator instead.
    QCOMPARE(iface->text(QAccessible::Name), "Speichern");
    QCOMPARE(iface->text(QAccessible::Accelerator), "Alt+S");
    QSignalSpy clicked(button, &ctl::XPButton::Click);
    iface->actionInterface()->doAction(press);
    // The press action clicks within the call, so no waiting is needed, unlike the access key in
    // buttonClick().
    QCOMPARE(clicked.count(), 1);
    button->setEnabled(false);
    QVERIFY(iface->state().disabled);
    QVERIFY(iface->actionInterface()->actionNames().isEmpty());
    // With the button disabled, the press is ignored and the count stays at 1.
    iface->actionInterface()->doAction(press);
    QCOMPARE(clicked.count(), 1);

    iface = QAccessible::queryAccessibleInterface(check);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), "Gitter an");
    QVERIFY(iface->state().checkable && !iface->state().checked);
    QVERIFY(iface->actionInterface()->actionNames().contains(toggle));
    QSignalSpy checkClicked(check, &ctl::CheckBox::Click);
    iface->actionInterface()->doAction(toggle); // as a click: the box's handler runs
    QCOMPARE(checkClicked.count(), 1);
    QVERIFY(check->isChecked() && iface->state().checked);

    iface = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QAccessibleTextInterface* text = iface->textInterface();
    QAccessibleEditableTextInterface* edit = iface->editableTextInterface();
    QVERIFY(text && edit);
    iface->setText(QAccessible::Value, "12x34"); // taken as typing would take it
    QCOMPARE(box->text(), "1234");
    // The letter is filtered out and the 5 lands at offset 2: "12" + "5" + "34".
    edit->insertText(2, "a5");
    QCOMPARE(box->text(), "12534");
    // Start offsets are inclusive and end offsets exclusive. Deleting 0 to 1 turns "12534" into
    // "2534", and replacing 1 to 3, the "53", by "9" gives "294".
    edit->deleteText(0, 1);
    edit->replaceText(1, 3, "9");
    QCOMPARE(iface->text(QAccessible::Value), "294");
    QCOMPARE(text->characterCount(), 3);
    QCOMPARE(text->text(1, 3), "94");
    text->setSelection(0, 1, 3);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(QPair(start, end), QPair(1, 3));
    QCOMPARE(text->selectionCount(), 1);
    const QRect first = text->characterRect(0), second = text->characterRect(1);
    QVERIFY(!first.isEmpty() && first.right() < second.right());
    // Character rectangles are in screen coordinates, hence the mapping of the box's own rectangle
    // before the comparison.
    QVERIFY(QRect(box->mapToGlobal(QPoint(0, 0)), box->size()).contains(second));
    QCOMPARE(text->offsetAtPoint(second.center() - QPoint(1, 0)), 1);
    // Offset 3 is just past the last of the three characters, and there is no rectangle for it.
    QVERIFY(text->characterRect(3).isEmpty());
    box->setReadOnly(true);
    // Read-only holds for this route as well: the text stays "294" and does not become "7294".
    edit->insertText(0, "7");
    QCOMPARE(box->text(), "294");

    iface = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    // No item was chosen here. The first one added becomes the current one by itself.
    QCOMPARE(iface->text(QAccessible::Value), "Noir/Rouge");
    // The only child is the view that holds the items, and it is there before the list has been
    // opened.
    QCOMPARE(iface->childCount(), 1);
    QCOMPARE(iface->child(0)->object(), list->view());
    QCOMPARE(iface->indexOfChild(iface->child(0)), 0);
    iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(list->view()->isVisible());
    QVERIFY(iface->state().expanded);
    // Pressing while the list is open closes it again. Both checks of visibility retry, as a popup
    // may need the event loop to appear or vanish.
    iface->actionInterface()->doAction(press);
    QTRY_VERIFY(!list->view()->isVisible());
}

// Creates the application object that widgets need and runs the slots. The include below must
// follow the class, because Q_OBJECT is used in a source file and its meta-object code needs the
// full definition.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
