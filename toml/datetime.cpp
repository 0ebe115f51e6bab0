#include "toml/datetime.hpp"
