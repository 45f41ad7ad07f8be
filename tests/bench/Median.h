#pragma once
// The median the benchmark prints for each figure, and the quartiles that
// show the spread of the runs around it.
#include <algorithm>
#include <cmath>
#include <vector>

namespace qmb::bench
{

/// The value below which the fraction q of the runs lie, interpolated
/// between the two nearest runs.
inline double Quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const auto below = std::size_t(std::floor(at));
    const std::size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (at - double(below)) * (v[above] - v[below]);
}

inline double Median(std::vector<double> v)
{
    return Quantile(std::move(v), 0.5);
}

} // namespace qmb::bench
