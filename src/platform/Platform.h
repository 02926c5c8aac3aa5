#pragma once
#include <memory>

class LanguageNames;
class SystemLocale;
class SystemLog;
class UserDefaults;

// The one place that chooses each facility's backend. Each accessor creates the
// Linux backend on first use; tests and start-up may install another first.
// Callers receive the interface, never a backend.
namespace Platform {
UserDefaults& standardUserDefaults();
void setStandardUserDefaults(std::unique_ptr<UserDefaults> defaults);

SystemLocale& systemLocale();
void setSystemLocale(std::unique_ptr<SystemLocale> locale);

LanguageNames& languageNames();
void setLanguageNames(std::unique_ptr<LanguageNames> names);

SystemLog& systemLog();
void setSystemLog(std::unique_ptr<SystemLog> log);
} // namespace Platform
