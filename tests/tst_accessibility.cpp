#include "mainwindow/Frm_Progressbar.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Accessibility.h"
#include "platform/Dialogs.h"
#include "platform/Pacer.h"
#include "platform/Random.h"
#include "tests/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Press = QAccessibleActionInterface::pressAction();
const QString Toggle = QAccessibleActionInterface::toggleAction();
const QString ShowMenu = QAccessibleActionInterface::showMenuAction();

// The menu item of an action, as a screen reader reaches it: through the menu bar and its menus.
QAccessibleInterface* menuItem(QAction* action)
{
    QMenuBar* bar = static_cast<QMainWindow*>(Frm_Main::instance().form())->menuBar();
    QAccessibleInterface* barItems = QAccessible::queryAccessibleInterface(bar);
    for (int i = 0; i < barItems->childCount(); ++i) {
        QAccessibleInterface* item = barItems->child(i);
        if (item->object() == action)
            return item;
        if (QAccessibleInterface* menu = item->child(0)) {
            for (int k = 0; k < menu->childCount(); ++k) {
                if (menu->child(k)->object() == action)
                    return menu->child(k);
            }
        }
    }
    return nullptr;
}

// The control that a row acts on.
QAccessibleInterface* target(const QString& action)
{
    Frm_Main& fm = Frm_Main::instance();
    QObject* object = nullptr;
    if (action == "key 17")
        object = fm.xpLabel_Tableau[17];
    else if (action.startsWith("button "))
        object = fm.xpButton[action.mid(7).toInt()];
    else if (action.startsWith("check box "))
        object = fm.Check[action.mid(10).toInt()];
    else if (action == "count box")
        object = fm.Text[0];
    else if (action == "threshold box")
        object = fm.Text[1];
    else if (action == "family list")
        object = fm.xpCombo[0];
    else if (action.startsWith("menu "))
        return menuItem(fm.form()->findChild<QAction*>(action.mid(5)));
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// Acts on the control as a screen reader does. Whatever a handler would ask is answered at once,
// so that an action that gets through shows in the dialogs asked for and changes nothing else.
void act(const QString& action)
{
    ctl::CommonDialog::setNextFileName(QString());
    QAccessibleInterface* control = target(action);
    if (action == "count box") {
        control->editableTextInterface()->insertText(0, "7");
    } else if (action == "threshold box") {
        control->setText(QAccessible::Value, "2");
    } else if (action == "family list") {
        control->actionInterface()->doAction(ShowMenu);
        // The entry chosen in the list of the popup, open or not.
        QAccessibleInterface* entries = control->child(0);
        entries->tableInterface()->selectRow(6);
        entries->tableInterface()->cellAt(6, 0)->actionInterface()->doAction(Toggle);
    } else {
        const QString name = action.startsWith("check box ") ? Toggle : action == "menu M_Datei" ? ShowMenu : Press;
        control->actionInterface()->doAction(name);
    }
}

// A screen reader's call that reaches the program while a run ends: Qt's bus thread queues it as an
// event while the end of the run delivers the events that waited.
void actAsTheRunEnds(const QString& action)
{
    QMetaObject::invokeMethod(
        qApp, [action] { QMetaObject::invokeMethod(qApp, [action] { act(action); }, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

// Everything an action could change: the Permanenz and its display, the controls, the open windows
// and the dialogs asked for.
struct World
{
    TestSupport::ViewState view;
    QStringList controls;
    QStringList windows;
    size_t dialogs = 0;
    bool operator==(const World& other) const
    {
        return view == other.view && controls == other.controls && windows == other.windows && dialogs == other.dialogs;
    }
};

World world()
{
    Frm_Main& fm = Frm_Main::instance();
    World w{TestSupport::viewState(), {}, {}, ctl::CommonDialog::shown().size()};
    for (ctl::TextBox* box : fm.Text)
        w.controls << box->text() << box->BackColor().name();
    for (ctl::CheckBox* box : fm.Check)
        w.controls << QString::number(box->Value());
    w.controls << QString::number(fm.xpCombo[0]->ListIndex()) << QString::number(fm.ChanceGrid().gridlines())
               << QString::number(fm.ChanceGrid().width());
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top != Frm_Progressbar::instance().form())
            w.windows << QString::fromLatin1(top->metaObject()->className()) + " " + top->windowTitle();
    }
    w.windows.sort();
    return w;
}

// What the control tells a screen reader: whether it is available, and what can be done with it.
QString availability(QAccessibleInterface* control)
{
    return QStringLiteral("%1, %2")
        .arg(control->state().disabled ? "unavailable" : "available")
        .arg(control->actionInterface() && !control->actionInterface()->actionNames().isEmpty() ? "actions"
                                                                                                : "no actions");
}

// What our controls tell assistive technology while the recorder lives, each notice with the name
// or value that it announces.
class NoticeRecorder
{
public:
    struct Notice
    {
        QAccessible::Event type;
        QObject* object;
        QString said;
        QString name;    // of the object
        QObject* window; // the window of the object
    };
    NoticeRecorder()
    {
        self = this;
        ctl::setNoticeListener(&record);
    }
    ~NoticeRecorder()
    {
        ctl::setNoticeListener(nullptr);
        self = nullptr;
    }
    QList<Notice> notices;
    // The notices of a kind for an object, in order.
    QStringList said(QAccessible::Event type, const QObject* object) const
    {
        QStringList out;
        for (const Notice& n : notices) {
            if (n.type == type && n.object == object)
                out << n.said;
        }
        return out;
    }
    int count(QAccessible::Event type) const
    {
        return int(std::count_if(notices.begin(), notices.end(), [type](const Notice& n) { return n.type == type; }));
    }

private:
    static void record(QAccessibleEvent* event)
    {
        QObject* object = event->object();
        QWidget* widget = object && object->isWidgetType() ? static_cast<QWidget*>(object) : nullptr;
        Notice notice{
            event->type(), object, {}, object ? object->objectName() : QString(), widget ? widget->window() : nullptr};
        if (event->type() == QAccessible::NameChanged)
            notice.said = event->accessibleInterface()->text(QAccessible::Name);
        else if (event->type() == QAccessible::ValueChanged)
            notice.said = static_cast<QAccessibleValueChangeEvent*>(event)->value().toString();
        self->notices << notice;
    }
    static inline NoticeRecorder* self = nullptr;
};

// How often each window was painted while the counter lives: its frames.
class FrameCounter : public QObject
{
public:
    FrameCounter() { qApp->installEventFilter(this); }
    int of(const QObject* window) const { return m_frames.value(window); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++m_frames[watched];
        return false;
    }

private:
    QHash<const QObject*, int> m_frames;
};

// The captions of the labels of a window, by label.
QHash<QObject*, QString> labelCaptions(QWidget* form)
{
    QHash<QObject*, QString> captions;
    for (auto* label : form->findChildren<ctl::XPLabel*>())
        captions.insert(label, label->Caption());
    for (auto* label : form->findChildren<ctl::Label*>())
        captions.insert(label, label->Caption());
    return captions;
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::openMainWindow(); }
    void actionsDuringRun_data();
    void actionsDuringRun();
    void cancelDuringRun();
    void names_data();
    void names();
    void pushButtonsTellApart();
    void noticesOncePerFrame_data();
    void noticesOncePerFrame();

private:
    void startRun(const QString& run, int coups);
};

// Starts a run of that many coups the user's way: a batch, a load of a file, or a family change over
// the coups recorded (a recalculation, which lets no events through).
void TestAccessibility::startRun(const QString& run, int coups)
{
    Frm_Main& fm = Frm_Main::instance();
    if (run == "batch") {
        fm.Text[0]->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QString::number(coups));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (run == "load") {
        QTemporaryDir dir;
        const QString file = dir.filePath("permanenz.txt");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            for (int i = 0; i < coups; ++i)
                out.write(' ' + QByteArray::number(i * 7 % 37) + " \r\n");
        }
        ctl::CommonDialog::setNextFileName(file);
        QTest::mouseClick(fm.xpButton[2], Qt::LeftButton);
    } else {
        TestSupport::chooseFamily(6);
    }
}


void TestAccessibility::actionsDuringRun_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<QString>("action");
    // Buttons 0-3 "&Rückgängig", "&Reset", "&Laden", "&Speichern"; 4 and 5 the small "Reset" ones.
    // Check box 0 "einfache Sortierung", 1 "Gitter an".
    const QStringList actions{"key 17",           "button 0",     "button 1",    "button 2",     "button 3",
                              "button 4",         "button 5",     "check box 0", "check box 1",  "menu M_Laden",
                              "menu M_Speichern", "menu M_Reset", "menu M_Info", "menu M_Datei", "count box",
                              "threshold box",    "family list"};
    // "family, queued": the action reaches the recalculation as a call over the bus does, queued.
    for (const char* run : {"batch", "load", "family", "family, queued"}) {
        for (const QString& action : actions)
            QTest::addRow("%s, %s", run, qPrintable(action)) << QString(run) << action;
    }
}

// During a run, a screen reader's action on a control of the main window reaches neither the control
// nor its handler, and the control reads as unavailable; after the run the same action works again.
void TestAccessibility::actionsDuringRun()
{
    QFETCH(QString, run);
    QFETCH(QString, action);
    // The same run twice: once as it goes by itself, once with the action made at its first step.
    const auto prepare = [&] {
        Frm_Main& fm = TestSupport::openMainWindow();
        if (!QTest::qWaitForWindowExposed(fm.form()))
            return;
        int draw = 0;
        ctl::Random::setTestSource([draw]() mutable { return float((++draw * 29) % 37) / 37.0f; });
        fm.Text[1]->setText("1"); // for the small "Reset" buttons to clear
        fm.Text[2]->setText("2");
        if (run.startsWith("family")) {
            for (int i = 0; i < 50; ++i)
                RecordCoup(i * 11 % 37);
        }
        ctl::Pacer::setFrameInterval(0); // every step of the recalculation painted, and so seen
    };
    prepare();
    startRun(run, 50);
    const World alone = world();
    QCOMPARE(alone.view.coup, 50);

    prepare();
    QString during, after;
    bool acted = false;
    TestSupport::ProgressRecorder recorder;
    recorder.onStep = [&](const TestSupport::ProgressRecorder::Step&) {
        if (acted)
            return;
        acted = true;
        during = availability(target(action));
        if (run.endsWith("queued"))
            actAsTheRunEnds(action);
        else
            act(action);
    };
    startRun(run, 50);
    recorder.onStep = nullptr;
    QCoreApplication::processEvents();
    QVERIFY(acted);
    QCOMPARE(during, QString("unavailable, no actions"));
    const World afterRun = world();
    QCOMPARE(afterRun.view.chance, alone.view.chance);
    QCOMPARE(afterRun.view.captions, alone.view.captions);
    QVERIFY(afterRun.view == alone.view);
    QCOMPARE(afterRun.controls, alone.controls);
    QCOMPARE(afterRun.windows, alone.windows);
    QCOMPARE(afterRun.dialogs, alone.dialogs);

    // The run is over: the control is available again and takes the action.
    QCOMPARE(availability(target(action)), QString("available, actions"));
    act(action);
    QTRY_VERIFY(!(world() == afterRun));
}

// "Abbrechen" of the progress window, pressed by a screen reader, ends the run.
void TestAccessibility::cancelDuringRun()
{
    Frm_Main& fm = Frm_Main::instance();
    int draws = 0;
    QString seen;
    ctl::Random::setTestSource([&] {
        if (++draws == 300) {
            QAccessibleInterface* cancel = QAccessible::queryAccessibleInterface(Frm_Progressbar::instance().xpButton);
            seen = cancel->text(QAccessible::Name) + ": " + availability(cancel);
            cancel->actionInterface()->doAction(Press);
        }
        return 0.25f;
    });
    fm.Text[0]->setText("1000");
    QTest::keyClick(fm.Text[0], Qt::Key_Return);
    QCOMPARE(seen, "Abbrechen: available, actions");
    QCOMPARE(int(fm.Coup), 300);
    QVERIFY(fm.Enabled());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
}

void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("Permanenz reset") << "xpButton_1" << "Reset";
    QTest::newRow("exact threshold reset") << "xpButton_4" << "Reset: Pleins Markieren die genau";
    QTest::newRow("least threshold reset") << "xpButton_5" << "Reset: Pleins Markieren die mind.";
    QTest::newRow("count box") << "Text_0" << "Autom.";
    QTest::newRow("exact threshold box") << "Text_1" << "Pleins Markieren die genau";
    QTest::newRow("least threshold box") << "Text_2" << "Pleins Markieren die mind.";
}

// What a screen reader reads for the controls that share a caption or have none of their own.
void TestAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    auto* widget = Frm_Main::instance().form()->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), name);
}

// No two push buttons of the main window read the same, so that none is pressed for another.
void TestAccessibility::pushButtonsTellApart()
{
    QStringList names;
    QList<QAccessibleInterface*> open{QAccessible::queryAccessibleInterface(Frm_Main::instance().form())};
    while (!open.isEmpty()) {
        QAccessibleInterface* item = open.takeFirst();
        if (item->role() == QAccessible::Button)
            names << item->text(QAccessible::Name);
        for (int i = 0; i < item->childCount(); ++i)
            open << item->child(i);
    }
    QCOMPARE(names.size(), 37 + 6); // the keypad and the buttons
    QStringList twice;
    for (const QString& name : names) {
        if (names.count(name) > 1 && !twice.contains(name))
            twice << name;
    }
    QCOMPARE(twice, QStringList());
}

void TestAccessibility::noticesOncePerFrame_data()
{
    QTest::addColumn<QString>("run");
    QTest::newRow("keypad") << "keypad";
    QTest::newRow("batch") << "batch";
    QTest::newRow("load") << "load";
    QTest::newRow("recalculation") << "family";
}

// A screen reader hears of a changed caption or value once a frame, not at every change: no control
// sends more notices than its window had frames. It hears the final state: by the time a run is
// over, every label whose caption changed was last announced with the caption it shows now. A single
// coup from the keypad is announced with its frame.
void TestAccessibility::noticesOncePerFrame()
{
    QFETCH(QString, run);
    constexpr int Coups = 1000;
    Frm_Main& fm = Frm_Main::instance();
    QVERIFY(QTest::qWaitForWindowExposed(fm.form()));
    int draw = 0;
    ctl::Random::setTestSource([draw]() mutable { return float((++draw * 29) % 37) / 37.0f; });
    if (run == "family") {
        for (int i = 0; i < Coups; ++i)
            RecordCoup(i * 11 % 37);
    } else if (run == "keypad") {
        TestSupport::recordCoups({5, 5, 12});
    }
    ctl::Pacer::flush();
    const QHash<QObject*, QString> before = labelCaptions(fm.form());

    FrameCounter frames;
    NoticeRecorder heard;
    if (run == "keypad") {
        QTest::mouseClick(fm.xpLabel_Tableau[17], Qt::LeftButton);
        QTRY_VERIFY(!heard.said(QAccessible::NameChanged, fm.XPLabel_Plein[17]).isEmpty());
    } else {
        startRun(run, Coups);
    }
    QCOMPARE(int(fm.Coup), run == "keypad" ? 4 : Coups);

    // Once a frame.
    QStringList tooOften;
    for (const NoticeRecorder::Notice& n : heard.notices) {
        if (n.type != QAccessible::NameChanged && n.type != QAccessible::ValueChanged)
            continue;
        const int count = heard.said(n.type, n.object).size();
        if (count > frames.of(n.window) + 1 && !tooOften.contains(n.name))
            tooOften << QString("%1: %2 notices, %3 frames").arg(n.name).arg(count).arg(frames.of(n.window));
    }
    QCOMPARE(tooOften, QStringList());
    if (run != "keypad")
        QVERIFY(heard.count(QAccessible::ValueChanged) > 0);

    // The final state, heard by the time the run is over.
    const QHash<QObject*, QString> after = labelCaptions(fm.form());
    QStringList unheard;
    int changed = 0;
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (before.value(it.key()) == it.value())
            continue;
        ++changed;
        const QString name = QAccessible::queryAccessibleInterface(it.key())->text(QAccessible::Name);
        const QStringList said = heard.said(QAccessible::NameChanged, it.key());
        if (said.isEmpty() || said.last() != name)
            unheard << QString("%1 \"%2\", last heard \"%3\"")
                           .arg(it.key()->objectName(), name, said.value(said.size() - 1));
    }
    // A recalculation changes the chance view and the progress window only.
    QVERIFY(changed >= (run == "keypad" ? 3 : run == "family" ? 0 : 60));
    QCOMPARE(unheard, QStringList());
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
