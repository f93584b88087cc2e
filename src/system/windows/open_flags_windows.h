// The Windows side's own flags for Open and OpenIn, and its rights for
// MayAccess: what windows/files_windows.cpp gives the shared pieces
// (open_flags.h) and windows/system_calls_windows.cpp reads to choose
// CreateFileW's access, disposition and attributes.
#pragma once

namespace quilltop {

// What an open asks of the file: to read it (GENERIC_READ), to write it
// (GENERIC_WRITE), or both.
inline constexpr int kOpenToRead = 1 << 0;
inline constexpr int kOpenToWrite = 1 << 1;
// Made where it is missing (OPEN_ALWAYS), read-only where the mode has no
// write bit; without it only a file that exists is opened (OPEN_EXISTING).
inline constexpr int kOpenMakes = 1 << 2;
// With kOpenMakes: only made, failing where the name is taken (CREATE_NEW).
inline constexpr int kOpenNewOnly = 1 << 3;
// Emptied where it exists: made or emptied with kOpenMakes (CREATE_ALWAYS),
// else emptied where it exists alone (TRUNCATE_EXISTING).
inline constexpr int kOpenEmpties = 1 << 4;

// The rights MayAccess asks for: to read the path, to write it.
inline constexpr int kMayRead = 1 << 0;
inline constexpr int kMayWrite = 1 << 1;

}  // namespace quilltop
