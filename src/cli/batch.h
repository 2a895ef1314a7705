// The batch mode: one level a line from files or standard input, one row per line.
//
// Every line gives exactly one row, in input order, across all the files:
//   a level that converts      -> its row
//   an empty line              -> an empty row (no error: there is nothing to convert)
//   any other line             -> an error row, and "rflevel-cli: FILE:LINE: MESSAGE" on
//                                 standard error; the run goes on and ends with status 1
// A file that cannot be opened or read is reported the same way ("rflevel-cli: FILE: WHY"),
// gives the rows of what was read of it, and the run goes on with the next file.
#ifndef RFLEVEL_CLI_BATCH_H_
#define RFLEVEL_CLI_BATCH_H_

#include "command_line.h"
#include "output.h"

namespace rflevel::cli {

// The exit status: kExitOk, or kExitNoLevel after a bad line, a bad file or a failed write.
int RunBatch(const Options& options, Output& out);

}  // namespace rflevel::cli

#endif  // RFLEVEL_CLI_BATCH_H_
