#pragma once
#include <QString>
#include <exception>

// "Type: message" of an exception caught by a catch-all, for a log line: the demangled
// type name, and what() where the exception has one.
QString describeCaughtException(const std::exception_ptr& error);
