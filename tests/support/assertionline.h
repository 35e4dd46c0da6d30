#ifndef QM_TESTS_SUPPORT_ASSERTIONLINE_H
#define QM_TESTS_SUPPORT_ASSERTIONLINE_H

// Checks an engine assertion's log line, "ASSERT(expression) FAILED!! file,
// line": the file must be the named source of ours and the line must hold
// the assertion (or the call that hands it its line).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace asserttest {

inline ::testing::AssertionResult IsAssertionLine(const std::string& line, const std::string& expression,
                                                  const std::string& sourceName)
{
    const std::string head = "ASSERT(" + expression + ") FAILED!! ";
    if (line.compare(0, head.size(), head) != 0)
        return ::testing::AssertionFailure() << "not the assertion " << expression << ": " << line;
    const size_t comma = line.rfind(", ");
    if (comma == std::string::npos || comma < head.size())
        return ::testing::AssertionFailure() << "no place in: " << line;
    const std::string file = line.substr(head.size(), comma - head.size());
    const int number = std::atoi(line.c_str() + comma + 2);
    const std::string tail = "/" + sourceName;
    if (file.size() < tail.size() || file.compare(file.size() - tail.size(), tail.size(), tail) != 0)
        return ::testing::AssertionFailure() << file << " is not " << sourceName;
    std::ifstream in(file);
    if (!in)
        return ::testing::AssertionFailure() << "no such file: " << file;
    std::vector<std::string> lines;
    for (std::string text; std::getline(in, text);)
        lines.push_back(text);
    if (number < 1 || number > static_cast<int>(lines.size()))
        return ::testing::AssertionFailure() << file << " has no line " << number;
    // A call may run over a few lines.
    for (int i = number; i >= 1 && i >= number - 3; --i) {
        const std::string& text = lines[static_cast<size_t>(i - 1)];
        if (text.find("QM_ASSERT") != std::string::npos || text.find("AssertFailed") != std::string::npos ||
            text.find("__LINE__") != std::string::npos)
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << file << ", line " << number << " holds no assertion";
}

} // namespace asserttest

#endif
