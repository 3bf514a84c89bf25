// Lists in messages: "Cutoff, Gain".
#pragma once

#include <string>

namespace shelvix_host {

inline void appendItem(std::string& list, const std::string& item, const char* separator = ", ")
{
    if (!list.empty())
        list += separator;
    list += item;
}

}  // namespace shelvix_host
