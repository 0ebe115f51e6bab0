#include "src/error.hpp"
