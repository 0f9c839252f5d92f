/*
 * Checks text to number conversion, rounding, the limits of 32-bit conversion and the random
 * draws, none of which may depend on the desktop's locale or the clock's resolution. The German
 * locale is set once before the first test and stays in force for all of them.
 */
#include "platform/Numbers.h"
#include "platform/Random.h"

#include <QTest>
#include <clocale>
#include <cmath>
#include <limits>

class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void val_data();
    void val();
    void rounding_data();
    void rounding();
    void saturation();
    void drawsAreFreshWithinOneClockTick();
};

// Our users' desktops are German: there the C library's decimal point is a comma.
void TestNumbers::initTestCase()
{
    // Runs after the application object is built, which on Unix sets the locale from the
    // environment and would otherwise override this one. If the locale is missing, Qt Test runs
    // none of the tests.
    QVERIFY2(std::setlocale(LC_ALL, "de_DE.UTF-8"), "the locale de_DE.UTF-8 is missing");
    QCOMPARE(std::localeconv()->decimal_point, ",");
}

void TestNumbers::val_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("digits") << "17" << 17.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    QTest::newRow("leading blanks") << "   12" << 12.0;
    // Blanks are skipped even between digits, so the three digits join to 123.
    QTest::newRow("blanks inside") << "1 2 3" << 123.0;
    QTest::newRow("text after number") << "12abc" << 12.0;
    // The comma ends the number although the C library would read 1.5 here under the German
    // locale. In the same way it would stop at the point in "2.5".
    QTest::newRow("comma ends number") << "1,5" << 1.0;
    QTest::newRow("point") << "2.5" << 2.5;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    QTest::newRow("minus") << "-0.6" << -0.6;
    QTest::newRow("plus") << "+7" << 7.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("signed exponent") << "25E-1" << 2.5;
    QTest::newRow("exponent without digits") << "4e" << 4.0;
    // An exponent without digits is dropped together with its sign, which leaves the 4.
    QTest::newRow("exponent sign without digits") << "4e+x" << 4.0;
    QTest::newRow("huge") << "99999999999999999999" << 1e20;
}

void TestNumbers::val()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ctl::Val(text), expected);
}

// Halves go to the even neighbour: 2.5 gives 2, but 3.5 gives 4. Other values go to the nearest
// whole number.
void TestNumbers::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("3.5") << 3.5 << 4.0;
    QTest::newRow("12.5") << 12.5 << 12.0;
    QTest::newRow("37.5") << 37.5 << 38.0;
    QTest::newRow("62.5") << 62.5 << 62.0;
    QTest::newRow("1000.5") << 1000.5 << 1000.0;
    QTest::newRow("-0.5") << -0.5 << 0.0;
    QTest::newRow("-0.6") << -0.6 << -1.0;
    QTest::newRow("-1.5") << -1.5 << -2.0;
    QTest::newRow("0.49") << 0.49 << 0.0;
}

void TestNumbers::rounding()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    // Adding 0.0 turns a negative zero into plain 0.0 and leaves other values as they are.
    QCOMPARE(ctl::roundHalfEven(value) + 0.0, expected);
}

// Converting a double beyond the range of int32_t with a plain cast is undefined in C++, so values
// outside must end at the nearest limit.
void TestNumbers::saturation()
{
    QCOMPARE(ctl::toInt32(1e20), std::numeric_limits<int32_t>::max());
    QCOMPARE(ctl::toInt32(-1e20), std::numeric_limits<int32_t>::min());
    QCOMPARE(ctl::toInt32(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
    QCOMPARE(ctl::toInt32(ctl::Val(u"1e999")), std::numeric_limits<int32_t>::max());
}

void TestNumbers::drawsAreFreshWithinOneClockTick()
{
    // Re-seeding before every draw, as the batch does, must not repeat draws.
    QSet<float> seen;
    for (int i = 0; i < 1000; ++i) {
        ctl::Random::seedFromClock();
        const float r = ctl::Random::next();
        QVERIFY(r >= 0.0f && r < 1.0f);
        seen.insert(r);
    }
    // A few equal values among 1000 draws may be chance, so up to 9 repeats pass. A seed taken
    // from the clock alone would repeat a draw for as long as the tick lasts.
    QVERIFY(seen.size() > 990);
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
