#pragma once
#include <QString>
#include <functional>

// Where the shared services write their diagnostic lines. The services sit below the
// launch log, so the launch log installs itself here when it begins (the first thing
// the program does); until then lines go to standard error. Any thread.
namespace ServiceLog {

void write(const QString& message);
// Replaces the writer; an empty one restores standard error.
void setWriter(std::function<void(const QString&)> writer);

} // namespace ServiceLog
