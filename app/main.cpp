/*
 * Shows Frm_Start from run's callback; run's result is the exit code.
 */
#include "mainwindow/Frm_Start.h"
#include "platform/Program.h"

int main(int argc, char* argv[])
{
    return ctl::Program::run(argc, argv, [] { Frm_Start::instance().Show(); });
}
