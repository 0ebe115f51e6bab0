#pragma once

// The readers of nested values carry the count of arrays and inline tables around them, so a
// document cannot nest deeper than the stack allows: the bracket or brace that would open
// level 257 fails with NestingTooDeep, before it is consumed. Deep trees made by long dotted
// keys or header paths are walked in loops and need no such bound.

namespace toml {

inline constexpr unsigned max_nesting_depth = 256;

}  // namespace toml
