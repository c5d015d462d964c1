#pragma once

#include <string>
#include <vector>

#include "platform/runtime/window_state.h"

namespace gallery {

// Generated, display-ready rows for the sample lists: the same number always
// gives the same row, so any page of the 100,000 requests can be made at once.
inline constexpr int kRequestCount = 100000;
rt::ListRow request_row(int number);
// The responses of a request, coloured by their state.
std::vector<rt::ListRow> response_rows(int request);

// The procedure tree: captions, levels and the colours of each level.
struct TreeNode {
  std::string caption;
  std::string name;
  int level = 1;
};
const std::vector<TreeNode>& tree_nodes();
rt::ListRow tree_row(const TreeNode& node);

}  // namespace gallery
