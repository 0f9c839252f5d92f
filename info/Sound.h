#pragma once

#include <QString>
#include <cstdint>

// Plays a media file through the media control interface, always under the alias "TempMCI". The
// device is stopped but never closed; errors of the commands are ignored.

// Opens the file (in its short form) under "TempMCI" with milliseconds as its time format; a video
// is shown in VideoWindow unless that is 0.
void OpenMedia(QString MediaFile, int32_t VideoWindow);
// Plays from the position in milliseconds; returns at once.
void PlayMedia(const int32_t& FromPosition);
void StopMedia();
// The device type for the file's extension (the text behind the last "." of the whole path), and
// whether it shows video; "" when the path holds no ".".
QString GetMCIDeviceType(QString MediaFile, bool& IsVideo);
