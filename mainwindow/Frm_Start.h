#pragma once

#include "platform/Intrinsics.h"
#include "platform/Window.h"

#include <QTimer>
#include <cstdint>

// The splash window: on the third tick of its timer it opens the main window and closes itself.
class Frm_Start : public ctl::Window
{
    Q_OBJECT
public:
    static Frm_Start& instance();

    int16_t TickCount = 0;

    ctl::Image* Image1 = nullptr;
    ctl::Label* Label1 = nullptr;
    QTimer* Timer1 = nullptr;

    void Timer1_Timer();

protected:
    QWidget* createForm() override;
    void controlsDestroyed() override;

private:
    friend Frm_Start& ctl::windowInstance<Frm_Start>();
    Frm_Start() = default;
};
