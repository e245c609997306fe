#pragma once
// The two kinds of pictures a module keeps among its resources.

namespace platform {

enum class ResourceKind { Png, Icon };

} // namespace platform
