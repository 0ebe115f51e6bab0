/*
 * Gathers the information modules in one table of addresses, so the order in which the modules
 * themselves are initialised does not matter here. A new module needs an entry and a larger array
 * size.
 */
#include "src/modules/init.hpp"

#include "src/modules/distro.hpp"
#include "src/modules/hostname.hpp"
#include "src/modules/kernel.hpp"
#include "src/modules/load.hpp"
#include "src/modules/uptime.hpp"

#include <array>

namespace app::modules::init {

namespace {
constexpr std::array<const module*, 5> table{&distro::distro, &hostname::hostname, &kernel::kernel,
                                             &load::load, &uptime::uptime};
}  // namespace

// Refers to the table without copying it; the table has static storage, so the span stays valid.
const std::span<const module* const> modules{table};

}  // namespace app::modules::init
