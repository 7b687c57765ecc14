#pragma once
// One owner for every kind of handle: it holds one handle and closes it with
// its kind's close function, exactly once. Null, and for kernel handles
// INVALID_HANDLE_VALUE (what some opens answer on failure), mean no handle.

#include <windows.h>

#include <type_traits>
#include <utility>

template <class Handle, auto Close>
class CHandleOwner {
public:
    CHandleOwner() = default;
    explicit CHandleOwner(Handle handle) : m_handle(handle) {}
    ~CHandleOwner() { Reset(); }
    CHandleOwner(CHandleOwner&& other) noexcept : m_handle(other.Release()) {}
    CHandleOwner& operator=(CHandleOwner&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    CHandleOwner(const CHandleOwner&) = delete;
    CHandleOwner& operator=(const CHandleOwner&) = delete;

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return IsHandle(m_handle); }

    // Closes the handle held, if any, and holds handle instead.
    void Reset(Handle handle = Handle{})
    {
        if (IsHandle(m_handle))
            Close(m_handle);
        m_handle = handle;
    }
    // Gives the handle up without closing it.
    Handle Release() { return std::exchange(m_handle, Handle{}); }

private:
    static bool IsHandle(Handle handle)
    {
        if constexpr (std::is_same_v<Handle, HANDLE>)
            return handle != nullptr && handle != INVALID_HANDLE_VALUE;
        else
            return handle != nullptr;
    }

    Handle m_handle{};
};

// A kernel object: a thread, a mutex, an event, an open file.
using CHandle = CHandleOwner<HANDLE, ::CloseHandle>;
// A first/next file search.
using CFindHandle = CHandleOwner<HANDLE, ::FindClose>;
using CKeyHandle = CHandleOwner<HKEY, ::RegCloseKey>;
using CMenuHandle = CHandleOwner<HMENU, ::DestroyMenu>;
// A view of a file mapping, at the address MapViewOfFile answered.
using CMappedView = CHandleOwner<void*, ::UnmapViewOfFile>;

inline BOOL DeleteBrush(HBRUSH brush)
{
    return ::DeleteObject(brush);
}
using CBrushHandle = CHandleOwner<HBRUSH, DeleteBrush>;
