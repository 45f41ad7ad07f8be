#pragma once
// Test names for tests run once for each CPU format of the tool.
#include "core/Version.h"

#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace qmb::test
{

/// "v401", "v500", "v508": the format's number without its point.
inline std::string ToolFormatName(const ::testing::TestParamInfo<Single>& info)
{
    return "v" + QString::number(double(info.param), 'f', 2).remove(QLatin1Char('.')).toStdString();
}

} // namespace qmb::test
