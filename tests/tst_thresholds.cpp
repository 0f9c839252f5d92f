/*
 * Drives the main window's threshold boxes and buttons through simulated clicks and keys, and
 * checks which table numbers end up marked. Text[1] marks numbers that came exactly as often as
 * its value, Text[2] those that came at least that often. Most tests record the coups 5, 5, 17
 * first, so that expectedMarks can work out the result that markedNumbers reads from the label
 * colours. Input and message boxes are answered in advance through test doubles, except in
 * realBoxes and cancel, where a timer operates the real modal dialog while the click that opened
 * it is still running.
 */
#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Dialogs.h"
#include "tests/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QString Prompt = QStringLiteral("Bitte geben Sie einen Wert von 0-1000 ein!");
const QString Invalid = QString::fromUtf8("Ungültiger Wert! Bitte versuchen Sie es nochmal!");
// Indexed like Text: box 0 has no title because it opens no input box.
const QString Titles[3] = {QString(), QStringLiteral("Pleins genau markieren!"),
                           QStringLiteral("Pleins mind. markieren!")};

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Clicks into a threshold box and answers the input box with the given text.
void enterThreshold(int box, const QString& answer)
{
    // Both answers must be set before the click, since the boxes are asked while it is handled.
    // The message answer is used only if the value is rejected.
    ctl::InputBox::setNextAnswer(answer);
    ctl::MsgBox::setNextAnswer(ctl::vbOK);
    click(Frm_Main::instance().Text[box]);
}

// A number counts as marked when its text is white and its background has the number's own colour;
// both must hold.
QList<int> markedNumbers(Frm_Main& fm)
{
    QList<int> numbers;
    for (int n = 0; n <= 36; ++n) {
        const ctl::XPLabel& l = *fm.XPLabel_Tableauzahl[n];
        if (l.forecolor() == WhiteColor && l.backcolor() == TestSupport::numberColour(n))
            numbers << n;
    }
    return numbers;
}

// The numbers of the coups 5, 5, 17 that a threshold marks.
QList<int> expectedMarks(int box, int value)
{
    QList<int> numbers;
    for (int n = 0; n <= 36; ++n) {
        const int hits = n == 5 ? 2 : n == 17 ? 1 : 0;
        if (box == 1 ? hits == value : hits >= value)
            numbers << n;
    }
    return numbers;
}

} // namespace

class TestThresholds : public QObject
{
    Q_OBJECT
private slots:
    // Clicks and keyboard focus need a window that is really on screen, so each row waits for it.
    void init() { QVERIFY(QTest::qWaitForWindowExposed(TestSupport::openMainWindow().form())); }
    void input_data();
    void input();
    void countBoxOpensNothing();
    void typedText();
    void realBoxes();
    void cancel_data();
    void cancel();
    void buttons();
};

// Twenty answers are tried in both boxes. Text is read as a number from its start, blanks skipped,
// up to the first character that does not fit; no number at all gives 0. The result is rounded to
// a whole number, halves to the even one, before the range 0 to 1000 is checked: 1000.5 becomes
// 1000 and passes, -0.5 becomes 0, but -0.6 becomes -1 and is rejected.
void TestThresholds::input_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown"); // the box's text; empty when rejected
    const struct
    {
        const char* name;
        const char* answer;
        const char* shown;
    } cases[] = {
        {"OK on an empty field", "", "0"},
        {"blanks", "   ", "0"},
        {"text", "abc", "0"},
        {"0", "0", "0"},
        {"1000", "1000", "1000"},
        {"1001", "1001", ""},
        {"-1", "-1", ""},
        {"2.5 to even", "2.5", "2"},
        {"3.5 to even", "3.5", "4"},
        {"1000.5", "1000.5", "1000"},
        {"-0.5", "-0.5", "0"},
        {"-0.6", "-0.6", ""},
        {"number and text", "12abc", "12"},
        {"comma ends the number", "1,5", "1"},
        {"blanks inside", " 1 2 ", "12"},
        {"exponent", "1e3", "1000"},
        {"beyond 16 bits", "40000", ""},
        {"beyond 64 bits", "99999999999999999999", ""},
        {"beyond double", "1e309", ""},
        {"below double", "-1e309", ""},
    };
    for (int box = 1; box <= 2; ++box) {
        // The box number in the row name keeps the names of the two passes apart.
        for (const auto& c : cases)
            QTest::addRow("box %d, %s", box, c.name) << box << QString(c.answer) << QString(c.shown);
    }
}

// Each answer replaces a value set before: accepted in white on blue, or rejected with the message
// and the box cleared; the table is marked from the result either way.
void TestThresholds::input()
{
    QFETCH(int, box);
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    Frm_Main& fm = Frm_Main::instance();
    ctl::TextBox& text = *fm.Text[box];
    TestSupport::recordCoups({5, 5, 17});
    // The value set first shows that a rejection really clears the box. No number came seven
    // times, so it leaves no marks behind.
    enterThreshold(box, "7");
    QCOMPARE(text.text(), "7");
    // The first entry's boxes are dropped, so the counts below cover the second entry alone.
    ctl::InputBox::clearTestState();
    ctl::MsgBox::clearTestState();

    enterThreshold(box, answer);
    QCOMPARE(ctl::InputBox::shown().size(), 1u);
    QCOMPARE(ctl::InputBox::shown().front().text, Prompt);
    QCOMPARE(ctl::InputBox::shown().front().title, Titles[box]);
    const bool accepted = !shown.isEmpty();
    QCOMPARE(ctl::MsgBox::shown().size(), accepted ? 0u : 1u);
    if (!accepted) {
        QCOMPARE(ctl::MsgBox::shown().front().text, Invalid);
        QCOMPARE(ctl::MsgBox::shown().front().title, "Fehler");
        QCOMPARE(ctl::MsgBox::shown().front().style, int(ctl::vbCritical));
    }
    QCOMPARE(text.text(), shown);
    QCOMPARE(text.BackColor(), accepted ? ThresholdSetColor : WhiteColor);
    QCOMPARE(text.ForeColor(), WhiteColor); // a rejection leaves the text colour
    // An empty box sets no threshold, which differs from 0: after a rejection nothing is marked.
    QCOMPARE(markedNumbers(fm), accepted ? expectedMarks(box, shown.toInt()) : QList<int>{});
    // 3 - box is the other threshold box, 2 for 1 and 1 for 2; it must stay empty.
    QCOMPARE(fm.Text[3 - box]->text(), QString());
}

void TestThresholds::countBoxOpensNothing()
{
    Frm_Main& fm = Frm_Main::instance();
    // Should an input box open after all, it would be answered and recorded instead of holding up
    // the test.
    ctl::InputBox::setNextAnswer("5");
    click(fm.Text[0]);
    QVERIFY(ctl::InputBox::shown().empty());
    QCOMPARE(fm.Text[0]->text(), QString());
    QCOMPARE(QApplication::focusWidget(), fm.Text[0]);
}

// Typed text is taken as it is and marks the table at the next colouring, here the next coup.
void TestThresholds::typedText()
{
    Frm_Main& fm = Frm_Main::instance();
    const QColor back = fm.Text[1]->BackColor(), fore = fm.Text[1]->ForeColor();
    TestSupport::recordCoups({5, 5, 17});
    // The focus is set directly, because a click would open the input box.
    fm.Text[1]->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "2x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fm.Text[1]->text(), "2x");
    // Return in the box must not record a coup, so the three from above remain.
    QCOMPARE(fm.Coup, int16_t(3));
    QVERIFY(ctl::InputBox::shown().empty());
    QCOMPARE(fm.Text[1]->BackColor(), back);
    QCOMPARE(fm.Text[1]->ForeColor(), fore);
    QCOMPARE(markedNumbers(fm), QList<int>{});
    // The fourth coup gives 17 its second hit. "2x" counts as 2, so box 1 now marks 5 and 17.
    click(fm.xpLabel_Tableau[17]);
    QCOMPARE(markedNumbers(fm), (QList<int>{5, 17}));
}

// The real input and message boxes: a rejected value, then OK on the empty field.
void TestThresholds::realBoxes()
{
    Frm_Main& fm = Frm_Main::instance();
    QStringList seen;
    // Runs on every timer tick and acts on whichever modal box is open. The length of seen tells
    // the first input box, which gets 1001, from the later one, which is confirmed empty.
    auto answer = [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            seen << "input: " + input->windowTitle() + " / " + input->labelText();
            auto* edit = input->findChild<QLineEdit*>();
            if (seen.size() == 1) {
                QTest::keyClicks(edit, "1001");
                QTest::keyClick(edit, Qt::Key_Return);
            } else {
                auto* buttons = input->findChild<QDialogButtonBox*>();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }
        } else if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            seen << "message: " + message->windowTitle() + " / " + message->text();
            QCOMPARE(message->icon(), QMessageBox::Critical);
            QCOMPARE(message->buttons().size(), 1);
            QTest::keyClick(message, Qt::Key_Return);
        }
    };
    // click() returns only after the modal boxes are closed, so the answers must come from a timer
    // that fires in their event loops. It is declared after seen and answer and so is destroyed
    // before them.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, answer);
    timer.start(10);

    click(fm.Text[2]);
    QTRY_COMPARE(seen.size(), 2);
    QCOMPARE(fm.Text[2]->text(), QString());
    QCOMPARE(fm.Text[2]->BackColor(), WhiteColor);
    click(fm.Text[2]);
    QTRY_COMPARE(fm.Text[2]->text(), "0");
    QCOMPARE(seen, (QStringList{"input: " + Titles[2] + " / " + Prompt, "message: Fehler / " + Invalid,
                                "input: " + Titles[2] + " / " + Prompt}));
    QCOMPARE(fm.Text[2]->BackColor(), ThresholdSetColor);
    // No coup was recorded, yet every number came at least 0 times, so all 37 are marked.
    QCOMPARE(markedNumbers(fm).size(), 37);
}

void TestThresholds::cancel_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("value"); // of the box before; empty: no threshold
    for (const char* way : {"Abbrechen", "Escape", "close box"}) {
        QTest::addRow("%s, threshold set", way) << QString(way) << QString("2");
        QTest::addRow("%s, no threshold", way) << QString(way) << QString();
    }
}

// Cancelled in the real input box, in any of its ways, a threshold stays as it was: its box, its
// colours and the marks of the drawn table.
void TestThresholds::cancel()
{
    QFETCH(QString, way);
    QFETCH(QString, value);
    Frm_Main& fm = Frm_Main::instance();
    TestSupport::recordCoups({5, 5, 17});
    for (int box = 1; box <= 2; ++box) {
        ctl::TextBox& text = *fm.Text[box];
        if (!value.isEmpty())
            enterThreshold(box, value);
        // The state before is kept for comparison, as the colours of an untouched box differ from
        // those of one already set.
        const QColor back = text.BackColor(), fore = text.ForeColor();
        const QList<int> marks = markedNumbers(fm);
        QCOMPARE(marks, value.isEmpty() ? QList<int>{} : expectedMarks(box, value.toInt()));

        bool answered = false;
        QString cancelText;
        // Queued before the click, this runs once the input box has its own event loop. If the box
        // or its focus does not appear, answered stays false and the test fails below.
        QTimer::singleShot(0, [&] {
            QPointer<QInputDialog> input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!input || !QTest::qWaitFor([&] { return input->isAncestorOf(QApplication::focusWidget()); }))
                return;
            // Something is typed first, so that cancelling has a new value to throw away.
            QTest::keyClicks(QApplication::focusWidget(), "5");
            QAbstractButton* cancelButton = input->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
            // Copied now, because the button may be gone once the box is closed.
            cancelText = cancelButton->text();
            if (way == "Abbrechen")
                QTest::mouseClick(cancelButton, Qt::LeftButton);
            else if (way == "Escape")
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            else
                input->close();
            // The QPointer turns null if closing deletes the box, so gone and hidden both count as
            // closed.
            answered = !input || !input->isVisible();
            if (input) // not to hold the test
                input->reject();
        });
        click(&text);
        QVERIFY(answered);
        QCOMPARE(cancelText, "Abbrechen");
        QCOMPARE(text.text(), value);
        QCOMPARE(text.BackColor(), back);
        QCOMPARE(text.ForeColor(), fore);
        QCOMPARE(markedNumbers(fm), marks);
        QVERIFY(ctl::MsgBox::shown().empty());
        // Buttons 4 and 5 belong to boxes 1 and 2. Clearing box 1 lets the second pass begin
        // without its threshold.
        click(fm.xpButton[box + 3]); // its "Reset"
    }
}

// Every button of the main window through a click.
void TestThresholds::buttons()
{
    Frm_Main& fm = Frm_Main::instance();
    QTemporaryDir dir;
    TestSupport::recordCoups({5, 17, 0});

    // Undo takes back the last coup, the 0, and makes 17 the current number again.
    click(fm.xpButton[0]); // "&Rückgängig"
    QCOMPARE(fm.Coup, int16_t(2));
    QCOMPARE(fm.Plein, 17);

    const QString saved = dir.filePath("permanenz.txt");
    ctl::CommonDialog::setNextFileName(saved);
    click(fm.xpButton[3]); // "&Speichern"
    // Opened without text mode, so the CR LF line ends are compared as they were written.
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(" 5 \r\n 17 \r\n"));

    click(fm.xpButton[1]); // "&Reset"
    QCOMPARE(fm.Coup, int16_t(0));
    QCOMPARE(fm.PermanenzGrid().RowCount(), 0);

    ctl::CommonDialog::setNextFileName(saved);
    // Loads the file just saved, so the two coups left after the undo must come back; the second
    // stands in row 2.
    click(fm.xpButton[2]); // "&Laden"
    QCOMPARE(fm.Coup, int16_t(2));
    QCOMPARE(fm.PermanenzGrid().Row(2).CellText(2), "17");
    QCOMPARE(ctl::CommonDialog::shown().size(), 2u);

    // The small "Reset" buttons clear their own box and remark the table, also an empty box.
    enterThreshold(1, "1");
    // Box 2 with 0 marks everything and hides the effect of box 1. Once box 2 is cleared, 5 and 17
    // remain, which came once each in the loaded coups.
    enterThreshold(2, "0");
    QCOMPARE(markedNumbers(fm).size(), 37);
    click(fm.xpButton[5]);
    QCOMPARE(fm.Text[2]->text(), QString());
    QCOMPARE(fm.Text[2]->BackColor(), WhiteColor);
    QCOMPARE(fm.Text[1]->text(), "1");
    QCOMPARE(markedNumbers(fm), (QList<int>{5, 17}));
    click(fm.xpButton[4]);
    QCOMPARE(fm.Text[1]->text(), QString());
    QCOMPARE(fm.Text[1]->BackColor(), WhiteColor);
    QCOMPARE(markedNumbers(fm), QList<int>{});
    fm.Text[2]->setText("0"); // typed, not yet applied
    // Box 1 is already empty, but its button still recolours the table, and that applies the 0
    // typed into box 2.
    click(fm.xpButton[4]);
    QCOMPARE(fm.Text[1]->BackColor(), WhiteColor);
    QCOMPARE(markedNumbers(fm).size(), 37);
}

// Supplies main() with a QApplication. The moc file is included after it because the class with
// Q_OBJECT is defined in this source file.
QTEST_MAIN(TestThresholds)
#include "tst_thresholds.moc"
