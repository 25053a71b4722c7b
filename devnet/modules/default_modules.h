#pragma once

#include "devnet/module.h"

#include <memory>
#include <vector>

namespace qelt::devnet {

// The modules of the network, in the order in which they are asked for a message type.
std::vector<std::unique_ptr<Module>> defaultModules();

} // namespace qelt::devnet
