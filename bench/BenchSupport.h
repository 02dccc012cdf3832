// Timing helpers of the benchmarks: a high-resolution clock and the median
// of repeated measurements. Header only.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavbench {

inline double NowSeconds()
{
    static LARGE_INTEGER s_frequency = {};
    if (!s_frequency.QuadPart)
        QueryPerformanceFrequency(&s_frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(s_frequency.QuadPart);
}

// The program's theme package in the build tree, seen from a benchmark in
// bench/<area>/: app/vista.cjstyles.
inline std::string OwnThemePackage()
{
    char szPath[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string strPath(szPath);
    strPath.resize(strPath.rfind('\\'));
    return strPath + "\\..\\..\\app\\vista.cjstyles";
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace tavbench
