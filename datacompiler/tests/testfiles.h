#pragma once
// Source files on disk for the tests that add them to a compilation.
#include "tests/support/testfiles.h"

using TestFiles::makeFile;
