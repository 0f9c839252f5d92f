#pragma once

#include <QFile>
#include <QString>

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
// ends in CR LF, LF or CR; the last line needs no line end.
class PermanenzReader
{
public:
    explicit PermanenzReader(const QString& path) : m_file(path) {}
    bool open();
    // The next line: false at the end of the file or on a read error. value is the coup of a valid
    // line (blanks around one whole number from 0 to 36 in decimal digits), -1 for any other line.
    bool next(int& value);
    bool failed() const { return m_failed; }
    QString errorString() const { return m_file.errorString(); }

private:
    bool refill();
    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_afterCR = false;
    bool m_failed = false;
};
