/*
 * Takes media control commands as text and carries them out on MIDI sequencers kept by alias.
 * mciSendString() hands a command to the test handler when one is set, otherwise to one
 * interpreter for the whole program, made at the first command. send() splits off the verb and
 * leaves "open" to its own parser; for the other verbs it finds the device first and then checks
 * the words after it. So an alias must be opened before another verb can name it, and an opened
 * device lives as long as its interpreter.
 */
#include "platform/Mci.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdint>

namespace ctl {

namespace {
// Kept at namespace scope because a post routine is a plain function pointer, so its lambda can
// capture nothing.
MciInterpreter* programInterpreter = nullptr;

// A static inside a function is built on first use, so the handler can be set whatever the order
// in which globals are built.
std::function<int(const QString&)>& testHandler()
{
    static std::function<int(const QString&)> handler;
    return handler;
}

MciInterpreter& program()
{
    if (!programInterpreter) {
        programInterpreter = new MciInterpreter;
        // Devices stop with the application object; a program that ends at once skips this.
        qAddPostRoutine([] {
            delete programInterpreter;
            programInterpreter = nullptr;
        });
    }
    return *programInterpreter;
}

bool isWord(const QStringList& words, qsizetype i, const char* word)
{
    return i < words.size() && words[i].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
} // namespace

MciInterpreter::MciInterpreter(MidiSequencer::Output output, const QString& renderFile)
    : m_output(output), m_renderFile(renderFile)
{
}

MidiSequencer* MciInterpreter::device(const QString& alias) const
{
    const auto it = m_devices.find(alias.toLower());
    return it == m_devices.end() ? nullptr : it->second.get();
}

int MciInterpreter::send(const QString& command)
{
    const QString text = command.trimmed();
    const qsizetype blank = text.indexOf(' ');
    const QString verb = text.left(blank < 0 ? text.size() : blank).toLower();
    // The leading blank stays, because open() looks for its keywords with a blank on both sides:
    // in "open type Sequencer alias a" it still finds " type " and answers that the file is
    // missing.
    const QString rest = blank < 0 ? QString() : text.mid(blank);
    if (verb == "open")
        return open(rest);
    if (verb != "set" && verb != "play" && verb != "stop" && verb != "put" && verb != "window")
        return MciUnrecognizedCommand;

    const QStringList words = rest.split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return MciMissingParameter;
    MidiSequencer* dev = device(words[0]);
    if (!dev)
        return MciInvalidDeviceName;
    // Counts the words after the alias: for "play a from 500" it is 2, and words[2] is "500".
    const qsizetype args = words.size() - 1;

    if (verb == "set") {
        if (args != 3 || !isWord(words, 1, "time") || !isWord(words, 2, "format"))
            return MciUnrecognizedKeyword;
        return isWord(words, 3, "milliseconds") || isWord(words, 3, "ms") ? MciOk : MciBadTimeFormat;
    }
    if (verb == "play") {
        long long from = -1; // on from where it stands
        if (args != 0) {
            if (args != 2 || !isWord(words, 1, "from"))
                return MciUnrecognizedKeyword;
            bool ok = false;
            from = words[2].toLongLong(&ok);
            // Positions are 32-bit.
            if (!ok || from < 0 || from > INT32_MAX)
                return MciBadInteger;
        }
        return dev->play(from) ? MciOk : MciNoSoundDevice;
    }
    if (verb == "stop") {
        if (args != 0)
            return MciUnrecognizedKeyword;
        return dev->stop() ? MciOk : MciNoSoundDevice;
    }
    // "put" and "window" place a video; a sequencer has none.
    return MciUnsupportedFunction;
}

int MciInterpreter::open(const QString& arguments)
{
    // From the right, so that the file may hold blanks: FILE type TYPE alias ALIAS.
    QString s = arguments;
    const qsizetype aliasAt = s.lastIndexOf(" alias ", -1, Qt::CaseInsensitive);
    if (aliasAt < 0)
        return MciMissingParameter;
    // 7 is the length of " alias ", as 6 is that of " type " below. From " my tune.mid type
    // Sequencer alias Bgm" come the alias "bgm", the type "Sequencer" and the file "my tune.mid".
    const QString alias = s.mid(aliasAt + 7).trimmed().toLower();
    s.truncate(aliasAt);
    const qsizetype typeAt = s.lastIndexOf(" type ", -1, Qt::CaseInsensitive);
    if (typeAt < 0)
        return MciMissingParameter;
    const QString type = s.mid(typeAt + 6).trimmed();
    s.truncate(typeAt);
    QString element = s.startsWith(' ') ? s.mid(1) : s;
    if (element.size() >= 2 && element.startsWith('"') && element.endsWith('"'))
        element = element.mid(1, element.size() - 2);

    // send() splits its commands at blanks, so an alias that holds one could never be addressed.
    if (alias.isEmpty() || alias.contains(' ') || type.isEmpty() || element.isEmpty())
        return MciMissingParameter;
    if (m_devices.count(alias))
        return MciDeviceOpen;
    if (type.compare(QLatin1String("sequencer"), Qt::CaseInsensitive) != 0)
        return MciInvalidDeviceName;
    if (!QFileInfo(element).isFile())
        return MciFileNotFound;
    // Asked here so that a missing soundfont gets its own answer; a null from the call below then
    // stands for a refused file, such as one without a MIDI header.
    if (MidiSequencer::soundfont().isEmpty())
        return MciNoSoundDevice;
    std::unique_ptr<MidiSequencer> dev = MidiSequencer::open(element, m_output, m_renderFile);
    if (!dev)
        return MciFileNotFound;
    m_devices[alias] = std::move(dev);
    return MciOk;
}

int mciSendString(const QString& command)
{
    if (testHandler())
        return testHandler()(command);
    return program().send(command);
}

void setMciHandler(std::function<int(const QString&)> handler)
{
    testHandler() = std::move(handler);
}

} // namespace ctl
