#include "mainwindow/Frm_Start.h"
#include "platform/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ctl::Program::prepare();
    Frm_Start::instance().Show();
    return app.exec();
}
