#pragma once
// A message sent to every top-level window: a short bound on the caller's
// wait, and a longer one on the delivery as a whole.

#include <windows.h>

#include <cstddef>

// The most threads that send broadcasts at once, for all broadcasts of the
// process together.
inline constexpr size_t kMaxBroadcastSenders = 32;

// Sends the message to every top-level window, as a broadcast does, each
// window exactly once. The call returns when every window has handled it or
// is hung, or when waitMs have passed since it began, whichever comes first.
// A window that has not handled it by then still gets it later: the sends go
// on behind the call, to a busy window once it takes messages again and to a
// hung one once it answers again, until every window has it or deliverMs
// have passed since the call. A window's thread handles one sent message at
// a time, so the windows of one thread get it one after another. While it
// waits, the calling thread handles the messages sent to it (its own windows
// get theirs at once); its posted messages stay queued. While no sending
// thread can be made at all, the calling thread sends to the windows itself,
// one after another, within waitMs: the windows that it does not reach in
// that time, and a busy one, go without. lParam must stay valid until
// FinishBroadcasts has returned: a number, or data that lives as long as the
// process. Out of memory, the call throws std::bad_alloc before
// any window has the message.
void BroadcastWithin(UINT message, WPARAM wParam, LPARAM lParam, DWORD waitMs, DWORD deliverMs);

// How the broadcasts start a sending thread: it runs routine(param) on a new
// thread with a small stack, and answers the thread's handle, or null when no
// thread can be made. The layer's own start is CreateThread.
using SenderThreadStart = HANDLE (*)(LPTHREAD_START_ROUTINE routine, LPVOID param);
// Puts start in place of the one that the broadcasts of the process use from
// now on, and answers the one it replaces: a test refuses threads with it.
SenderThreadStart ReplaceSenderThreadStart(SenderThreadStart start);

// Waits until the sends of every broadcast have ended, each within its own
// longer bound, handling meanwhile the messages sent to the calling thread.
// A process that has broadcast calls it before it ends.
void FinishBroadcasts();
