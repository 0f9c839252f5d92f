#pragma once

#include <cstdint>
#include <vector>

// The picture effect of the information window: the icon cut into blocks of 4 x 4 pixels, each
// copied from the hidden Picture2 to picIcon shifted by a drift that grows by a sine of the time
// of day, so that the icon wobbles like a picture seen through moving water.

struct WaterCell
{
    float BaseX = 0;  // home position across, 4 x column
    float BaseY = 0;  // home position down, 4 x row
    float DriftX = 0; // accumulated offsets in pixels
    float DriftY = 0;
};

// WaterGrid[column][row], columns 0 to W and rows 0 to H.
extern std::vector<std::vector<WaterCell>> WaterGrid;
// The column and row of the frame in progress.
extern int16_t WaterX;
extern int16_t WaterY;

// Dimensions WaterGrid afresh, every field 0, for an inner area of picIcon of this many pixels.
void DimWaterGrid(int innerWidth, int innerHeight);

// Starts the effect unless it runs already; it returns at once. Frames then follow one another from
// the event loop, one for each picture the screen shows, for as long as the information window is
// shown; every event is handled between two frames.
void RunUnderwaterEffect();

// Draws one frame; draws nothing while the information window is not shown.
void UnderwaterFrame();
