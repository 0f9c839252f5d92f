#pragma once

#include <QFile>
#include <QString>
#include <functional>

// The coup road that every input takes: refuses the coup when the Permanenz is full (and tells the
// user), else records the number n (0-36) as the newest coup. Setting the grid's current row is left
// to the source. Returns whether the coup was recorded.
bool RecordCoup(int n);

// Takes the newest coup back, whatever its source: its tallies and labels, its rows of both grids
// and the coup state; the table is recoloured last. With no coup it only recolours the table.
void UndoLastCoup();

void ResetPermanenz();
void LoadPermanenz();
void SavePermanenz();

// Reads a Permanenz file line by line in bounded memory, whatever the length of its lines. A line
// ends in CR LF, LF or CR; the last line needs no line end. A UTF-8 byte-order mark at the start is
// skipped. A NUL byte ends the reading: such a file is no text.
class PermanenzReader
{
public:
    explicit PermanenzReader(const QString& path) : m_file(path) {}
    // Opens a regular file only; reason tells why not.
    bool open(QString& reason);
    // Called after each block read; returning false stops the reading.
    void setBlockHandler(std::function<bool()> handler) { m_onBlock = std::move(handler); }
    // The next line: false at the end of the file, on a read error, at a NUL byte or when the block
    // handler stopped the reading. value is the coup of a valid line (blanks around one whole number
    // from 0 to 36 in decimal digits), -1 for any other line.
    bool next(int& value);
    bool failed() const { return m_failed; }
    bool binary() const { return m_binary; }
    bool stopped() const { return m_stopped; }
    qint64 size() const { return m_file.size(); }
    qint64 bytesRead() const { return m_read; }
    QString errorString() const { return m_file.errorString(); }

private:
    bool refill();
    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qint64 m_read = 0;
    std::function<bool()> m_onBlock;
    bool m_afterCR = false;
    bool m_failed = false;
    bool m_binary = false;
    bool m_stopped = false;
};
