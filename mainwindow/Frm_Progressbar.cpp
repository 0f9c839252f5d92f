/*
 * Shows how far a long run has got and carries the user's wish to stop it back to that run. A
 * ProgressRun loads and shows the window, Report fills in the status line and bar, and End unloads
 * it. The button and the close box only set Abbruch, which the run reads in CancelRequested after
 * events were delivered. The window must be loaded before its controls are touched, since
 * createForm makes them.
 */
#include "mainwindow/Frm_Progressbar.h"

#include "mainwindow/Frm_Main.h"
#include "platform/Events.h"
#include "platform/Fonts.h"
#include "platform/Numbers.h"
#include "platform/Pacer.h"

#include <algorithm>

using ctl::twipsRect;

Frm_Progressbar& Frm_Progressbar::instance()
{
    return ctl::windowInstance<Frm_Progressbar>();
}

QWidget* Frm_Progressbar::createForm()
{
    auto* form =
        new QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    form->setObjectName("Frm_Progressbar");
    form->setWindowTitle("Berechne . . .");
    form->setFixedSize(ctl::twips(5085), ctl::twips(1065));

    Lbl_Status = new ctl::Label(form);
    Lbl_Status->setObjectName("Lbl_Status");
    Lbl_Status->setGeometry(twipsRect(120, 240, 45, 195));
    Lbl_Status->setAutoSize(true);

    xpProgress = new ctl::XPProgress(form);
    xpProgress->setObjectName("xpProgress");
    xpProgress->setGeometry(twipsRect(120, 600, 3615, 375));
    xpProgress->setColors(QColor(0x80, 0xFF, 0xFF), QColor(0x00, 0x00, 0xFF));
    xpProgress->setFont(ctl::layoutFont());

    xpButton = new ctl::XPButton(form);
    xpButton->setObjectName("xpButton");
    xpButton->setGeometry(twipsRect(3840, 600, 1215, 375));
    xpButton->setText("&Abbrechen");
    xpButton->setStateFonts(ctl::layoutFont(), ctl::layoutFont(), ctl::layoutFont());
    QObject::connect(xpButton, &ctl::XPButton::Click, this, [this] { xpButton_Click(); });

    ctl::setWindowOwner(form, Frm_Main::instance().form());
    return form;
}

void Frm_Progressbar::controlsDestroyed()
{
    Lbl_Status = nullptr;
    xpProgress = nullptr;
    xpButton = nullptr;
}

void Frm_Progressbar::xpButton_Click()
{
    // Nothing is stopped here; the run notices the flag at its next test.
    Abbruch = 1;
}

void Frm_Progressbar::Form_Unload(int& Cancel)
{
    (void)Cancel;
    xpProgress->setValue(0);
    xpProgress->setMax(0);
    // Cleared on unload, or a cancelled run would stop the next one at its first test.
    Abbruch = 0;
}

void Frm_Progressbar::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    (void)UnloadMode;
    // The close box stops a run as "&Abbrechen" does; the run itself closes the window.
    Cancel = 1;
    // With the button greyed out, the close box has no effect either.
    if (xpButton && xpButton->isEnabled())
        xpButton_Click();
}

QString StatusLine(int shown, int total, int done)
{
    // Within 0-100 whatever the counts: a run never reports more done than its total.
    const double share = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
    // With 1 of 8 done the share is 12.5 %, shown as 12; with 3 of 8 it is 37.5 %, shown as 38. A
    // total of 0 gives 0 %.
    const double percent = ctl::roundHalfEven(share * 100.0);
    return " Status: Berechne " + ctl::numText(shown) + " / " + ctl::numText(total) + " (" +
           ctl::numText((long long)percent) + " %)";
}

ProgressRun::ProgressRun(int total, bool cancellable) : m_total(total), m_cancellable(cancellable)
{
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    pb.Load();
    pb.xpProgress->setMax(float(total));
    if (!cancellable)
        pb.xpButton->setEnabled(false);
    pb.Show();
    if (!cancellable)
        ctl::WaitExposed(pb.form());
}

void ProgressRun::Report(int shown, int done)
{
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    // The window can have been unloaded while events were delivered, and its control pointers are
    // null then.
    if (!pb.Loaded())
        return;
    pb.Lbl_Status->setCaption(StatusLine(shown, m_total, done));
    pb.xpProgress->setValue(float(done));
    if (!m_cancellable)
        ctl::Pacer::paintDue();
}

bool ProgressRun::CancelRequested()
{
    if (!m_cancellable)
        return false;
    // Events come first, because a click on the button reaches Abbruch only through them.
    ctl::DoEvents();
    // A run also stops when the program is shutting down under it.
    return Frm_Progressbar::instance().Abbruch == 1 || !Frm_Main::instance().Loaded();
}

void ProgressRun::End()
{
    // LoadPermanenz calls End itself and the destructor calls it again; the second call must not
    // unload a window that a later run may be using.
    if (m_ended)
        return;
    m_ended = true;
    // Assistive technology hears the final state as the run ends.
    ctl::Pacer::announcePending();
    Frm_Progressbar::instance().Unload();
}
