// The whole program run in the test's own process on a driver script, so that a test can
// reach its plots and GL context directly through a `print NAME` subject of its own.
#pragma once

#include "ScriptSupport.h"
#include "Startup.h"

#include "tb/Driver.h"
#include "tb/Runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// Runs `script` with `subject` answering `print NAME`; the driver runs once per process,
// as ctest gives each test. Returns the exit status; `printed` gets standard output.
inline int runInProgram(const std::string& script, const std::string& name, tb::driver::PrintSubject subject,
                        std::string& printed) {
    char path[] = "/tmp/ilvaron-in-program-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return -1;
    const bool written = write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
    close(fd);
    // The driver reads its script from standard input.
    const bool opened = written && std::freopen(path, "r", stdin) != nullptr;
    std::remove(path);
    if (!opened) return -1;
    registerScriptSupport();
    tb::driver::registerPrintSubject(name, std::move(subject));
    char program[] = "pixel_tests";
    char* args[] = {program, nullptr};
    testing::internal::CaptureStdout();
    const int status = tb::runScripted(1, args, ilvaronMain);
    printed = testing::internal::GetCapturedStdout();
    return status;
}
