// The functions by which the C++ library's containers and strings throw, in
// pivora.exe. The runtime's own are defined
// together in one object, which links in every standard exception class of
// the library with its copy-on-write message string and a formatting of
// its own: about 17 KB of an exe that is meant to stay small, for errors that
// this program never tells apart. These throw what the runtime's do where
// the program could meet it (std::bad_alloc, std::bad_array_new_length), and
// otherwise one exception of their own carrying the runtime's message: every
// catch here takes any exception alike, and the handler std::terminate calls
// (Terminate.cpp) prints the message as it would print the runtime's. They
// are found by the linker before the runtime's, since the program's objects
// come ahead of the runtime's archive, and the runtime's object is then not
// linked at all.

#include <exception>
#include <new>

namespace {

// A fault of the program's own use of the library: a length beyond the
// largest, a position past the end, a string made from no characters.
class LibraryFault : public std::exception {
public:
    explicit LibraryFault(const char* message) : m_message(message) {}
    const char* what() const noexcept override { return m_message; }

private:
    const char* m_message;
};

} // namespace

namespace std {

void __throw_bad_alloc()
{
    throw bad_alloc();
}

void __throw_bad_array_new_length()
{
    throw bad_array_new_length();
}

void __throw_length_error(const char* message)
{
    throw LibraryFault(message);
}

void __throw_logic_error(const char* message)
{
    throw LibraryFault(message);
}

// The message is the format, its arguments (a position and a size) unfilled.
void __throw_out_of_range_fmt(const char* format, ...)
{
    throw LibraryFault(format);
}

} // namespace std
