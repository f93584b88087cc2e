// quilltop: writes the board's bulletins of newest supporting members.
#include "platform/posix/standard_streams_posix.h"
#include "platform/system_calls.h"
#include "run/program.h"

int main(int argc, char** argv) {
  // Before anything is opened, so that no file of the run takes the place
  // of a standard stream that the caller closed.
  quilltop::OpenClosedStandardStreams();
  return quilltop::RunProgram(argc, argv, quilltop::RealSystemCalls());
}
