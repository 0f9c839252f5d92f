#pragma once

#include "platform/Intrinsics.h"
#include "platform/Window.h"
#include "platform/XPControls.h"

#include <cstdint>

// The small window that stands over the main window while a long run executes.
class Frm_Progressbar : public ctl::Window
{
    Q_OBJECT
public:
    static Frm_Progressbar& instance();

    // 1 once "&Abbrechen" was pressed; the unload sets it back to 0.
    uint8_t Abbruch = 0;

    ctl::Label* Lbl_Status = nullptr;
    ctl::XPProgress* xpProgress = nullptr;
    ctl::XPButton* xpButton = nullptr;

    void xpButton_Click();

protected:
    QWidget* createForm() override;
    void controlsDestroyed() override;
    void Form_Unload(int& Cancel) override;
    void Form_QueryUnload(int& Cancel, int UnloadMode) override;

private:
    friend Frm_Progressbar& ctl::windowInstance<Frm_Progressbar>();
    Frm_Progressbar() = default;
};

// " Status: Berechne A / T (P %)", P the share of done in total, rounded half to even.
QString StatusLine(int shown, int total, int done);

// The protocol that the long runs share: the bar's maximum, the window shown modeless, the status
// line and bar after each step, and for cancellable runs the delivery of events and the cancel test.
// A run that cannot be cancelled greys out "&Abbrechen" and delivers no events: it shows the window
// on the screen before its first step and paints it itself, at most once a frame.
// The window is unloaded by End(), or when the run goes out of scope.
class ProgressRun
{
public:
    ProgressRun(int total, bool cancellable);
    ~ProgressRun() { End(); }
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // The status line and bar after a step: shown is the count in the status line, done the steps so far.
    void Report(int shown, int done);
    // Cancellable runs: lets pending events be delivered, then tells whether the run is to stop.
    bool CancelRequested();
    void End();

private:
    int m_total;
    bool m_cancellable;
    bool m_ended = false;
};
