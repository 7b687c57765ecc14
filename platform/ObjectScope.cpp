/*
 * Appends one process-wide suffix to object names; the suffix is made on first use, without a
 * lock.
 */
#include "platform/ObjectScope.h"

#include <utility>

namespace {

std::wstring& Scope()
{
    static std::wstring scope;
    return scope;
}

} // namespace

std::wstring ScopedObjectName(const std::wstring& name)
{
    return name + Scope();
}

void SetObjectScope(std::wstring scope)
{
    Scope() = std::move(scope);
}
