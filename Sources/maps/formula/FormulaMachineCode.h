// Machine code for stack programs, where the processor and the build allow it; the
// interpreters run everything else.
#pragma once

#include "Formula.h"

#include <memory>
#include <vector>

namespace expression {

enum class Entry {
    Value,         // double (double x, double mu)
    ValueAndSlope, // ValueSlope (double x, double mu): of a program that leaves both
    Iterate,       // double (double x, double mu, int32 n): the value applied n times
};

// The program as a function of the entry's kind, in memory that is never writable and
// executable at once, unmapped with the last copy of the pointer. Null where the
// program does not fit the registers or the code cannot be made.
std::shared_ptr<const void> machineCode(const std::vector<Instr>& code, const std::vector<double>& consts,
                                        Entry entry);

} // namespace expression
