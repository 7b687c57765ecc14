#pragma once
// The store of the three profiles, below HKEY_CURRENT_USER:
//   <g_appKey>\Profile1..Profile3, each holding REG_SZ values Today1, Today2, ...
// numbered from 1 without gaps in list order. A reader stops at the first
// missing number and skips empty names. A profile that keeps an order also
// holds the REG_DWORD kKeepsOrderValue, 1; older copies of the program read
// past it, and a profile without it is what it always was.

#include "engine/Profiles.h"

#include <string>

extern const wchar_t kKeepsOrderValue[];

// The key path of profile index (0..2) below HKEY_CURRENT_USER.
std::wstring ProfileKeyPath(int index);

// The reads and the save below take the lock of the profiles (CProfileLock)
// for their whole run, and answer false, having read or written nothing, when
// it cannot be had (the bar's lists are then empty): a read sees the store as
// it was before a save or after it.

// Empties each list of g_barProfiles and reads its stored profile into it.
bool LoadBarProfiles();
void ClearBarProfiles();
// Appends stored profile index+1 to g_editProfiles[index], without emptying it.
void LoadEditProfile(int index);
bool LoadEditProfiles();
// Writes g_editProfiles[index] as profile index+1. Answers whether the profile
// now holds exactly that list; when it cannot be written, what was stored
// before stays. An index outside 0..2 writes nothing and answers true.
bool SaveEditProfile(int index);
// Writes all three profiles; answers whether every one was written.
bool SaveAllProfiles();
