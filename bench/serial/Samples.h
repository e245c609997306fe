#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Measurements of one kind, for medians and percentiles.
class Samples {
public:
    void Add(double value) { m_values.push_back(value); }
    std::size_t Count() const { return m_values.size(); }

    // The value below which `fraction` of the samples lie (nearest rank).
    double Percentile(double fraction) const
    {
        if (m_values.empty()) {
            return 0;
        }
        std::vector<double> sorted = m_values;
        std::sort(sorted.begin(), sorted.end());
        const auto rank = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[std::min(rank, sorted.size() - 1)];
    }
    double Median() const { return Percentile(0.5); }
    double Min() const { return Percentile(0); }
    double Max() const { return Percentile(1); }

private:
    std::vector<double> m_values;
};
