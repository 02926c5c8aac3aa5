#pragma once
#include <QString>

// The system log: diagnostic lines written as plain text, never as a format.
class SystemLog {
public:
    virtual ~SystemLog() = default;
    virtual void write(const QString& line) = 0;
};

// Writes "[Tovra] " + text to the system log.
void consoleLine(const QString& text);
