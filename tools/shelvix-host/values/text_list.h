// Lists in messages: "Cutoff, Gain".
#pragma once

#include <string>
#include <vector>

namespace shelvix_host {

inline void appendItem(std::string& list, const std::string& item, const char* separator = ", ")
{
    if (!list.empty())
        list += separator;
    list += item;
}

// "a, b or c"
inline std::string listWithOr(const std::vector<std::string>& items)
{
    std::string list;
    for (size_t i = 0; i < items.size(); ++i)
        appendItem(list, items[i], i + 1 == items.size() && i > 0 ? " or " : ", ");
    return list;
}

}  // namespace shelvix_host
