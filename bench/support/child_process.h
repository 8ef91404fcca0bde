#pragma once

#include <string>
#include <vector>

namespace marchbrute::bench {

// What one run of a probe in a child process showed.
struct ChildRun {
    bool ok = false;  // started and exited with status 0
    int exitCode = -1;
    // From the spawn to the child's first signal line, and to its exit, in seconds; the signal
    // time is negative when the child sent none.
    double signalSeconds = -1;
    double exitSeconds = 0;
    // The child's own peak resident set, as it reported it when its probe returned; 0 when it
    // did not get that far.
    double peakRssMiB = 0;
    // The first signal line, without its line feed, and every line the child signalled.
    std::string signal;
    std::string output;
};

// Runs this very program again as `program --probe <args...>`, so a measurement starts in a
// fresh process: a peak resident set is only ever a high-water mark, and a start-up only
// happens once per process. The child may write one line to file descriptor 3 to mark a
// moment (the first frame on screen); its own output is discarded.
ChildRun RunProbeInChild(const std::vector<std::string>& args);
// The same for another program (the bare SDL programs the app is measured against), which
// signals through `SignalParent` likewise.
ChildRun RunInChild(const std::string& program, const std::vector<std::string>& args);
// The folder of this benchmark program, where the programs it measures against are built.
std::string BenchProgramFolder();

// For the child: writes the signal line to the pipe the parent opened (descriptor 3, named in
// the environment by `RunInChild`), or to standard output when run by hand.
void SignalParent(const std::string& line);
// For the child, once its probe is done: reports the peak resident set of this process image.
// The kernel's figure for a whole child (`wait4`) would not do: it starts from the parent's
// memory, which the child shares or copies until it starts this program afresh.
void ReportPeakToParent();

}  // namespace marchbrute::bench
