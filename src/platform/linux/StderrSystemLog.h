#pragma once
#include "platform/SystemLog.h"

// Console lines go to standard error, which the session journal collects.
class StderrSystemLog final : public SystemLog {
public:
    void write(const QString& line) override;
};
