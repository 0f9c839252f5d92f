#pragma once

// Doubles for the tests of the information window and its tune.

#include "platform/Mci.h"
#include "platform/Process.h"
#include "platform/Program.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace InfoSupport {

// Records every media command and hands it to a real interpreter whose sequencer renders into a
// file instead of the audio device, so that a test can follow the tune without playing it.
class MciRecorder
{
public:
    MciRecorder() : m_interpreter(ctl::MidiSequencer::Output::File, m_dir.filePath("render.raw"))
    {
        ctl::setMciHandler([this](const QString& command) {
            commands << command;
            const int answer = m_interpreter.send(command);
            answers << answer;
            return answer;
        });
    }
    ~MciRecorder()
    {
        ctl::setMciHandler([](const QString&) { return int(ctl::MciNoSoundDevice); });
    }

    ctl::MidiSequencer* tune() const { return m_interpreter.device("TempMCI"); }
    ctl::MciInterpreter& interpreter() { return m_interpreter; }
    QString renderFile() const { return m_dir.filePath("render.raw"); }

    QStringList commands;
    QList<int> answers;

private:
    QTemporaryDir m_dir;
    ctl::MciInterpreter m_interpreter;
};

// Records the programs that would have been started; whether a start succeeds is the answer's.
class StartRecorder
{
public:
    explicit StartRecorder(std::function<bool(const QString&)> answer = [](const QString&) { return true; })
    {
        ctl::Process::setTestStarter([this, answer](const QString& path) {
            started << path;
            return answer(path);
        });
    }
    ~StartRecorder()
    {
        ctl::Process::setTestStarter([](const QString&) { return false; });
    }
    QStringList started;
};

// The tune as the build places it beside the program.
inline QString builtTune()
{
    return QDir(TESSIVO_BUILD_DIR).filePath("info.mid");
}

// Puts the tune into the program's folder, or takes it away.
inline QString placeTune(bool present)
{
    const QString path = ctl::Program::folder() + "/info.mid";
    QFile::remove(path);
    if (present)
        QFile::copy(builtTune(), path);
    return path;
}

// The key of the system information program's path in the registry store.
inline const char* const MsInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";

// A store line: key, value name, kind, data.
inline QString storeLine(const QString& key, const QString& name, int kind, const QString& data)
{
    return key + '\t' + name + '\t' + QString::number(kind) + '\t' + data + '\n';
}

// A folder for a test's files, the registry store among them, named by TESSIVO_REGISTRY while it lives.
class StoreFolder
{
public:
    StoreFolder() { qputenv("TESSIVO_REGISTRY", store().toLocal8Bit()); }
    ~StoreFolder() { qunsetenv("TESSIVO_REGISTRY"); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString store() const { return path("registry.txt"); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QDir(m_dir.path()).mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeStore(const QString& text) const { write("registry.txt", text.toUtf8()); }

private:
    QTemporaryDir m_dir;
};

} // namespace InfoSupport
