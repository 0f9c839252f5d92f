#include "tests/TestSupport.h"

#include "evaluation/M_Chancen.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Accessibility.h"
#include "platform/Dialogs.h"
#include "platform/Pacer.h"
#include "platform/Program.h"
#include "platform/Random.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

namespace TestSupport {

namespace {
int endCalls = 0;
}

void freshState()
{
    ctl::installAccessibility();
    ctl::destroyAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ChanceTallies = ChanceTalliesData{};
    ctl::MsgBox::clearTestState();
    ctl::InputBox::clearTestState();
    ctl::CommonDialog::clearTestState();
    ctl::Random::setTestSource({});
    endCalls = 0;
    ctl::Program::setEndHandler([] { ++endCalls; });
}

int endCount()
{
    return endCalls;
}

Frm_Main& openMainWindow()
{
    freshState();
    Frm_Main& fm = Frm_Main::instance();
    fm.Show();
    return fm;
}

void recordCoups(std::initializer_list<int> numbers)
{
    for (int n : numbers)
        Frm_Main::instance().xpLabel_Tableau_Click(n);
}

QString saveScreenshot(QWidget* widget, const QString& name)
{
    ctl::Pacer::flush();
    QCoreApplication::processEvents();
    const QString path = QDir(TESSIVO_BUILD_DIR).filePath(name);
    widget->grab().save(path);
    return path;
}

QString dataFile(const QString& name)
{
    return QDir(TESSIVO_TEST_DATA).filePath(name);
}

} // namespace TestSupport
