#pragma once

#include "platform/MidiSequencer.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace ctl {

// Answers of the media control interface: 0, or why a command was not carried out.
enum MciError : int {
    MciOk = 0,
    MciUnrecognizedCommand = 261,
    MciMissingParameter = 263,
    MciUnrecognizedKeyword = 264,
    MciBadInteger = 265,
    MciInvalidDeviceName = 266,
    MciDeviceOpen = 267,
    MciFileNotFound = 268,
    MciUnsupportedFunction = 269,
    MciNoSoundDevice = 270,
    MciBadTimeFormat = 271,
};

// Interprets the text commands of the media control interface, each naming its device by an alias:
//   open FILE type TYPE alias A      FILE may hold blanks; the only device type is "Sequencer"
//   set A time format milliseconds   positions are milliseconds
//   play A [from N]
//   stop A                           the device keeps its position
//   put A destination, window A handle N   no device here shows video: unsupported
// Keywords, device types and aliases are matched without regard to case.
class MciInterpreter
{
public:
    explicit MciInterpreter(MidiSequencer::Output output = MidiSequencer::Output::Live,
                            const QString& renderFile = QString());
    int send(const QString& command);
    // The device open under an alias, or null.
    MidiSequencer* device(const QString& alias) const;

private:
    int open(const QString& arguments);

    MidiSequencer::Output m_output;
    QString m_renderFile;
    std::map<QString, std::unique_ptr<MidiSequencer>> m_devices; // by the alias in lower case
};

// mciSendStringA: the command goes to the program's interpreter, which plays through the audio
// device, or to the handler that a test has set. No reply text; the answer is the error code.
int mciSendString(const QString& command);
// Tests: every command goes to the handler instead; an empty one restores the program's interpreter.
void setMciHandler(std::function<int(const QString&)> handler);

} // namespace ctl
