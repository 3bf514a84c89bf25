/*
 * Cuts a text at each '|' into its non-empty items, in their order and with repeats kept.
 */
#include "tools/moduleinfo/module_description.h"

namespace moduleinfo {

std::vector<std::string> splitSubCategories(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            items.push_back(text.substr(start, end - start));
        // After the last item end is text.size(), so start passes it and the loop ends.
        start = end + 1;
    }
    return items;
}

}  // namespace moduleinfo
