#pragma once
// The names of the objects that a process shares with the others of its
// device: the locks and the shared blocks beside them. A process whose
// registry stands for a device of its own (a test's sandbox over the
// predefined keys) names them apart, so that only the processes of one
// device meet in them.

#include <string>

// name followed by this process's scope, which is empty unless set.
std::wstring ScopedObjectName(const std::wstring& name);

// The scope of the names made from now on; empty for the names that every
// process of the device shares. Set before the process's threads use them.
void SetObjectScope(std::wstring scope);
