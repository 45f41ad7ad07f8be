#pragma once
// Golden-byte comparisons for the controller's files: whole-file equality
// with a hex diff of the differing 16-byte rows when they differ.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace qmb::test {

/// Bytes from hex text; spaces, line ends, '|' and '-' between bytes are ignored
/// ("01 0d 12 | ff"). A malformed text fails the running test.
QByteArray Hex(const char* text);

/// n copies of one byte.
QByteArray Fill(int n, unsigned char value);

/// A classic hex dump: offset, 16 bytes, printable characters.
QString HexDump(const QByteArray& data);

/// Equal size and content; otherwise the sizes, the first differing offset
/// and every differing row of both sides.
::testing::AssertionResult SameBytes(const QByteArray& expected, const QByteArray& actual);

} // namespace qmb::test
