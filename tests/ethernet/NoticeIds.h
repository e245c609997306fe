#pragma once

#include "Notice.h"

#include <vector>

namespace lomex::test {

// Which notices a command raised, in order.
inline std::vector<TextId> NoticeIds(const std::vector<Notice> &notices)
{
    std::vector<TextId> ids;
    for (const Notice &notice : notices) {
        ids.push_back(notice.id);
    }
    return ids;
}

} // namespace lomex::test
