#pragma once
// The device of the Settings benchmarks, in the registry that the process
// sees (a sandbox, where the benchmark redirects its roots).

// count Today items in a scattered order, each drawn by a library that
// exists in \Windows, and three stored profiles that each name every item,
// in reverse order.
void ArrangeSettingsDevice(int count);
// Deletes the Today items and the profile store.
void RemoveSettingsDevice();
