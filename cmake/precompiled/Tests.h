// The headers nearly every test source includes, parsed once for the whole
// build (tests/CMakeLists.txt): the window code's common ones, GoogleTest's
// and Qt Test's. Only what is common belongs here; a source still includes
// what it uses.
#pragma once

#include "Windows.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
