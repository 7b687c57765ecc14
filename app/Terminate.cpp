// The handler std::terminate calls, for every program that links the
// application. It takes the place of the C++ runtime's own verbose handler,
// whose one use of the runtime's demangler and formatted printing would link
// about 60 KB into an exe that is meant to stay under 300 KB. It writes what
// that one writes, with the exception type's name as the compiler spells it
// rather than demangled, and ends the program the same way, with abort().
// It is found by the linker before the runtime's, since the application's
// objects are linked whole and ahead of the runtime's archive.

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace __gnu_cxx {

void __verbose_terminate_handler()
{
    static bool terminating = false;
    if (terminating) {
        std::fputs("terminate called recursively\n", stderr);
        std::abort();
    }
    terminating = true;

    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) {
        std::fputs("terminate called without an active exception\n", stderr);
        std::abort();
    }
    const char* name = type->name();
    std::fputs("terminate called after throwing an instance of '", stderr);
    std::fputs(name[0] == '*' ? name + 1 : name, stderr);
    std::fputs("'\n", stderr);
    try {
        throw;
    } catch (const std::exception& error) {
        std::fputs("  what():  ", stderr);
        std::fputs(error.what(), stderr);
        std::fputs("\n", stderr);
    } catch (...) {
    }
    std::abort();
}

} // namespace __gnu_cxx
