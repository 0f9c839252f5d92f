/*
 * Shows a banner with the program's name, then hands over to the main window. createForm starts a
 * 500 ms timer whose ticks are counted in Timer1_Timer, so the change comes after about 3 * 500 ms
 * = 1.5 s.
 */
#include "mainwindow/Frm_Start.h"

#include "evaluation/Allgemein.h"
#include "mainwindow/Frm_Main.h"
#include "platform/Fonts.h"
#include "platform/Numbers.h"

using ctl::twipsRect;

Frm_Start& Frm_Start::instance()
{
    return ctl::windowInstance<Frm_Start>();
}

QWidget* Frm_Start::createForm()
{
    auto* form =
        new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    form->setObjectName("Frm_Start");
    form->setWindowTitle(QString());
    form->setFixedSize(ctl::twips(9960), ctl::twips(3915));

    Image1 = new ctl::Image(form);
    Image1->setObjectName("Image1");
    Image1->setGeometry(twipsRect(0, 0, 9945, 3915));
    Image1->setPicture(QPixmap(":/banner.jpg"));

    Label1 = new ctl::Label(form);
    Label1->setObjectName("Label1");
    Label1->setGeometry(twipsRect(600, 240, 7260, 1440));
    Label1->setLabelFont(ctl::layoutFont(13.5, true));
    Label1->setForecolor(HighlightTextColor());
    Label1->setCaption(QString::fromUtf8("Korvelles Tessivo Beta 0.1\nRoulette-Permanenzen erfassen und auswerten"));

    Timer1 = new QTimer(form);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    Timer1->start();

    ctl::centerWindow(form);
    return form;
}

void Frm_Start::controlsDestroyed()
{
    Image1 = nullptr;
    Label1 = nullptr;
    Timer1 = nullptr;
}

void Frm_Start::Timer1_Timer()
{
    ++TickCount;
    // Testing for exactly 3 keeps a later tick from opening the main window a second time.
    if (TickCount != 3)
        return;
    // The main window is shown before this one unloads, so the program is not left without a
    // window in between.
    Frm_Main::instance().Show();
    if (Timer1)
        Timer1->stop();
    Unload();
}
