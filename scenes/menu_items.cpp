/*
 * Helpers over menu item lists: the ids of enabled items, an item's label by id (empty for an id
 * outside the list), and the widest label as counted by CountChars.
 */
#include "scenes/menu_items.h"

#include <algorithm>

#include "core/dbcs.h"

// Only ids below both knownIds and the list size are looked at. With knownIds 5, three items and
// item 1 disabled, the result is {0, 2}. When none is enabled, {0} is returned even for an empty
// list.
std::vector<std::int32_t> VisibleMenuIds(const std::vector<cEdMenuItem>& list, int knownIds)
{
    std::vector<std::int32_t> ids;
    const int known = std::min(knownIds, static_cast<int>(list.size()));
    for (int id = 0; id < known; ++id)
        if (list[static_cast<std::size_t>(id)].bEnabled != 0) ids.push_back(id);
    if (ids.empty()) ids.push_back(0);
    return ids;
}

const std::string& MenuLabel(const std::vector<cEdMenuItem>& list, std::int32_t id)
{
    // Never destroyed: a thread may use it while the process exits.
    static const std::string& kNone = *new std::string;
    if (id < 0 || id >= static_cast<std::int32_t>(list.size())) return kNone;
    return list[static_cast<std::size_t>(id)].strLabel;
}

// 0 for no ids; an id outside the list counts as an empty label.
int WidestMenuLabel(const std::vector<cEdMenuItem>& list, const std::vector<std::int32_t>& ids)
{
    int widest = 0;
    for (std::int32_t id : ids)
        widest = std::max(widest, CountChars(MenuLabel(list, id).c_str()));
    return widest;
}
