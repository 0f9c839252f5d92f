#include "mainwindow/Frm_Start.h"
#include "platform/Accessibility.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Korvelles Tessivo");
    QApplication::setApplicationVersion(TESSIVO_VERSION);
    ctl::installAccessibility();
    Frm_Start::instance().Show();
    return app.exec();
}
