#include "tests/TestSupport.h"

#include "evaluation/M_Chancen.h"
#include "mainwindow/Frm_Progressbar.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "platform/Mci.h"
#include "platform/Pacer.h"
#include "platform/Process.h"
#include "platform/Program.h"
#include "platform/Random.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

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
    ctl::setDeliveryInterval(0);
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

ProgressRecorder::ProgressRecorder()
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ProgressRecorder::look);
    timer->start(0);
}

void ProgressRecorder::look()
{
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    if (!pb.Loaded())
        return;
    const QString status = pb.Lbl_Status->Caption();
    if (status.isEmpty() || (!steps.isEmpty() && steps.last().status == status))
        return;
    steps.append({status, pb.xpProgress->Value(), pb.xpProgress->Max(), pb.xpButton->isEnabled()});
}

QStringList ProgressRecorder::statuses() const
{
    QStringList list;
    for (const Step& step : steps)
        list << step.status;
    return list;
}

} // namespace TestSupport
