#include "platform/CaughtException.h"

#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace {

QString demangledName(const std::type_info* type) {
    if (!type)
        return QStringLiteral("unknown exception");
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? QString::fromUtf8(name.get()) : QString::fromUtf8(type->name());
}

} // namespace

QString describeCaughtException(const std::exception_ptr& error) {
    if (!error)
        return QStringLiteral("no exception");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return demangledName(&typeid(exception)) + QStringLiteral(": ") + QString::fromUtf8(exception.what());
    } catch (...) {
        return demangledName(abi::__cxa_current_exception_type()) + QStringLiteral(": (no message)");
    }
}
