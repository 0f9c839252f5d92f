#include "info/Unterwassereffekt.h"

#include "info/Frm_Info.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/PictureBox.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

std::vector<std::vector<WaterCell>> WaterGrid;
int16_t WaterX = 0;
int16_t WaterY = 0;

namespace {
constexpr int Block = 4;
constexpr double DriftFactor = 0.5;

// The effect's frame timer, a child of the window's form: it goes with the form.
QPointer<QTimer> frameTimer;
} // namespace

void DimWaterGrid(int innerWidth, int innerHeight)
{
    const int W = int(ctl::roundHalfEven(double(innerWidth) / Block));
    const int H = int(ctl::roundHalfEven(double(innerHeight) / Block));
    WaterGrid.assign(size_t(W + 1), std::vector<WaterCell>(size_t(H + 1)));
}

void RunUnderwaterEffect()
{
    QWidget* form = Frm_Info::instance().form();
    if (!form)
        return;
    if (!frameTimer || frameTimer->parent() != form) {
        frameTimer = new QTimer(form);
        frameTimer->setObjectName(QStringLiteral("UnderwaterFrames"));
        // One frame for each picture the screen shows. More would only burn a core and, since every
        // frame adds to the drifts, shred the icon faster than the eye can follow.
        const QScreen* screen = form->screen();
        const double hz = screen && screen->refreshRate() > 1 ? screen->refreshRate() : 60.0;
        frameTimer->setTimerType(Qt::PreciseTimer);
        frameTimer->setInterval(std::max(1, int(1000.0 / hz)));
        QObject::connect(frameTimer, &QTimer::timeout, form, [timer = frameTimer.data(), form] {
            // A timer of a form that was unloaded meanwhile draws nothing more either.
            Frm_Info& fi = Frm_Info::instance();
            if (fi.form() != form || !fi.Visible()) {
                timer->stop();
                return;
            }
            UnderwaterFrame();
        });
    }
    if (!frameTimer->isActive())
        frameTimer->start();
}

void UnderwaterFrame()
{
    Frm_Info& fi = Frm_Info::instance();
    if (!fi.Visible() || !fi.picIcon || !fi.Picture2)
        return;
    for (size_t x = 0; x < WaterGrid.size(); ++x) {
        WaterX = int16_t(x);
        std::vector<WaterCell>& column = WaterGrid[x];
        for (size_t y = 0; y < column.size(); ++y) {
            WaterY = int16_t(y);
            WaterCell& cell = column[y];
            cell.BaseX = float(Block * int(x));
            cell.BaseY = float(Block * int(y));
            // t and the index as floats, their product and the sine in double, the drift stored as float.
            float t = ctl::Timer();
            cell.DriftX = float(cell.DriftX + DriftFactor * std::sin(double(t) * double(float(x))));
            t = ctl::Timer();
            cell.DriftY = float(cell.DriftY + DriftFactor * std::sin(double(t) * double(float(y))));
            ctl::BitBlt(fi.picIcon, ctl::toInt32(cell.BaseX + cell.DriftX), ctl::toInt32(cell.BaseY + cell.DriftY),
                        Block, Block, fi.Picture2, Block * int(x), Block * int(y), ctl::SRCCOPY);
        }
    }
}
