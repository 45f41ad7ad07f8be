#pragma once
// The median the benchmark prints for each figure.
#include <algorithm>
#include <vector>

namespace qmb::bench
{

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

} // namespace qmb::bench
