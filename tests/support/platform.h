// Cases that need what only POSIX systems have (named pipes, links to devices, permission bits that stop a
// user, names that are bytes, the dynamic loader's trace) are skipped on Windows by this named condition,
// so that a Windows run says what it did not try:
//     #ifdef _WIN32
//         POSIX_ONLY("named pipes");
//     #else
//         ...the case...
//     #endif
#pragma once

#include <gtest/gtest.h>

#define POSIX_ONLY(what) GTEST_SKIP() << "POSIX only: " << (what)
