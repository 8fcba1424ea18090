#pragma once
// The run report: made anew at every start, it opens with the program's
// version and a description of the machine, gets a description of the
// display once the graphics are set up, then one line per internal error.
// Lines are given in Shift-JIS, as every text of the game, and written in
// UTF-8.
// Each line is appended by open, write and close, so a crash loses nothing
// already written; lines from several threads never mix (one line at a
// time), nor with a line that the end of the process appends at the same
// moment (each write goes to the file's end as it is then).

#include <cstdint>
#include <functional>
#include <string>

#include "core/environment.h"

// Creates or empties the report at the path (a game path, usually made
// absolute) and remembers it. 0 when the file cannot be made.
int ReportCreate(const char* path);

// The report's file as ReportCreate made it (a native path); empty before.
const char* ReportFile();

// The lines of Report and ReportLog a report holds at most. Past them one
// line says that the rest are left out, and they are lost: an error that
// recurs every frame would otherwise grow the file without end and slow
// every frame by a file opened and closed for each line.
inline constexpr int kReportErrorLines = 10000;

// Appends the formatted text and a line feed. 0 when the report cannot be
// opened or holds its kReportErrorLines already (the line is lost), else 1.
int Report(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Report, also passing the text to the error log (neither when the line is
// lost).
int ReportLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ReportLog, then the same text in an error box, whatever the lines
// written before. When the report cannot be opened nothing happens at all
// (no line, no log entry, no box) and 0 is returned.
int ReportBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

// What the system section tells of the machine.
struct MachineFacts {
    std::string os;
    CpuInfo cpu;
    MemoryStatus memory;
    std::uint64_t diskFree = 0; // bytes
};

// The system section of the machine: operating system, processor, memory,
// the program's address space (left out when its total is 0: the system
// did not tell it) and free disk, each byte figure in whole 64-bit values
// shown in MiB.
int ReportSystem(const MachineFacts& machine);
// The section of the machine the program runs on.
int ReportSystem();

// The display: window or full screen and the colour depth.
int ReportDisplay();

// Test hook: while set, called with the report open, before each line or
// section is written to it. Pass nullptr to remove it.
void SetReportWriteHook(std::function<void()> hook);
