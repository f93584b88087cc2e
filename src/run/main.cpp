// quilltop: writes the board's bulletins of newest supporting members.
#include "platform/system_calls.h"
#include "run/program.h"

int main(int argc, char** argv) { return quilltop::RunProgram(argc, argv, quilltop::RealSystemCalls()); }
