/*
 * Turns play requests into text commands for the media control interface. OpenMedia has to run
 * first, since it binds the alias through which PlayMedia and StopMedia address the device. The
 * device type in the open command comes from GetMCIDeviceType, which also decides whether a video
 * window is attached.
 */
#include "info/Sound.h"

#include "platform/Events.h"
#include "platform/FileSystem.h"
#include "platform/Mci.h"

#include <QByteArray>
#include <initializer_list>

namespace {
const QString Alias = QStringLiteral("TempMCI");

struct DeviceRow
{
    // Written in lower case without the dot, since the lookup compares them exactly with the
    // lowered extension.
    std::initializer_list<const char*> extensions;
    const char* type;
    bool video;
};

// Looked up in this order by the extension in lower case.
const DeviceRow DeviceTypes[] = {
    {{"mid", "midi", "rmi"}, "Sequencer", false},
    {{"wav"}, "waveaudio", false},
    {{"cda"}, "CDAudio", false},
    {{"aif", "aifc", "aiff", "au", "mp3", "snd"}, "MPEGVideo", false},
    {{"wma"}, "MPEGVideo2", false},
    {{"mpeg", "mpg", "m1v", "mp2", "mpa", "mpe"}, "MPEGVideo", true},
    {{"avi"}, "AVIVideo", true},
    {{"wmv"}, "MPEGVideo2", true},
};
} // namespace

void OpenMedia(QString MediaFile, int32_t VideoWindow)
{
    char ShortName[255] = {};
    ctl::GetShortPathNameA(MediaFile.toLocal8Bit().constData(), ShortName, sizeof ShortName);
    // A failed conversion leaves the buffer all NUL: the file becomes "".
    MediaFile = QString::fromLocal8Bit(ShortName, qstrnlen(ShortName, sizeof ShortName));
    bool IsVideo = false;
    const QString DeviceType = GetMCIDeviceType(MediaFile, IsVideo);
    ctl::mciSendString("open " + MediaFile + " type " + DeviceType + " alias " + Alias);
    ctl::DoEventsNow();
    ctl::mciSendString("set " + Alias + " time format milliseconds");
    ctl::DoEventsNow();
    if (IsVideo && VideoWindow != 0)
        ctl::mciSendString("window " + Alias + " handle " + QString::number(VideoWindow));
}

void PlayMedia(const int32_t& FromPosition)
{
    ctl::mciSendString("play " + Alias + " from " + QString::number(FromPosition));
    ctl::mciSendString("put " + Alias + " destination");
}

void StopMedia()
{
    ctl::mciSendString("stop " + Alias);
}

QString GetMCIDeviceType(QString MediaFile, bool& IsVideo)
{
    IsVideo = false;
    const qsizetype dot = MediaFile.lastIndexOf('.');
    if (dot < 0)
        return QString();
    // "info.MID" gives "mid" and so the type "Sequencer"; "a.b.wav" gives "wav", because only the
    // last dot counts.
    const QString extension = MediaFile.mid(dot + 1).toLower();
    for (const DeviceRow& row : DeviceTypes) {
        for (const char* e : row.extensions) {
            if (extension == QLatin1String(e)) {
                IsVideo = row.video;
                return QLatin1String(row.type);
            }
        }
    }
    // An extension that is in no row, such as "ogg", is tried as "MPEGVideo" with IsVideo still
    // false, so OpenMedia attaches no window for it.
    return QStringLiteral("MPEGVideo");
}
