// quilltop: writes the board's bulletins of newest supporting members.
#include "run/program.h"
#include "system/posix/standard_streams_posix.h"
#include "system/system_calls.h"

int main(int argc, char** argv) {
  // Before anything is opened, so that no file of the run takes the place
  // of a standard stream that the caller closed.
  quilltop::OpenClosedStandardStreams();
  return quilltop::RunProgram(argc, argv, quilltop::RealSystemCalls());
}
